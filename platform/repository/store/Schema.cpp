#include "repository/store/Schema.h"

#include "com/Boundary.h"
#include "repository/store/Relations.h"
#include "vklib/Strings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace repository {
namespace {

constexpr LONG APPLICATION_ID = 0x56414E54;
constexpr LONG SCHEMA_VERSION = 4;
constexpr std::uintmax_t LARGEST_CHECKED_FILE = std::uintmax_t{4} << 20;

// `name_key` and a text's `comparable` are sort keys. The index on kinds descends because that is how the lists of
// users and groups are ordered. IDs that the store gives out start far above those that people choose in import files.
// Each commit has a stamp, one more than the last one's, which it leaves on the objects and properties that it writes;
// `stamps` holds it for the properties that are kept in `objects` and for those that it removed. A save can then tell
// what changed after the version that its page showed. `form_keys` holds the key of each form that made objects,
// with the commit that did, so that the form acts once.
constexpr char TABLES[] = R"(
    CREATE TABLE objects (
        id INTEGER PRIMARY KEY, kind TEXT NOT NULL, parent INTEGER NOT NULL, owner INTEGER NOT NULL,
        instance INTEGER NOT NULL, updated INTEGER NOT NULL, name TEXT NOT NULL, name_key BLOB NOT NULL,
        stamp INTEGER NOT NULL DEFAULT 0);
    CREATE INDEX objects_by_kind ON objects (kind DESC, name_key);
    CREATE INDEX objects_by_parent ON objects (parent, name_key);
    CREATE TABLE properties (
        object INTEGER NOT NULL, name TEXT NOT NULL, comparable, data BLOB NOT NULL,
        stamp INTEGER NOT NULL DEFAULT 0,
        PRIMARY KEY (object, name)) WITHOUT ROWID;
    CREATE TABLE stamps (
        object INTEGER NOT NULL, name TEXT NOT NULL, stamp INTEGER NOT NULL,
        PRIMARY KEY (object, name)) WITHOUT ROWID;
    CREATE TABLE clock (stamp INTEGER NOT NULL);
    INSERT INTO clock VALUES (0);
    CREATE TABLE grants (
        object INTEGER NOT NULL, access INTEGER NOT NULL, principal INTEGER NOT NULL,
        PRIMARY KEY (object, access, principal)) WITHOUT ROWID;
    CREATE INDEX grants_by_principal ON grants (principal, access);
    CREATE TABLE passwords (object INTEGER PRIMARY KEY, hash TEXT NOT NULL);
    CREATE TABLE id_counter (next INTEGER NOT NULL);
    INSERT INTO id_counter VALUES (10000000);
    CREATE TABLE form_keys (key TEXT PRIMARY KEY, stamp INTEGER NOT NULL, made TEXT NOT NULL) WITHOUT ROWID;
)";

// A folder's objects of a few kinds, such as the folders among many publications, are found without a pass over the
// others.
constexpr char BY_PARENT_AND_KIND[] = R"(
    CREATE INDEX objects_by_parent_and_kind ON objects (parent, kind, name_key);
)";

// A search for a part of a name walks the names that hold its rarest trigram in the order of listings, so that a page
// of matches costs what it shows, however many names match. The triggers keep the table as the names are written.
constexpr char NAME_TRIGRAMS[] = R"(
    CREATE TABLE name_trigrams (
        trigram INTEGER NOT NULL, name_key BLOB NOT NULL, object INTEGER NOT NULL,
        PRIMARY KEY (trigram, name_key, object)) WITHOUT ROWID;
    CREATE TRIGGER name_trigrams_replaced BEFORE INSERT ON objects
    WHEN (SELECT name_key FROM objects WHERE id = new.id) IS NOT new.name_key BEGIN
        DELETE FROM name_trigrams WHERE object = new.id
            AND name_key = (SELECT name_key FROM objects WHERE id = new.id)
            AND trigram IN (SELECT value FROM json_each(trigrams_of((SELECT name_key FROM objects WHERE id = new.id))));
    END;
    CREATE TRIGGER name_trigrams_inserted AFTER INSERT ON objects BEGIN
        INSERT OR IGNORE INTO name_trigrams SELECT value, new.name_key, new.id FROM json_each(trigrams_of(new.name_key));
    END;
    CREATE TRIGGER name_trigrams_renamed AFTER UPDATE OF name_key ON objects BEGIN
        DELETE FROM name_trigrams WHERE object = old.id AND name_key = old.name_key
            AND trigram IN (SELECT value FROM json_each(trigrams_of(old.name_key)));
        INSERT OR IGNORE INTO name_trigrams SELECT value, new.name_key, new.id FROM json_each(trigrams_of(new.name_key));
    END;
    CREATE TRIGGER name_trigrams_deleted AFTER DELETE ON objects BEGIN
        DELETE FROM name_trigrams WHERE object = old.id AND name_key = old.name_key
            AND trigram IN (SELECT value FROM json_each(trigrams_of(old.name_key)));
    END;
)";

