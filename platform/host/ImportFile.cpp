/*
 * Reads an import file and refuses it, naming the entry, before anything is stored. Rules for
 * values are built as shapes, functions that throw a Mismatch and are combined into rules for
 * whole entries. The constructor works in stages that depend on each other: it parses the text,
 * checks the outline, lists the entries by ID, and only then checks their keys, since a reference
 * can be judged only when the listed IDs are known. User names and cycles come last. References
 * are resolved in the file first and in the store second, and what the store answers is
 * remembered.
 */
#include "host/ImportFile.h"

#include "api/Access.h"
#include "api/Kinds.h"
#include "com/Date.h"
#include "console/SubmittedTexts.h"
#include "host/StoredObjects.h"
#include "repository/Kinds.h"
#include "vklib/Strings.h"

#include <algorithm>
#include <limits>
#include <span>

namespace host {
namespace {

using namespace shape;

// Serves as the upper bound of numbers in the file, and as the row limit of a query that is to
// leave nobody out.
constexpr LONG LARGEST = std::numeric_limits<LONG>::max();
// The store needs room above the highest ID for the objects that are made later.
constexpr LONG LAST_ID = 2'000'000'000;
constexpr LONG MOST_PROFILE_TARGETS = 1000;
// Keeps the list of IDs in one statement within bounds: 25,000 entries take three queries, of
// 10,000, 10,000 and 5,000.
constexpr std::size_t IDS_PER_QUERY = 10'000;

constexpr wchar_t THE_FILE[] = L"The file";

/// The file's arrays, in the order of Role.
constexpr const char* ARRAYS[] = {"profiles",  "groups", "users",        "folders",      "documents", "categories",
                                  "calendars", "events", "serverGroups", "publications", "instances"};

/// Stands for the kind of a stored instance, whatever it is an instance of.
constexpr wchar_t INSTANCE[] = L"(instance)";

/// What the objects of a kind are to entries besides what the table of kinds says.
constexpr std::pair<const wchar_t*, Role> OWN_ROLES[] = {
    {PROGID_PROFILE_W, Role::Profile},
    {PROGID_USER_GROUP_W, Role::Group},
    {PROGID_USER_W, Role::User},
    {PROGID_CATEGORY_W, Role::Category},
    {PROGID_PERSONAL_CATEGORY_W, Role::Category},
    {PROGID_CALENDAR_W, Role::Calendar},
    {PROGID_EVENT_W, Role::Event},
    {PROGID_SERVER_GROUP_W, Role::ServerGroup},
    {PROGID_PUBLICATION_T, Role::Publication},
};

/// What an object of the kind may be to the entries that refer to it, whether the file or the store holds it.
std::vector<Role> RolesOfObjects(const repository::Kind& kind)
{
    // A kind can have several roles or none. An empty result still means that the object exists.
    std::vector<Role> roles;
    const unsigned table = kind.Roles();
    if ((table & KIND_ROLE_DOCUMENT) != 0)
        roles.push_back(Role::Document);
    if ((table & KIND_ROLE_CONTAINER) != 0)
        roles.push_back(Role::Folder);
    for (const auto& [progId, role] : OWN_ROLES) {
        // Compares addresses, so the kind passed in must be the very row of the table of kinds and
        // not a copy.
        if (repository::FindKind(progId) == &kind)
            roles.push_back(role);
    }
    return roles;
}

/// The spellings of the kinds that the store keeps and that pass the test.
std::vector<std::string> KindsThat(bool (*test)(const repository::Kind& kind))
{
    std::vector<std::string> spellings;
    for (const repository::Kind& kind : repository::AllKinds()) {
        if (test(kind))
            spellings.push_back(ToUtf8(kind.name));
    }
    return spellings;
}

bool IsContainer(const repository::Kind& kind)
{
    return (kind.Roles() & KIND_ROLE_CONTAINER) != 0;
}

/// What is filed in a folder, and is neither a folder itself nor the kind of a plug-in.
bool IsFiled(const repository::Kind& kind)
{
    // These are the kinds that an entry under "documents" may name; folders have an array of their
    // own.
    return kind.table == repository::query::Table::InfoObjects && kind.rootFolder == SEC_ID_ROOT_FOLDER &&
           kind.plugin.empty() && !IsContainer(kind);
}

const char* ArrayOf(Role role)
{
    // Works only while ARRAYS follows the order of Role. ListEntries makes the opposite step, from
    // an index to a role.
    return ARRAYS[static_cast<std::size_t>(role)];
}

// Used where the real check is made elsewhere: for an ID, which ListEntries has examined, and for
// the arrays, whose entries are checked one at a time.
void Anything(const Json& /*value*/) {}

void Name(const Json& value)
{
    // Must come first: it refuses what is not a string, and the next line can read only a string.
    Text(value);
    if (Trim(FromUtf8(value.get_ref<const std::string&>())).empty())
        throw Mismatch{"must not be empty"};
}

/// A text that the console would take in its field of that name, so that what is imported can be shown, paged by and
/// saved again like what a user typed.
Shape ConsoleText(std::wstring_view field)
{
    // The shape keeps only a view of the field's name, so the name must live as long as the shape.
    // Callers pass literals and constants, which do.
    return [field](const Json& value) {
        Text(value);
        const std::wstring text = FromUtf8(value.get_ref<const std::string&>());
        console::Values values;
        values.Add(std::wstring(field), text);
        // The console's own test decides; what follows only finds the words for its refusal.
        // Length is looked at first, and what is not too long is reported for its control
        // characters.
        if (!console::RefusalOf(values))
            return;
        const console::TextRule rule = console::RuleOf(field);
        if (console::LengthOf(text) > rule.longest)
            throw Mismatch{"must be at most " + std::to_string(rule.longest) + " characters long"};
        throw Mismatch{rule.lines ? "must not hold a control character other than a tab or a line end"
                                  : "must not hold a control character other than a tab"};
    };
}

/// The console's field for a text that no form of its own edits.
constexpr wchar_t ANY_FIELD[] = L"";

Shape Both(Shape first, Shape second)
{
    return [first = std::move(first), second = std::move(second)](const Json& value) {
        // If the first shape throws, the second never sees the value, so the second may build on
        // what the first has made sure of.
        first(value);
        second(value);
    };
}

void Time(const Json& value)
{
    // The type is tested first because only a string can be handed to ParseTime.
    if (!value.is_string() || !ParseTime(value))
        throw Mismatch{R"(must be a time such as "2026-03-02 06:00")"};
}

/// The name of a property, which is held to the rule of any text as its value is.
void PropertyName(const Json& value)
{
    Name(value);
    ConsoleText(ANY_FIELD)(value);
}

void SettingName(const Json& value)
{
    PropertyName(value);
    // Found at position 0 means that the name begins so, in capitals or not: px_name is refused,
    // while MY_PX_1 passes.
    if (FindNoCase(FromUtf8(value.get_ref<const std::string&>()), L"PX_") == 0)
        throw Mismatch{"is one of the platform's own names"};
}

void SettingValue(const Json& value)
{
    if (value.is_number())
        Number(-LARGEST, LARGEST)(value);
    else
        ConsoleText(ANY_FIELD)(value);
}

/// A value of the stored form: a text, a number, or an object that stands for a nested bag.
void StoredValue(const Json& value)
{
    // The shape for a nested bag refers back to this function, so bags may lie within bags. The
    // depth given in FileBounds ends the recursion, since the file has been parsed within it.
    if (value.is_object())
        MapOf(PropertyName, StoredValue)(value);
    else
        SettingValue(value);
}

/// An older version of the publication's layout, and its properties in the form that the version stored.
Shape StoredForm()
{
    // If the present version were 4, the versions 1 to 3 would pass and 4 would be refused.
    const LONG current = repository::FindKind(KIND_PUBLICATION)->version;
    return Record({{"version", Number(1, current - 1), Key::Required},
                   {"properties", MapOf(PropertyName, StoredValue), Key::Required}});
}

Shape WordOf(std::span<const Word> words)
{
    std::vector<std::string> spellings;
    for (const Word& word : words)
        spellings.emplace_back(word.spelling);
    return OneOf(std::move(spellings));
}

Shape Range(LONG most)
{
    // The list's shape is built once and kept in the function. It checks the numbers, and the size
    // is checked afterwards: [3, 5] passes, [3] does not.
    return [numbers = ListOf(Number(1, most))](const Json& value) {
        numbers(value);
        if (value.size() != 2)
            throw Mismatch{"must hold a first and a last number"};
    };
}

/// The ID of an object with one of the roles (without any, of any object), or one of the `roots`.
Shape Reference(const ImportFile& file, const char* expected, std::vector<Role> roles, std::vector<LONG> roots = {})
{
    // Holds the file by reference and asks it only when a value is checked. A shape may thus be
    // built early, but must be used after ListEntries and while the file exists.
    return [&file, expected, roles = std::move(roles), roots = std::move(roots)](const Json& value) {
        // Ensures a number within LONG, so that the conversion on the next line cannot fail or
        // lose digits.
        Number(0, LARGEST)(value);
        const LONG id = value;
        // Roots are accepted by their number alone, without a lookup. This is needed for 0, which
        // is no object, and for the platform's folders, which RolesOf gives no roles.
        if (std::ranges::count(roots, id) > 0)
            return;
        // No value means that there is no such object; an empty list means that there is one, but
        // with no role that a key asks for.
        const std::optional<std::vector<Role>> has = file.RolesOf(id);
        if (!has)
            throw Mismatch{"refers to " + std::to_string(id) + ", which does not exist"};
        // One role in common is enough. A shape built without roles accepts whatever exists.
        if (!roles.empty() && std::ranges::none_of(roles, [&](Role role) { return std::ranges::count(*has, role); }))
            throw Mismatch{"refers to " + std::to_string(id) + ", which is not " + expected};
    };
}

Shape Principal(const ImportFile& file)
{
    return Reference(file, "a user or a group", {Role::User, Role::Group});
}

/// The keys of an entry besides those that every object has.
std::vector<Key> OwnKeys(const ImportFile& file, Role role)
{
    const Shape profile = Reference(file, "a profile", {Role::Profile});
    const Shape document = Reference(file, "a document", {Role::Document});
    // Keys of a JSON object are always text, so "5012" is turned into the number 5012 for the
    // reference check. A key that is no number is passed on as text and refused there.
    const Shape profileKey = [profile](const Json& key) {
        const auto id = SWCharStringConv::FromString(FromUtf8(key.get_ref<const std::string&>()));
        profile(id ? Json(*id) : key);
    };
    // [] and [12] pass, [12, 13] does not. The list's shape runs first, so the size is asked only
    // of a proper list.
    const Shape oneDocument = [documents = ListOf(document)](const Json& value) {
        documents(value);
        if (value.size() > 1)
            throw Mismatch{"must not hold more than one document"};
    };
    const Key groups{"groups", ListOf(Reference(file, "a group", {Role::Group}))};
    const Key values{"values", MapOf(profileKey, ConsoleText(ANY_FIELD))};
    // A folder may also be given as one of the roots: 0, the root folder or the folder of user
    // folders.
    const Key folder{"parent",
                     Reference(file, "a folder", {Role::Folder}, {0, SEC_ID_ROOT_FOLDER, SEC_ID_USER_FOLDERS})};

    switch (role) {
    case Role::Profile:
        return {{"targets", Number(0, MOST_PROFILE_TARGETS)}};
    case Role::Group:
        return {groups, values};
    case Role::User:
        // The settings are held to two rules: their names must not look like the platform's, and
        // their values must be texts or numbers.
        return {groups, values, {"password", ConsoleText(L"password")}, {"settings", MapOf(SettingName, SettingValue)}};
    case Role::Folder:
        return {folder, {"kind", OneOf(KindsThat(IsContainer))}};
    case Role::Document:
        return {folder, {"kind", OneOf(KindsThat(IsFiled))}};
    case Role::Category:
        return {{"parent", Reference(file, "a category", {Role::Category},
                                     {SEC_ID_CORPORATE_CATEGORIES, SEC_ID_PERSONAL_CATEGORIES})}};
    case Role::Calendar:
        // The numbers all start at 1, which leaves 0 free for the importer to pass when a rule
        // does not give a part.
        return {{"rules", ListOf(Record({{"years", Range(9999)},
                                         {"months", Range(12)},
                                         {"days", Range(31)},
                                         {"weekday", Number(1, 7)},
                                         {"week", Number(1, qvLastWeekOfMonth)}}))}};
    case Role::Event:
        return {{"type", WordOf(EVENT_TYPES)}, {"outcome", WordOf(EVENT_OUTCOMES)}};
    case Role::Publication:
        return {folder,
                {"resolution", Number(qvTreeWalk, qvWalkMerge)},
                {"format", WordOf(OUTPUT_FORMATS)},
                {"documents", oneDocument},
                {"profiles", ListOf(profile)},
                {"principals", ListOf(Principal(file))},
                {"excluded", ListOf(Principal(file))},
                {"categories", ListOf(Reference(file, "a category", {Role::Category}))},
                {"targets", ListOf(Record({{"profile", profile, Key::Required},
                                           {"document", document},
                                           {"variable", ConsoleText(L"variable")}}))},
                {"stored", StoredForm()}};
    case Role::Instance:
        // Required because the importer makes the instance by copying this publication. An
        // instance is not accepted here, since its only role is that of an instance.
        return {{"parent", Reference(file, "a publication", {Role::Publication}), Key::Required},
                {"status", WordOf(STATUSES)},
                {"recurring", Flag},
                {"start", Time},
                {"end", Time},
                {"next", Time},
                {"machine", ConsoleText(ANY_FIELD)},
                {"error", ConsoleText(ANY_FIELD)},
                {"file", ConsoleText(ANY_FIELD)}};
    default:
        return {};
    }
}

Shape EntryShape(const ImportFile& file, Role role)
{
    // A user's name is the one that logs on.
    std::vector<Key> keys = {{"id", Anything, Key::Required},
                             {"name", Both(Name, ConsoleText(role == Role::User ? L"user" : L"title")), Key::Required},
                             {"description", ConsoleText(L"desc")},
                             {"owner", Reference(file, "a user", {Role::User})}};
    // Adds the role's keys to the common ones, so the record knows both and a key of another role
    // is not among them.
    std::ranges::move(OwnKeys(file, role), std::back_inserter(keys));
    return Record(std::move(keys));
}

// Used twice by the constructor: at first with rights of whatever form, when references cannot be
// resolved yet, and later with the full rule for them.
Shape FileShape(Shape right)
{
    std::vector<Key> keys = {{"rights", ListOf(std::move(right))}};
    for (const char* array : ARRAYS)
        keys.push_back({array, ListOf(Anything)});
    return Record(std::move(keys));
}

Shape RightShape(const ImportFile& file)
{
    // The object may be of whatever kind, hence no roles, or 0, which the importer takes for the
    // root folder.
    return Record({{"principal", Principal(file), Key::Required},
                   {"object", Reference(file, "an object", {}, {0}), Key::Required},
                   {"rights", ListOf(Number(1, LARGEST)), Key::Required}});
}

/// The groups that an entry belongs to, or its parent.
std::vector<LONG> Above(const Entry& entry)
{
    // No role has both keys: users and groups have "groups", while others have "parent" or
    // neither. An entry with neither gives an empty list.
    if (entry.keys->contains("parent"))
        return {entry.keys->at("parent").get<LONG>()};
    return Part(*entry.keys, "groups");
}

/// No text of the file may be longer than the longest that the console takes, and a stored layout nests its bags
/// only a few levels deep.
Bounds FileBounds()
{
    return {.depth = 64, .textLength = console::RuleOf(L"desc").longest, .values = 5'000'000};
}

} // namespace

std::optional<DATE> ParseTime(const std::string& text)
{
    const std::optional<ClockTime> time = ParseClockTime(FromUtf8(text));
    // A text that is no time gives no value rather than an exception. The shape Time turns that
    // into a refusal, so the importer can later use the result untested.
    return time ? std::optional(ClockTimeToDate(*time)) : std::nullopt;
}

const repository::Kind& KindOf(const Entry& entry)
{
    // An entry may be referred to before its own keys are checked.
    if (const auto kind = entry.keys->find("kind"); kind != entry.keys->end() && kind->is_string()) {
        // A spelling that names no kind is passed over here in favour of the role's usual kind;
        // the entry is refused when its own turn comes.
        if (const repository::Kind* named = repository::FindKind(FromUtf8(kind->get_ref<const std::string&>())))
            return *named;
    }
    // Finds the first row with the role, which for a category is the corporate kind. Folders and
    // documents have no row and are chosen below without it. Instances have none either, so
    // callers must deal with them before they ask for a kind.
    const auto own = std::ranges::find(OWN_ROLES, entry.role, [](const auto& row) { return row.second; });
    const wchar_t* progId = entry.role == Role::Folder     ? PROGID_FOLDER_W
                            : entry.role == Role::Document ? PROGID_FULLCLIENT_T
                                                           : own->first;
    return *repository::FindKind(progId);
}

// Has to work for an entry that has not been checked, or is not even an object, because refusals
// are reported through it. Name and ID appear only if they have the right type: publications[2]
// "Sales" (ID 5012), or just publications[2]. Positions count from 0.
std::wstring Entry::Label() const
{
    std::string label = ArrayOf(role) + ('[' + std::to_string(position) + ']');
    const bool hasId = keys->contains("id") && keys->at("id").is_number_integer();
    const bool hasName = keys->contains("name") && keys->at("name").is_string();
    if (hasName)
        label += ' ' + keys->at("name").dump();
    if (hasId)
        label += " (ID " + keys->at("id").dump() + ')';
    return FromUtf8(label);
}

ImportFile::ImportFile(std::string_view text, ISObjectRepository* store)
    : m_store(store), m_root(Parse(text, THE_FILE, FileBounds()))
{
    const auto theFile = [] { return THE_FILE; };
    // Only settles that the known keys hold lists, so that ListEntries can walk through them. The
    // rights wait for the second pass below.
    Check(FileShape(Anything), m_root, theFile);
    ListEntries();
    // Done before the keys are checked; from here on, an ID that is found among the entries is
    // known not to be in the store as well.
    CheckNothingIsStored();

    // Building a shape takes many parts, so each role's is made at its first entry and used again
    // for the rest.
    std::unordered_map<Role, Shape> shapes;
    for (const Entry& entry : m_entries) {
        Shape& shape = shapes[entry.role];
        if (!shape)
            shape = EntryShape(*this, entry.role);
        Check(shape, *entry.keys, [&] { return entry.Label(); });
        // An entry with an outcome must spell out its type: without that key the comparison is
        // with an empty text, and the entry is refused too.
        if (entry.keys->contains("outcome") && entry.keys->value("type", "") != "schedule")
            Refuse(entry.Label(), "only a schedule event has an outcome");
    }
    // The whole file is checked again, this time with the rule for rights, whose principals and
    // objects may be entries.
    Check(FileShape(RightShape(*this)), m_root, theFile);
    // Reads names as strings, and the walk after it reads parents and groups as numbers, so both
    // need the entries checked first.
    CheckUserNames();
    CheckForCycles();
}

const Json& ImportFile::Rights() const
{
    return Part(m_root, "rights");
}

const Entry* ImportFile::Find(LONG id) const
{
    const auto found = m_positions.find(id);
    // The pointer leads into the vector of entries, so it holds only until another entry is added.
    // Once the constructor is done, none is.
    return found == m_positions.end() ? nullptr : &m_entries[found->second];
}

std::optional<std::vector<Role>> ImportFile::RolesOf(LONG id) const
{
    // The file's entries take precedence over the store. An instance answers only as an instance,
    // although it is made from a publication, so it cannot stand where a publication is wanted.
    if (const Entry* entry = Find(id))
        return entry->role == Role::Instance ? std::vector{Role::Instance} : RolesOfObjects(KindOf(*entry));
    const std::wstring& kind = StoredKind(id);
    // An empty kind is how StoredKind says that the store has no such object.
    if (kind.empty())
        return std::nullopt;
    if (kind == INSTANCE)
        return std::vector{Role::Instance};
    const repository::Kind* known = repository::FindKind(kind);
    // An object of a kind that the table does not know exists all the same. It gets no roles, so
    // it can be named only where whatever object will do.
    std::vector<Role> roles = known ? RolesOfObjects(*known) : std::vector<Role>();
    // The platform's own folders are roots, which each key names for itself.
    if (id < FIRST_FREE_ID && std::ranges::count(roles, Role::User) + std::ranges::count(roles, Role::Group) == 0)
        roles.clear();
    return roles;
}

bool ImportFile::IsPersonal(LONG category) const
{
    // Climbs from parent to parent until it leaves the file. If 5003 lies in 5002 and that in the
    // personal root, 5003 is personal. A category without a parent counts as corporate. The loop
    // ends only because CheckForCycles has refused circles, so this must not be called before the
    // constructor is done.
    while (const Entry* entry = Find(category))
        category = entry->keys->value("parent", SEC_ID_CORPORATE_CATEGORIES);
    // What is left is a root or a category in the store, and for the latter its kind decides.
    return category == SEC_ID_PERSONAL_CATEGORIES || StoredKind(category) == KIND_PERSONAL_CATEGORY;
}

void ImportFile::ListEntries()
{
    for (std::size_t role = 0; role < std::size(ARRAYS); ++role) {
        std::size_t position = 0;
        for (const Json& keys : Part(m_root, ARRAYS[role])) {
            // The entry keeps a pointer into the parsed file, which therefore must not change
            // while entries are in use.
            Entry entry{0, static_cast<Role>(role), position++, &keys};
            if (!keys.contains("id"))
                Refuse(entry.Label(), R"(must be an object with the key "id")");
            const Json& id = keys.at("id");
            // Compared as a double because the number may be too large for a LONG: 4294967297 cut
            // down to 32 bits would be 1 and be reported as something else. Only after both tests
            // is it stored as an ID.
            if (!id.is_number_integer() || id.get<double>() > LAST_ID)
                Refuse(entry.Label(), "id must be a whole number up to " + std::to_string(LAST_ID));
            if (id.get<double>() < FIRST_FREE_ID)
                Refuse(entry.Label(), "IDs below " + std::to_string(FIRST_FREE_ID) + " are reserved for the platform");

            entry.id = id;
            // Entries of different arrays share one set of IDs, so a user and a folder cannot both
            // be 5012.
            if (const Entry* other = Find(entry.id))
                Refuse(entry.Label(), "the ID is a duplicate of " + ToUtf8(other->Label()));
            // The size before the entry is added is the index that it is about to get.
            m_positions.emplace(entry.id, m_entries.size());
            m_entries.push_back(entry);
        }
    }
}

void ImportFile::CheckNothingIsStored() const
{
    // Goes through the entries in blocks; the last block is cut to what remains.
    for (std::size_t first = 0; first < m_entries.size(); first += IDS_PER_QUERY) {
        std::wstring ids;
        for (const Entry& entry :
             std::span(m_entries).subspan(first, std::min(IDS_PER_QUERY, m_entries.size() - first)))
            AppendSeparated(ids, L",", std::to_wstring(entry.id));
        // One hit is enough to refuse the file, so no more are asked for.
        const auto stored = QueryStored(m_store, L"TOP 1 PX_ID", Concat({L"PX_ID IN (", ids, L")"}));
        // The query asked only for IDs of entries, so Find has an entry for the one that comes
        // back.
        for (const auto& object : GetItems(stored).OrThrow())
            Refuse(Find(Get(object, &ISInfoObject::get_ID).OrThrow())->Label(), "the ID is stored already");
    }
}

void ImportFile::CheckUserNames() const
{
    std::unordered_map<std::wstring, const Entry*> users;
    for (const Entry& entry : m_entries) {
        if (entry.role != Role::User)
            continue;
        // Names are compared without regard to case: Guest and GUEST are the same user. When the
        // name is there already, the map keeps the earlier entry, which the message then names.
        const auto [other, isNew] =
            users.emplace(FoldCase(FromUtf8(entry.keys->at("name").get<std::string>())), &entry);
        if (!isNew)
            Refuse(entry.Label(), "the name is a duplicate of " + ToUtf8(other->second->Label()));
    }
    // Spares reading the stored users for a file that brings none.
    if (users.empty())
        return;

    const auto stored = QueryStored(m_store, Concat({L"TOP ", std::to_wstring(LARGEST), L" PX_NAME"}),
                                    Concat({L"PX_KIND = '", KIND_USER, L"'"}));
    // One pass over the stored users, each looked up in the map of new names, folded in the same
    // way.
    for (const auto& user : GetItems(stored).OrThrow()) {
        const auto same = users.find(FoldCase(Get(user, &ISInfoObject::get_Title).OrThrow()));
        if (same != users.end())
            Refuse(same->second->Label(), "a user of that name is stored already");
    }
}

// A depth-first walk with a stack of its own, since a chain of groups may be thousands long. Stored objects never lead
// back into the file.
void ImportFile::CheckForCycles() const
{
    // Unseen entries have not been reached, those on the path are being followed at the moment,
    // and done ones are known to lead to no cycle.
    enum class State : char { Unseen, OnPath, Done };
    struct Step {
        std::size_t entry;
        // The parents or groups still to be followed, taken from the back.
        std::vector<LONG> ahead;
    };
    std::vector<State> states(m_entries.size(), State::Unseen);
    std::vector<Step> path;

    const auto enter = [&](std::size_t entry) {
        // Reaching an entry that is still on the path closes a circle. If group 5001 is in 5002
        // and 5002 in 5001, the walk enters 5001, then 5002, and meets 5001 again. The end of the
        // path is the entry that led back.
        if (states[entry] == State::OnPath)
            Refuse(m_entries[entry].Label(), "is in a cycle with " + ToUtf8(m_entries[path.back().entry].Label()));
        // An entry that is done is not entered again, so one that many others share is followed
        // only once.
        if (states[entry] == State::Unseen) {
            states[entry] = State::OnPath;
            path.push_back({entry, Above(m_entries[entry])});
        }
    };
    for (std::size_t start = 0; start < m_entries.size(); ++start) {
        // The path stays empty if the start is done already, and the loop is then left at once.
        for (enter(start); !path.empty();) {
            Step& step = path.back();
            if (step.ahead.empty()) {
                // With nothing left ahead, the entry is finished and the walk returns to the one
                // below it.
                states[step.entry] = State::Done;
                path.pop_back();
                continue;
            }
            const auto next = m_positions.find(step.ahead.back());
            // Removed before the next entry is entered, because entering may grow the path and
            // leave the reference to this step invalid.
            step.ahead.pop_back();
            // An ID that is no entry is a root or in the store, and the walk goes no further
            // there.
            if (next != m_positions.end())
                enter(next->second);
        }
    }
}

const std::wstring& ImportFile::StoredKind(LONG id) const
{
    // Makes an empty entry for an ID not asked for before. It stays empty if the store has no such
    // object, so that a miss is remembered too and the store is asked once per ID.
    const auto [known, isNew] = m_storedKinds.try_emplace(id);
    // Null in two cases: the ID is known already, or the store has no object with it. Either way
    // what the map holds is the answer.
    if (const auto object = isNew ? FindStored(m_store, id, L"PX_KIND, PX_INSTANCE") : nullptr) {
        const bool instance = Get(object, &ISInfoObject::get_Instance).OrThrow() != VARIANT_FALSE;
        // An instance is recorded under a mark of its own in place of its kind, so that RolesOf
        // can tell it from the object it is an instance of.
        known->second = instance ? INSTANCE : Get(object, &ISInfoObject::get_Kind).OrThrow();
    }
    return known->second;
}

const Json& Part(const Json& keys, const char* key)
{
    // Shared by all calls and never changed, so a reference to it may be handed out. It lets
    // callers loop over a missing key as over an empty list, and items() works on it where an
    // object was expected.
    static const Json none = Json::array();
    const auto found = keys.find(key);
    return found == keys.end() ? none : *found;
}

} // namespace host
