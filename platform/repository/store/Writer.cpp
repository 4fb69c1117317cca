/*
 * Turns the changes and deletions of one save into rows, all within one transaction. Write takes
 * one change at a time: it merges the change with what other commits stored meanwhile, then writes
 * the object's row and its ordinary properties, but only queues its links, grants and place.
 * Commit works off that queue once the rows of all changed objects exist, then deletes, and then
 * commits the transaction. Objects and properties carry the commit's stamp, by which later saves
 * tell what has changed since they read it. A refusal is thrown midway, with rows already written,
 * so the transaction must not be committed after one.
 */
#include "repository/store/Writer.h"

#include "api/Messages.h"
#include "com/Boundary.h"
#include "repository/bag/ListView.h"
#include "repository/store/Codec.h"
#include "repository/store/Merge.h"
#include "vklib/Strings.h"

#include <algorithm>

namespace repository {
namespace {

// The reason completes a sentence and brings no full stop: for object 42, "would lie inside
// itself" becomes "Object 42 would lie inside itself."
[[noreturn]] void Refuse(HRESULT hr, LONG id, std::wstring_view reason)
{
    throw ComError(hr, Concat({L"Object ", std::to_wstring(id), L" ", reason, L"."}), id);
}

std::vector<Link> LinksOf(const std::vector<Property>& items)
{
    std::vector<Link> links;
    std::ranges::transform(items, std::back_inserter(links), LinkOf);
    return links;
}

// A null list has no links. Compare relies on this: with nothing before, every link counts as
// added, and with nothing now, every link counts as removed.
std::vector<Link> LinksOf(const BagPtr& list)
{
    return list ? LinksOf(list->ListItems()) : std::vector<Link>();
}

/// Only the difference is written, so that what another client did to the same list stays.
void Compare(const BagPtr& before, const BagPtr& now, LinkEdit& edit)
{
    std::unordered_map<LONG, std::wstring> old;
    for (Link& link : LinksOf(before))
        old.emplace(link.id, std::move(link.value));
    // Each link found again is taken out of the old ones, so what remains at the end is gone. From
    // 10 "a", 11 "b", 13 "c" to 10 "a", 11 "x", 12 "d", the edit adds 11 and 12 and removes 13. A
    // link with a new value is only added, as its row is replaced.
    for (Link& link : LinksOf(now)) {
        const auto known = old.extract(link.id);
        if (!known || known.mapped() != link.value)
            edit.added.push_back(std::move(link));
    }
    for (const auto& gone : old)
        edit.removed.push_back(gone.first);
}

/// Whether a change writes the property whole. A link property is written as the difference of its links instead.
bool IsWrittenWhole(const Kind& kind, std::wstring_view name)
{
    return FindLinkProperties(kind, name).empty();
}

/// Whether the property is kept in the table of properties.
bool IsOrdinary(const Kind& kind, std::wstring_view name)
{
    return !IsInIdentity(name) && IsWrittenWhole(kind, name);
}

// Two absent values are the same; an absent and a present one never are, whatever the present one
// holds.
bool Same(const std::optional<Property>& left, const Property* right)
{
    return left && right ? SameContent(*left, *right) : !left && !right;
}

[[noreturn]] void RefuseAsChanged(LONG id)
{
    throw ComError(E_OBJECT_CHANGED, LoadMessage(MSG_OBJECT_CHANGED), id);
}

/// The stamp of the last commit that wrote or removed the property; nothing when none did since stamps are kept.
std::optional<LONG> StampOf(Database& data, LONG id, const std::string& key)
{
    // A stored property has its stamp in its own row, a removed one in the table of stamps. That
    // second row stays when the property is stored again, so the higher stamp counts: removed at 7
    // and written at 9 gives 9. The aggregate yields a row even where nothing matches, and -1 then
    // stands for no stamp.
    Statement row =
        data.Select("SELECT ifnull(max(stamp), -1) FROM (SELECT stamp FROM properties WHERE object = ? AND name = ? "
                    "UNION ALL SELECT stamp FROM stamps WHERE object = ? AND name = ?)",
                    id, key, id, key);
    const LONG stamp = row.Step() ? row.Long(0) : -1;
    return stamp < 0 ? std::nullopt : std::optional(stamp);
}

/// The stored value of a property that a change writes whole.
std::optional<Property> StoredValue(Transaction& transaction, const Change& change, std::wstring_view name)
{
    // An identity property is read from the object's row, which must exist. Write sees to that by
    // merging only changes of objects that it has found stored.
    if (IsInIdentity(name))
        return IdentityProperty(Required(ReadIdentity(transaction.Data(), change.id)), name);
    return ReadStoredProperty(transaction, change.id, name);
}

/// A property that another commit stored or removed after the object's reader saw it would be lost without a word,
/// unless this commit leaves it as it is stored. The stamps tell, so only such a property has to be read.
void CheckUnchangedSinceSeen(Transaction& transaction, const Change& change)
{
    if (!change.seen)
        return;
    Database& data = transaction.Data();
    // Link properties are passed over, since their edits touch only the links that differ and
    // cannot overwrite the rest.
    for (const std::wstring& name : change.read) {
        if (!IsWrittenWhole(*change.kind, name))
            continue;
        const std::optional<LONG> stamp = StampOf(data, change.id, PropertyKey(name));
        if (!stamp || !change.seen->IsNewer(*stamp))
            continue;
        const std::optional<Property> now = StoredValue(transaction, change, name);
        if (!Same(now, change.Written(name)))
            RefuseAsChanged(change.id);
    }
}

/// Leaves the commit's stamp on a property that the properties table does not keep.
void Stamp(Database& data, LONG id, std::wstring_view name, LONG stamp)
{
    data.Execute("REPLACE INTO stamps VALUES (?, ?, ?)", id, PropertyKey(name), stamp);
}

/// The edits of several clients may merge into more than a limit allows, though each of them kept it.
void CheckLimit(const Change& change, const Property& property)
{
    // Exactly the limit is allowed. With a limit of 10 and 9 items stored, two clients may each
    // add one to the list that they read; the second save makes it 11 and is refused.
    const ListLimit* limit = change.kind->LimitOf(property.name);
    if (limit && property.bag && property.bag->ListItems().size() > limit->most)
        throw ComError(limit->refusal, LoadMessage(limit->reason), change.id);
}

void CheckFixedProperties(const Change& change)
{
    // A save may repeat a fixed property with the value that it has; only another value is
    // refused.
    const auto check = [&](std::wstring_view name, const auto& expected) {
        const Property* written = change.Written(name);
        if (written && !SameValue(written->value, CComVariant(expected)))
            Refuse(E_PROPERTY_READ_ONLY, change.id, Concat({L"cannot be given another ", name}));
    };
    // A new object may bring a different ID among its properties. It is not compared, and the row
    // is written under the change's own ID.
    if (!change.isNew)
        check(WP_PX_ID_W, change.id);
    check(WP_PX_KIND_W, change.kind->name);
    check(WP_PX_PROGID_W, change.kind->ProgID());
    check(WP_PX_OBTYPE_W, change.kind->objectType);
}

} // namespace

// Gives the change with its written and removed properties worked out anew against the store; the
// list edits and all else are copied as they are. It reads the baseline without a check, so the
// change must have one. Conflicts are gathered over all properties, and a single one refuses the
// whole change.
Change Writer::MergedWithStored(const Change& change)
{
    // Without the page's version the read stands for it; a page older than the read is judged by the stamps.
    if (!change.shown && change.seen && change.seen->stamp < change.seen->read)
        CheckUnchangedSinceSeen(m_transaction, change);

    Change merged = change;
    merged.written.clear();
    merged.removed.clear();
    Conflicts conflicts;
    const auto versionsOf = [&](const Property* now, const std::optional<Property>& stored,
                                const std::optional<Property>& shown, const std::optional<Property>& read) {
        return PropertyVersions{shown ? &*shown : nullptr, change.shown != nullptr, read ? &*read : nullptr, now,
                                stored ? &*stored : nullptr};
    };
    // Decides for one property, where a null `now` means that the change removes it. The outcome
    // goes into the written or the removed ones, or into neither when the store already holds it.
    const auto merge = [&](std::wstring_view name, const Property* now) {
        const bool wasRead =
            std::ranges::any_of(change.read, [&](const std::wstring& read) { return EqualsNoCase(read, name); });
        // What the save never read, it writes blind, as a save of a property that it made.
        if (!wasRead || !IsWrittenWhole(*change.kind, name)) {
            if (now)
                merged.written.push_back(*now);
            else
                merged.removed.emplace_back(name);
            return;
        }
        // Besides the value being saved, up to three versions take part: the stored one, the one
        // that the page showed and the one that the save read.
        const std::optional<Property> stored = StoredValue(m_transaction, change, name);
        const std::optional<Property> shown = change.shown ? change.shown->Find(name) : std::nullopt;
        const std::optional<Property> read = change.baseline->Find(name);
        const std::optional<Property> result = MergeProperty(name, versionsOf(now, stored, shown, read), conflicts);
        // Writing it again would give it this commit's stamp, and other clients would take it for
        // changed.
        if (stored && result && SameContent(*stored, *result))
            return;
        // No result means a removal only while there is no conflict. With one, nothing is
        // recorded, as the change is refused below.
        if (result)
            merged.written.push_back(*result);
        else if (stored && conflicts.empty())
            merged.removed.emplace_back(name);
    };
    for (const Property& property : change.written)
        merge(property.name, &property);
    for (const std::wstring& name : change.removed)
        merge(name, nullptr);

    // A list that holds one item is a value: replacing the item that the page showed is a change, and replacing one
    // that another commit put there since is a conflict.
    for (const ListEdit& edit : change.lists) {
        const ListLimit* limit = change.kind->LimitOf(edit.name);
        if (!limit || limit->most != 1 || !IsOrdinary(*change.kind, edit.name))
            continue;
        const BagPtr readList = change.baseline->Nested(edit.name);
        const Property now{edit.name, {}, edit.AppliedTo(readList), qvPropFlagBag};
        const std::optional<Property> stored = ReadStoredProperty(m_transaction, change.id, edit.name);
        const std::optional<Property> shown = change.shown ? change.shown->Find(edit.name) : std::nullopt;
        // Called only for the conflicts that it may add. Its result is dropped, because Write
        // applies the edit itself to the stored list.
        MergeProperty(edit.name, versionsOf(&now, stored, shown, change.baseline->Find(edit.name)), conflicts, true);
    }
    if (!conflicts.empty())
        throw ComError(E_OBJECT_CHANGED, LoadMessage(MSG_OBJECT_CHANGED), change.id);
    return merged;
}

// Gives nothing for a property that is not stored, and also for identity and link properties,
// which are kept in other tables. It reads within the transaction, so it sees what the same save
// has already written.
std::optional<Property> ReadStoredProperty(Transaction& transaction, LONG id, std::wstring_view name)
{
    Statement row =
        transaction.Data().Select("SELECT data FROM properties WHERE object = ? AND name = ?", id, PropertyKey(name));
    return row.Step() ? std::optional(Decode(row.Bytes(0), transaction.Key())) : std::nullopt;
}

std::vector<LinkEdit> LinkEditsOf(const Change& change)
{
    std::vector<LinkEdit> edits;
    // Null for a property that is no link property. The pointer leads into `edits` and holds only
    // until the next edit is added, so each caller finishes with it at once.
    const auto editOf = [&](std::wstring_view name) {
        std::vector<const LinkProperty*> properties = FindLinkProperties(*change.kind, name);
        return properties.empty() ? nullptr : &edits.emplace_back(LinkEdit{std::move(properties)});
    };
    // Links are compared with what the client read, not with what is stored. A link that another
    // commit added since is in neither list, and so is not removed.
    const auto before = [&](std::wstring_view name) { return change.isNew ? nullptr : change.baseline->Nested(name); };

    for (const std::wstring& name : change.removed) {
        if (LinkEdit* edit = editOf(name))
            Compare(before(name), nullptr, *edit);
    }
    for (const Property& property : change.written) {
        if (LinkEdit* edit = editOf(property.name))
            Compare(before(property.name), property.bag, *edit);
    }
    // A list edit already names what it adds and removes, so there is nothing to compare.
    for (const ListEdit& list : change.lists) {
        if (LinkEdit* edit = editOf(list.name)) {
            edit->added = LinksOf(list.added);
            for (const Link& link : LinksOf(list.removed))
                edit->removed.push_back(link.id);
        }
    }
    return edits;
}

void Writer::Write(const Change& given)
{
    // An object that was deleted since it was read is not merged. WriteIdentity finds no row for
    // it and refuses the change as outdated.
    const bool stored = !given.isNew && ReadIdentity(m_data, given.id);
    const Change change = stored ? MergedWithStored(given) : given;
    WriteIdentity(change);
    (change.kind->table == query::Table::SystemObjects ? m_directory.objects : m_directory.others).push_back(change.id);
    m_directory.kinds.emplace(change.kind->name);
    for (const std::wstring& name : change.removed) {
        m_data.Execute("DELETE FROM properties WHERE object = ? AND name = ?", change.id, PropertyKey(name));
        Stamp(m_data, change.id, name, m_stamp);
    }

    // Identity properties lie in the object's row, whose one stamp moves with every write of the
    // object. Stamps of their own tell which of them was written. A new object needs none, as
    // nobody can have read it before.
    if (!change.isNew) {
        for (const Property& property : change.written) {
            if (IsInIdentity(property.name))
                Stamp(m_data, change.id, property.name, m_stamp);
        }
    }
    const auto isOrdinary = [&](std::wstring_view name) { return IsOrdinary(*change.kind, name); };
    const auto write = [&](const Property& property) {
        CheckLimit(change, property);
        WriteProperty(change.id, property);
    };
    for (const Property& property : change.written) {
        if (isOrdinary(property.name))
            write(property);
    }
    for (const ListEdit& edit : change.lists) {
        if (!isOrdinary(edit.name))
            continue;
        // The edit is applied to the list as it is stored now rather than as it was read, so that
        // items of other commits stay. A list not stored yet starts out empty.
        Property list = ReadStoredProperty(m_transaction, change.id, edit.name).value_or(Property{edit.name});
        write({list.name, {}, edit.AppliedTo(list.bag), list.flags | qvPropFlagBag});
    }
    if (change.passwordHash)
        m_data.Execute("REPLACE INTO passwords VALUES (?, ?)", change.id, *change.passwordHash);

    // This is the change after the merge, so a parent that the merge found stored already does not
    // count as a move. A new owner alters the placement too, but cannot make a circle, so it does
    // not ask for CheckPlace.
    const bool placed = change.isNew || change.Written(WP_PX_PARENTID_W);
    m_directory.placed = m_directory.placed || placed || change.Written(WP_PX_OWNERID_W);
    // Links, grants and the place wait for Commit, because they may name objects that a later call
    // of Write adds.
    m_references.push_back({change.id, placed, LinkEditsOf(change), change.grants});
}

// Gives false, and leaves the transaction uncommitted, when there was nothing to write or delete.
bool Writer::Commit(const std::vector<Deletion>& deletions)
{
    if (m_references.empty() && deletions.empty())
        return false;
    for (const References& references : m_references)
        WriteReferences(references);
    Ids ids;
    // All deletions are checked before any row goes. Were a folder and an object inside it both
    // named, deleting the folder first would take the object's row with it, and the object's own
    // check would fail.
    for (const Deletion& deletion : deletions) {
        Statement stored = m_data.Select("SELECT stamp FROM objects WHERE id = ?", deletion.id);
        if (!stored.Step() || deletion.seen.IsNewer(stored.Long(0)))
            RefuseAsChanged(deletion.id);
        ids.push_back(deletion.id);
    }
    if (!ids.empty())
        Delete(std::move(ids));
    m_transaction.Commit(m_directory, m_stamp);
    return true;
}

void Writer::WriteIdentity(const Change& change)
{
    std::optional<Identity> identity = ReadIdentity(m_data, change.id);
    if (change.isNew && (identity || change.id < FIRST_FREE_ID))
        Refuse(E_ITEM_ALREADY_PRESENT, change.id, L"cannot be added: its ID is taken or reserved");
    // Deleted after it was read, and perhaps replaced.
    if (!change.isNew && (!identity || identity->kind != change.kind))
        RefuseAsChanged(change.id);
    // A new object starts in its kind's root folder and belongs to the user, unless the change
    // says otherwise below.
    if (change.isNew)
        identity = Identity{change.id, change.kind, change.kind->rootFolder, m_user};
    CheckFixedProperties(change);

    const Property* written = change.Written(WP_PX_NAME_W);
    const std::optional<std::wstring> name = written ? AsText(written->value) : FromUtf8(identity->name);
    if (!name)
        Refuse(DISP_E_TYPEMISMATCH, change.id, L"has a name that is no text");
    const LONG parent = change.WrittenLong(WP_PX_PARENTID_W).value_or(identity->parent);
    // The statement replaces the whole row, so each value that the change does not write is filled
    // in from the identity. The instance flag is brought to 0 or 1: a written -1 is stored as 1.
    m_data.Execute("REPLACE INTO objects VALUES (?, ?, ?, ?, ?, unixepoch(), ?, ?, ?)", change.id,
                   ToUtf8(change.kind->name), parent, change.WrittenLong(WP_PX_OWNERID_W).value_or(identity->owner),
                   LONG{change.WrittenLong(WP_PX_INSTANCE_W).value_or(identity->instance) != 0}, ToUtf8(*name),
                   SortKey(*name), m_stamp);
    // Later look-ups of the place find the new parent here without reading the row.
    m_places[change.id] = {change.kind, parent};
}

void Writer::WriteProperty(LONG id, const Property& property)
{
    m_data.Execute("REPLACE INTO properties VALUES (?, ?, ?, ?, ?)", id, PropertyKey(property.name),
                   ComparableValue(property), Encode(property, m_transaction.Key()), m_stamp);
}

void Writer::WriteReferences(const References& references)
{
    // Only an added or moved object can close a new circle of parents, so the others need no
    // check.
    if (references.placed)
        CheckPlace(references.id);
    for (const LinkEdit& edit : references.links)
        WriteLinks(references.id, edit);
    for (const Grant& grant : references.grants) {
        const LONG type = PlaceOf(grant.principal, references.id).kind->objectType;
        if (type != OBTYPE_USER && type != OBTYPE_USER_GROUP)
            Refuse(E_INVALIDARG, grant.principal, L"is no user or group, and cannot be granted a right");
        m_data.Execute("REPLACE INTO grants VALUES (?, ?, ?)", references.id, grant.right, grant.principal);
    }
}

void Writer::WriteLinks(LONG id, const LinkEdit& edit)
{
    // The kind of the other object is not looked up, as it may no longer exist. The link is
    // therefore deleted from every table that the property may use.
    for (const LONG other : edit.removed) {
        for (const LinkProperty* property : edit.properties) {
            m_data.Execute("DELETE FROM " + std::string(property->table.name) + " WHERE parent = ? AND child = ?",
                           property->ofParent ? id : other, property->ofParent ? other : id);
        }
    }
    for (const Link& link : edit.added) {
        const Kind& kind = *PlaceOf(link.id, id).kind;
        // Several tables may serve one property; the first that may list the other object's kind
        // takes the link.
        const auto fitting =
            std::ranges::find_if(edit.properties, [&](const LinkProperty* list) { return list->MayList(kind); });
        if (fitting == edit.properties.end())
            Refuse(E_INVALIDARG, link.id, Concat({L"is of a kind that has no place in ", edit.properties[0]->name}));
        const LinkProperty& property = **fitting;
        // Both ends write the same row. If 50 is the parent of 70, an edit of 50 writes (50, 70),
        // and so does an edit of 70, whose property is not the parent's.
        m_data.Execute("REPLACE INTO " + std::string(property.table.name) + " VALUES (?, ?, ?)",
                       property.ofParent ? id : link.id, property.ofParent ? link.id : id, ToUtf8(link.value));
    }
}

// Deletes the objects with all that lies in them. The IDs must not be empty, since the lowest one
// is looked at.
void Writer::Delete(Ids ids)
{
    std::ranges::copy(Descendants(m_data, ids), std::back_inserter(ids));
    // Once sorted, the first ID is the lowest, so one comparison finds out whether any is
    // reserved, including those of the descendants.
    SortIds(ids);
    if (ids.front() < FIRST_FREE_ID)
        Refuse(E_ACCESSDENIED, ids.front(), L"belongs to the platform and cannot be deleted");

    // Objects of any kind may be among them.
    m_directory.objects.insert(m_directory.objects.end(), ids.begin(), ids.end());
    m_directory.placed = true;
    const std::string idTable = IdTable(ids);
    // The kinds have to be read before the rows that tell them are erased.
    for (Statement kinds =
             m_data.Select("SELECT DISTINCT kind FROM objects WHERE id IN (SELECT value FROM json_each(?))", idTable);
         kinds.Step();)
        m_directory.kinds.emplace(FromUtf8(kinds.Bytes(0)));
    const auto erase = [&](std::string_view table, const char* column) {
        m_data.Execute(
            "DELETE FROM " + std::string(table) + " WHERE " + column + " IN (SELECT value FROM json_each(?))", idTable);
    };
    erase("objects", "id");
    erase("properties", "object");
    erase("stamps", "object");
    erase("passwords", "object");
    erase("grants", "object");
    erase("grants", "principal");
    // An object may stand at either end of a link, and a row left at one end would refer to an
    // object that is gone.
    for (const LinkTable* table : AllLinkTables()) {
        erase(table->name, "parent");
        erase(table->name, "child");
    }
}

// The referrer serves only the message for an object that does not exist. Each place is read once
// and then kept, and CheckPlace marks the kept one, so it has to be given by reference.
Writer::Place& Writer::PlaceOf(LONG id, LONG referrer)
{
    if (const auto known = m_places.find(id); known != m_places.end())
        return known->second;
    const std::optional<Identity> identity = ReadIdentity(m_data, id);
    if (!identity)
        Refuse(E_ITEM_NOT_FOUND, referrer, L"refers to " + std::to_wstring(id) + L", which does not exist");
    return m_places[id] = {identity->kind, identity->parent};
}

// Walks up the parents until it meets a place known to be rooted or a reserved object without a
// parent. The pointers in the path require that places stay where they are in memory while PlaceOf
// adds more.
void Writer::CheckPlace(LONG id)
{
    std::vector<Place*> path;
    for (LONG current = id;; current = ParentObject(path.back()->parent)) {
        Place& place = PlaceOf(current, id);
        if (place.rooted || (place.parent == NO_PARENT && current < FIRST_FREE_ID))
            break;
        path.push_back(&place);
        // Each object on the way is among the known places, so a path longer than their number has
        // met one twice. If 100 lies in 101 and 101 in 100, and no others are known, the third
        // step makes 3 against 2 and is refused.
        if (path.size() > m_places.size())
            Refuse(E_INVALIDARG, id, L"would lie inside itself");
    }
    // The whole path is now known to be rooted, so a later walk that reaches any of these objects
    // ends there.
    for (Place* place : path)
        place->rooted = true;
}

} // namespace repository