/// A store of the first version has no stamps yet. What it holds counts as written before any page was shown.
constexpr LONG FIRST_SCHEMA_VERSION = 1;
constexpr char ADD_STAMPS[] = R"(
    BEGIN IMMEDIATE;
    ALTER TABLE objects ADD COLUMN stamp INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE properties ADD COLUMN stamp INTEGER NOT NULL DEFAULT 0;
    CREATE TABLE stamps (
        object INTEGER NOT NULL, name TEXT NOT NULL, stamp INTEGER NOT NULL,
        PRIMARY KEY (object, name)) WITHOUT ROWID;
    CREATE TABLE clock (stamp INTEGER NOT NULL);
    INSERT INTO clock VALUES (0);
    PRAGMA user_version = 2;
    COMMIT;
)";
/// A store of the third version keeps no keys of the forms that have acted.
constexpr LONG THIRD_SCHEMA_VERSION = 3;
constexpr char ADD_FORM_KEYS[] = R"(
    BEGIN IMMEDIATE;
    CREATE TABLE IF NOT EXISTS form_keys (key TEXT PRIMARY KEY, stamp INTEGER NOT NULL, made TEXT NOT NULL) WITHOUT ROWID;
    PRAGMA user_version = 4;
    COMMIT;
)";

/// A store of the second version has no trigrams of its names yet, nor the index by parent and kind.
constexpr LONG SECOND_SCHEMA_VERSION = 2;
constexpr char FILL_NAME_TRIGRAMS[] = R"(
    INSERT OR IGNORE INTO name_trigrams
        SELECT j.value, o.name_key, o.id FROM objects o, json_each(trigrams_of(o.name_key)) j;
    PRAGMA user_version = 3;
    COMMIT;
)";

struct PlatformObject {
    LONG id;
    std::wstring_view kind;
    LONG parent;
    std::wstring_view name;
};

constexpr PlatformObject PLATFORM_OBJECTS[] = {
    {SEC_ID_ADMINISTRATOR, KIND_USER, SEC_ID_USERS_FOLDER, L"Administrator"},
    {SEC_ID_ADMINISTRATORS, KIND_USER_GROUP, SEC_ID_USER_GROUPS_FOLDER, L"Administrators"},
    {SEC_ID_SERVERS_FOLDER, KIND_SYSTEM_FOLDER, NO_PARENT, L"Servers"},
    {SEC_ID_SERVER_GROUPS_FOLDER, KIND_SYSTEM_FOLDER, NO_PARENT, L"Server Groups"},
    {SEC_ID_USER_FOLDERS, KIND_FOLDER, NO_PARENT, L"User Folders"},
    {SEC_ID_USERS_FOLDER, KIND_SYSTEM_FOLDER, NO_PARENT, L"Users"},
    {SEC_ID_USER_GROUPS_FOLDER, KIND_SYSTEM_FOLDER, NO_PARENT, L"User Groups"},
    {SEC_ID_EVENTS_FOLDER, KIND_SYSTEM_FOLDER, NO_PARENT, L"Events"},
    {SEC_ID_CALENDARS_FOLDER, KIND_SYSTEM_FOLDER, NO_PARENT, L"Calendars"},
    {SEC_ID_ROOT_FOLDER, KIND_FOLDER, NO_PARENT, L"Root Folder"},
    {SEC_ID_PLUGINS_FOLDER, KIND_SYSTEM_FOLDER, NO_PARENT, L"Plug-ins"},
    {SEC_ID_DESTINATION_PLUGINS_FOLDER, KIND_SYSTEM_FOLDER, NO_PARENT, L"Destination Plug-ins"},
    {SEC_ID_CORPORATE_CATEGORIES, KIND_CATEGORY, NO_PARENT, L"Categories"},
    {SEC_ID_PERSONAL_CATEGORIES, KIND_PERSONAL_CATEGORY, NO_PARENT, L"Personal Categories"},
    {SEC_ID_INBOXES_FOLDER, KIND_SYSTEM_FOLDER, NO_PARENT, L"Inbox Folders"},
    {SEC_ID_PLUGIN_SETTINGS_FOLDER, KIND_SYSTEM_FOLDER, NO_PARENT, L"Plug-in Settings"},
    {SEC_ID_PROFILES_FOLDER, KIND_SYSTEM_FOLDER, NO_PARENT, L"Profiles"},
    {SEC_ID_UNIVERSES_FOLDER, KIND_APPLICATION_FOLDER, SEC_ID_APPLICATIONS_FOLDER, L"Universes"},
    {SEC_ID_CONNECTIONS_FOLDER, KIND_APPLICATION_FOLDER, SEC_ID_APPLICATIONS_FOLDER, L"Connections"},
    {SEC_ID_APPLICATIONS_FOLDER, KIND_APPLICATION_FOLDER, NO_PARENT, L"Applications"},
    {291, PROGID_DISK_W, SEC_ID_DESTINATION_PLUGINS_FOLDER, PROGID_DISK_W},
    {292, PROGID_FTP_W, SEC_ID_DESTINATION_PLUGINS_FOLDER, PROGID_FTP_W},
    {293, PROGID_SMTP_W, SEC_ID_DESTINATION_PLUGINS_FOLDER, PROGID_SMTP_W},
    {294, PROGID_MANAGED_W, SEC_ID_DESTINATION_PLUGINS_FOLDER, PROGID_MANAGED_W},
};

