#include "repository/objects/Authorization.h"

#include "com/Boundary.h"
#include "repository/store/Writer.h"
#include "vklib/Strings.h"

#include <algorithm>

namespace repository {
namespace {

void Require(bool allowed, std::wstring_view action, LONG id)
{
    if (!allowed)
        throw ComError(E_COMMIT_SPECIAL, Concat({L"You may not ", action, L" object ", std::to_wstring(id), L"."}), id);
}

LONG ParentOfNew(const Change& change)
{
    return change.WrittenLong(WP_PX_PARENTID_W).value_or(change.kind->rootFolder);
}

/// The single destination of an old layout counts too, since an upgrade makes it the list.
bool SameDestinations(const Property* schedule, const Property* other)
{
    const auto nested = [](const Property* bag, const wchar_t* name) {
        return bag && bag->bag ? bag->bag->Nested(name) : nullptr;
    };
    return std::ranges::all_of(
        std::initializer_list<const wchar_t*>{WP_PX_DESTINATIONS_W, WP_PX_DESTINATION_W},
        [&](const wchar_t* name) { return SameContent(nested(schedule, name), nested(other, name)); });
}

} // namespace

void Authorization::ExpectNew(LONG id)
{
    if (!m_rights.IsAdministrator())
        m_newObjects.insert(id);
}

void Authorization::CheckChange(const Change& change) const
{
    if (m_rights.IsAdministrator())
        return;

    const LONG id = change.id;
    const std::optional<LONG> owner = change.WrittenLong(WP_PX_OWNERID_W);
    const std::optional<LONG> instance = change.WrittenLong(WP_PX_INSTANCE_W);
    Require(change.grants.empty(), L"grant rights on", id);
    Require(!change.Written(WP_PX_VERSION_W), L"choose the layout version of", id);
    if (change.isNew) {
        Require(m_newObjects.contains(id), L"choose the ID of", id);
        Require(owner.value_or(m_rights.User()) == m_rights.User(), L"choose the owner of", id);
        // A user or a group counts wherever it lies, so the right to add to some folder does not make one.
        if (const Kind& kind = *change.kind; kind.table != query::Table::InfoObjects)
            Require(m_rights.Allows(RIGHT_ADD, kind.rootFolder), L"add to", kind.rootFolder);
        if (instance.value_or(0) != 0) {
            // Under a stored object it could have a destination that the user may not choose.
            const LONG parent = ParentOfNew(change);
            Require(m_newObjects.contains(parent) && m_rights.Allows(RIGHT_SCHEDULE, parent), L"schedule", parent);
        }
    } else {
        Require(m_rights.Allows(RIGHT_EDIT, id), L"edit", id);
        Require(!owner, L"choose the owner of", id);
        Require(!instance, L"make an instance of", id);
        if (change.Written(WP_PX_SCHEDULEINFO_W) || change.Removes(WP_PX_SCHEDULEINFO_W))
            CheckDestinations(change, change.Written(WP_PX_SCHEDULEINFO_W));
        // Applied as a list, pending edits would replace the whole schedule.
        const auto isSchedule = [](const ListEdit& edit) { return EqualsNoCase(edit.name, WP_PX_SCHEDULEINFO_W); };
        if (std::ranges::any_of(change.lists, isSchedule))
            CheckDestinations(change, nullptr);
    }
    CheckPlacement(change);
    CheckLinks(change);
}

void Authorization::CheckScheduling(const Change& source, const Change& instance) const
{
    const LONG id = source.id;
    if (m_rights.IsAdministrator())
        return;
    if (source.isNew) {
        Require(m_newObjects.contains(id) && ParentOfNew(instance) == id, L"schedule", id);
        Require(m_rights.Allows(RIGHT_SCHEDULE, ParentOfNew(source), m_rights.User()), L"schedule", id);
        return;
    }
    Require(m_rights.Allows(RIGHT_SCHEDULE, id), L"schedule", id);
    CheckDestinations(source, instance.Written(WP_PX_SCHEDULEINFO_W));

    // The instance's place follows from properties that the caller may have edited.
    const Identity stored = ReadIdentity(m_transaction.Data(), id).value_or(Identity());
    Require(ParentOfNew(instance) == (stored.instance ? stored.parent : id), L"move", id);
}

void Authorization::CheckDeletion(LONG id) const
{
    Require(m_rights.Allows(RIGHT_EDIT, id), L"delete", id);
}

bool Authorization::StoresWhenScheduled(const Change& change) const
{
    if (change.isNew)
        return true;
    return change.baseline->Long(WP_PX_INSTANCE_W).value_or(0) == 0 && m_rights.Allows(RIGHT_EDIT, change.id);
}

void Authorization::CheckPlacement(const Change& change) const
{
    const std::optional<LONG> parent = change.isNew ? ParentOfNew(change) : change.WrittenLong(WP_PX_PARENTID_W);
    if (!parent || m_newObjects.contains(*parent))
        return;
    const std::optional<Identity> stored = ReadIdentity(m_transaction.Data(), change.id);
    if (!stored || ParentObject(stored->parent) != ParentObject(*parent))
        Require(m_rights.Allows(RIGHT_ADD, *parent), L"add to", ParentObject(*parent));
}

void Authorization::CheckDestinations(const Change& change, const Property* schedule) const
{
    // The user answers for what differs from the upgrade, not for the upgrade. That was made of what the object had
    // when it was read, and a schedule that changed since then is not overwritten.
    const LONG id = change.id;
    const std::optional<Property> before = change.upgraded
                                               ? change.upgraded->Find(WP_PX_SCHEDULEINFO_W)
                                               : ReadStoredProperty(m_transaction, id, WP_PX_SCHEDULEINFO_W);
    if (!SameDestinations(schedule, before ? &*before : nullptr))
        Require(m_rights.Allows(RIGHT_SET_DESTINATION, id), L"change the destination of", id);
}

/// Joining a group gives its rights, so it is an edit of the group too.
void Authorization::CheckLinks(const Change& change) const
{
    for (LinkEdit& edit : LinkEditsOf(change)) {
        if (edit.properties.front()->name != WP_PX_USERGROUPS_W)
            continue;
        Ids groups = std::move(edit.removed);
        for (const Link& link : edit.added)
            groups.push_back(link.id);
        for (const LONG group : groups)
            Require(m_newObjects.contains(group) || m_rights.Allows(RIGHT_EDIT, group), L"change the members of",
                    group);
    }
}

} // namespace repository
