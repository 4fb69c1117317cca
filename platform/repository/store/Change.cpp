/*
 * Works out what a commit has to do to one object by comparing its bag with the one it was read or
 * made with, and can make that change to another bag. The constructor sorts the properties into
 * values to write, names to remove and edits of lists; grants, password hash and what was seen are
 * left for others to fill in. ApplyTo then removes, writes and edits lists, in that order.
 */
#include "repository/store/Change.h"

#include "com/Boundary.h"
#include "repository/store/Page.h"
#include "vklib/Strings.h"

#include <algorithm>

namespace repository {
namespace {

/// The rest of the name; nothing when it starts otherwise.
std::optional<std::wstring_view> After(std::wstring_view prefix, std::wstring_view name) noexcept
{
    // The name has to be longer than the prefix, since the prefix alone names no list. Case does
    // not matter.
    const bool starts = name.size() > prefix.size() && EqualsNoCase(name.substr(0, prefix.size()), prefix);
    return starts ? std::optional(name.substr(prefix.size())) : std::nullopt;
}

// Joins the pending additions and the pending removals of one list into one edit, whichever comes
// first. The name must have passed IsPendingList, or value() throws.
void NotePendingList(std::vector<ListEdit>& edits, const Property& pending)
{
    std::vector<Property> items = pending.bag ? pending.bag->ListItems() : std::vector<Property>();
    // An empty pending list leaves no edit behind, so it does not keep Change::IsEmpty from being
    // true.
    if (items.empty())
        return;
    const std::optional<std::wstring_view> addedTo = After(PENDING_ADD_PREFIX, pending.name);
    const std::wstring_view name = addedTo ? *addedTo : After(PENDING_DELETE_PREFIX, pending.name).value();
    auto edit = std::ranges::find_if(edits, [&](const ListEdit& known) { return EqualsNoCase(known.name, name); });
    if (edit == edits.end())
        edit = edits.insert(edit, {std::wstring(name)});
    (addedTo ? edit->added : edit->removed) = std::move(items);
}

bool Differs(const Property& property, const std::optional<Property>& before)
{
    if (before)
        return !SameContent(property, *before);
    // Without an earlier property a plain value counts as new, but a nested bag that SameContent
    // holds equal to no bag does not.
    return !property.bag || !SameContent(property.bag, nullptr);
}

// Items without a bag are told apart by this text. Those that have none all give the empty text
// and so count as the same item.
std::wstring ItemText(const Property& item)
{
    return AsText(item.value).value_or(L"");
}

} // namespace

bool Seen::IsNewer(LONG commit) const noexcept
{
    // With stamp 10 and own {12}, commit 11 is newer, while 10 and 12 are not.
    return commit > stamp && std::ranges::find(own, commit) == own.end();
}

bool IsPendingList(std::wstring_view name) noexcept
{
    return After(PENDING_ADD_PREFIX, name) || After(PENDING_DELETE_PREFIX, name);
}

// Builds a new bag and leaves the given list alone. The list 1, 2, 3 with 2 removed and 3, 4 added
// becomes 1, 3, 4: an addition that is already present is dropped, and one that was also removed
// comes back at the end.
BagPtr ListEdit::AppliedTo(const BagPtr& list) const
{
    std::unordered_set<std::wstring> gone;
    for (const Property& item : removed)
        gone.insert(ItemText(item));

    BagPtr edited = Bag::New();
    edited->ListClear();
    std::unordered_set<std::wstring> present;
    // Items that are bags have no text to compare, so they skip both the removal and the check for
    // duplicates.
    const auto append = [&](const Property& item) {
        if (item.bag || present.insert(ItemText(item)).second)
            edited->ListAppend(item.Clone());
    };
    for (const Property& item : list ? list->ListItems() : std::vector<Property>()) {
        if (item.bag || !gone.contains(ItemText(item)))
            append(item);
    }
    std::ranges::for_each(added, append);
    return edited;
}

Change::Change(const Kind& objectKind, LONG objectId, bool isNewObject, BagPtr before, const Bag& now)
    : kind(&objectKind), id(objectId), isNew(isNewObject), baseline(std::move(before))
{
    for (Property& property : now.Properties()) {
        if (IsComputed(property.name))
            continue;
        std::optional<Property> old = baseline ? baseline->Find(property.name) : std::nullopt;
        if (property.IsTransient()) {
            // A copy keeps what it was made with, though its plug-in marks its lists as skipped.
            if (isNew && old)
                written.push_back(std::move(*old));
        } else if (IsPendingList(property.name)) {
            NotePendingList(lists, property);
        } else if (Differs(property, isNew ? std::nullopt : old)) {
            // A new object passes no earlier value to Differs, so a copy also writes what it has
            // in common with its source.
            written.push_back(std::move(property));
        }
    }

    // Has to return before the loop below, which needs a baseline; a blank object has none. A
    // PX_ID that is no integer throws out of the constructor.
    if (isNew) {
        id = WrittenLong(WP_PX_ID_W).value_or(id);
        return;
    }
    for (Property& old : baseline->Properties()) {
        if (!now.Has(old.name) && !IsComputed(old.name))
            removed.push_back(std::move(old.name));
    }
}

bool Change::IsEmpty() const noexcept
{
    return !isNew && written.empty() && removed.empty() && lists.empty() && grants.empty() && !passwordHash;
}

// The pointer goes into `written` and holds until that vector changes.
const Property* Change::Written(std::wstring_view name) const noexcept
{
    const auto found =
        std::ranges::find_if(written, [&](const Property& property) { return EqualsNoCase(property.name, name); });
    return found == written.end() ? nullptr : &*found;
}

std::optional<LONG> Change::WrittenLong(std::wstring_view name) const
{
    const Property* property = Written(name);
    const std::optional<LONG> value = property ? AsLong(property->value) : std::nullopt;
    if (property && !value)
        throw ComError(DISP_E_TYPEMISMATCH, Concat({name, L" must be a whole number."}));
    return value;
}

bool Change::Removes(std::wstring_view name) const noexcept
{
    return std::ranges::any_of(removed, [&](const std::wstring& gone) { return EqualsNoCase(gone, name); });
}

void Change::ApplyTo(Bag& content) const
{
    for (const std::wstring& name : removed)
        content.Remove(name);
    for (const Property& property : written)
        content.Put(property.Clone());
    // Comes last so that an edit applies to the list as just written, not to the one it replaces.
    for (const ListEdit& edit : lists)
        content.Put(Property::OfBag(edit.name, edit.AppliedTo(content.Nested(edit.name))));
}

} // namespace repository