/// A new, empty file that only its owner can read, removed again at the end.
class DraftFile {
public:
    explicit DraftFile(const std::filesystem::path& target) : m_name(target.string() + ".new-XXXXXX")
    {
        const int descriptor = mkostemp(m_name.data(), O_CLOEXEC);
        if (descriptor < 0)
            throw std::filesystem::filesystem_error("cannot create", target, {errno, std::generic_category()});
        close(descriptor);
    }
    DraftFile(const DraftFile&) = delete;
    DraftFile& operator=(const DraftFile&) = delete;
    ~DraftFile() { unlink(m_name.c_str()); }

    const std::string& Name() const noexcept { return m_name; }

private:
    std::string m_name;
};

void Populate(Database database)
{
    database.ExecuteScript("BEGIN; PRAGMA application_id = " + std::to_string(APPLICATION_ID) +
                           "; PRAGMA user_version = " + std::to_string(SCHEMA_VERSION) + ";" + TABLES +
                           BY_PARENT_AND_KIND + NAME_TRIGRAMS);
    constexpr wchar_t linkTable[] = LR"(
        CREATE TABLE @ (
            parent INTEGER NOT NULL, child INTEGER NOT NULL, value TEXT NOT NULL,
            PRIMARY KEY (child, parent)) WITHOUT ROWID;
        CREATE INDEX @_by_parent ON @ (parent))";
    for (const LinkTable* table : AllLinkTables())
        database.ExecuteScript(ToUtf8(ReplaceAll(linkTable, L"@", FromUtf8(table->name))));

    for (const PlatformObject& object : PLATFORM_OBJECTS) {
        database.Execute("INSERT INTO objects VALUES (?, ?, ?, ?, 0, unixepoch(), ?, ?, 0)", object.id,
                         ToUtf8(FindKind(object.kind)->name), object.parent, SEC_ID_ADMINISTRATOR, ToUtf8(object.name),
                         SortKey(object.name));
    }
    database.Execute("INSERT INTO memberships VALUES (?, ?, '')", SEC_ID_ADMINISTRATORS, SEC_ID_ADMINISTRATOR);
    database.ExecuteScript("COMMIT; PRAGMA journal_mode = WAL");
}

} // namespace

void CreateStore(const std::filesystem::path& file)
{
    const DraftFile draft(file);
    Populate(Database(draft.Name()));
    if (renameat2(AT_FDCWD, draft.Name().c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) == 0 || errno == EEXIST)
        return;
    // Not every file system can rename without replacing.
    std::filesystem::create_hard_link(draft.Name(), file);
}

void CheckStore(Database& database, std::uintmax_t fileSize)
{
    if (database.Select("PRAGMA application_id").Column() != Ids{APPLICATION_ID})
        ThrowDamagedStore(L"the file is not a repository");
    if (database.Select("PRAGMA user_version").Column() == Ids{FIRST_SCHEMA_VERSION})
        database.ExecuteScript(ADD_STAMPS);
    if (database.Select("PRAGMA user_version").Column() == Ids{SECOND_SCHEMA_VERSION})
        database.ExecuteScript(std::string("BEGIN IMMEDIATE;") + BY_PARENT_AND_KIND + NAME_TRIGRAMS +
                               FILL_NAME_TRIGRAMS);
    if (database.Select("PRAGMA user_version").Column() == Ids{THIRD_SCHEMA_VERSION})
        database.ExecuteScript(ADD_FORM_KEYS);
    if (database.Select("PRAGMA user_version").Column() != Ids{SCHEMA_VERSION})
        throw ComError(E_FAIL, L"The store was made by another version of this program.");
    if (database.Select("SELECT id FROM objects WHERE id = ?", SEC_ID_ROOT_FOLDER).Column().empty())
        ThrowDamagedStore(L"the root folder is missing");
    if (fileSize > LARGEST_CHECKED_FILE)
        return;
    if (Statement check = database.Select("PRAGMA quick_check(1)"); !check.Step() || check.Bytes(0) != "ok")
        ThrowDamagedStore(L"its integrity check fails");
}

} // namespace repository
