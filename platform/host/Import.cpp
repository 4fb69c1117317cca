/*
 * Builds the objects of an import file in one collection and stores them with a single commit, so
 * that a failure on the way leaves the repository as it was. ImportFile has checked the file
 * before anything is written, and the writers rely on that: they read values without testing their
 * types or references again. An entry is created, gets the properties common to the roles, and
 * then goes to the writer of its own role. Rights follow once the entries are written. Objects are
 * kept by ID along the way, so that an instance can copy its publication and a grant can find its
 * object.
 */
#include "host/Import.h"

#include "api/Access.h"
#include "api/Directory.h"
#include "host/Failure.h"
#include "host/ImportFile.h"
#include "host/StoredObjects.h"
#include "repository/Kinds.h"
#include "repository/Secrets.h"
#include "vklib/Strings.h"

#include <algorithm>
#include <span>

namespace host {
namespace {

using ListGetter = HRESULT (ISPublication::*)(ISObjectRelativeIDs**) noexcept;

// The keys must be spelled as in OwnKeys, which decides what a publication's entry may hold. A key
// missing from the entry adds nothing to its list.
const std::pair<const char*, ListGetter> PUBLICATION_LISTS[] = {
    {"documents", &ISPublication::get_Documents},
    {"profiles", &ISPublication::get_Profiles},
    {"principals", &ISPublication::get_Principals},
    {"excluded", &ISPublication::get_ExcludedPrincipals},
};

constexpr std::pair<const char*, const wchar_t*> INSTANCE_TIMES[] = {
    {"start", WP_PX_STARTTIME_W}, {"end", WP_PX_ENDTIME_W}, {"next", WP_PX_NEXTRUNTIME_W}};

constexpr std::pair<const char*, const wchar_t*> INSTANCE_TEXTS[] = {{"machine", WP_PX_MACHINE_USED_W},
                                                                     {"error", WP_PX_ERROR_MESSAGE_W}};

CComBSTR TextOf(const Json& text)
{
    // Taking the text by reference spares a copy, but throws for a value that is not a string, so
    // callers pass only what has been checked to be one.
    return CComBSTR(FromUtf8(text.get_ref<const std::string&>()));
}

CComVariant ValueOf(const Json& value)
{
    // The file's check lets only texts and numbers within the range of LONG reach this, so what is
    // not a string can be read as a LONG.
    return value.is_string() ? CComVariant(TextOf(value).View()) : CComVariant(value.get<LONG>());
}

/// What the word under a key stands for; without the key, what the first word does.
template <class Enum>
Enum MeaningOf(const Json& keys, const char* key, std::span<const Word> words)
{
    // The order of a table of words matters: its first row is the default.
    const std::string spelling = keys.value(key, std::string(words.front().spelling));
    // The result of the search is used untested, because WordOf has held the value to the
    // spellings of the same table.
    return static_cast<Enum>(std::ranges::find(words, spelling, &Word::spelling)->value);
}

void Put(ISPropertyCollection* bag, std::wstring_view name, const CComVariant& value)
{
    ThrowIfFailed(bag->Add(CComBSTR(name), value, qvPropFlagNone, nullptr));
}

/// Gives the bag a PX_FILES with one file, and answers that.
CComPtr<ISPropertyCollection> PutOneFile(ISPropertyCollection* bag)
{
    // The property is added without a value but flagged as a bag, and it is the collection inside
    // it that gets filled and returned.
    auto files = Then(Get(bag, &ISPropertyCollection::Add, CComBSTR(WP_PX_FILES_W), CComVariant(), qvPropFlagBag),
                      &ISPropertyItem::get_Properties)
                     .OrThrow();
    Put(files, WP_PX_NUM_FILES_W, CComVariant(1));
    return files;
}

template <class List>
void AddId(const Result<CComPtr<List>>& list, LONG id)
{
    // A failed getter has no list to add to, so its code is thrown before the value is touched.
    ThrowIfFailed(list.hr);
    // An ID that the list holds already is no failure: [5, 5] adds 5 once.
    if (const HRESULT hr = list.Value()->Add(id); hr != E_ITEM_ALREADY_PRESENT)
        ThrowIfFailed(hr);
}

template <class List>
void AddIds(const Result<CComPtr<List>>& list, const Json& ids)
{
    for (const LONG id : ids)
        AddId(list, id);
}

template <class Principal>
void WriteProfileValues(Principal* principal, const Json& keys)
{
    const auto values = Get(principal, &Principal::get_ProfileValues).OrThrow();
    // The profile's ID is a key of a JSON object and therefore text: "5012" becomes 5012. The
    // conversion can rely on a number, since the check has already looked the profile up by it.
    for (const auto& value : Part(keys, "values").items())
        ThrowIfFailed(values->Add(std::stoi(value.key()), TextOf(value.value())));
}

void WriteProfile(ISInfoObject* object, const Json& keys)
{
    const auto targets = Then(GetInterface<ISProfileObject>(object), &ISProfileObject::get_ProfileTargets).OrThrow();
    // With "targets": 3 the profile gets three entries, each with the profile's own name as the
    // variable. Without the key it gets none.
    for (LONG left = keys.value("targets", 0); left > 0; --left)
        Put(Get(targets, &ISPropertyList::Append).OrThrow(), WP_PX_VARIABLE_W, ValueOf(keys.at("name")));
}

void WriteGroup(ISInfoObject* object, const Json& keys)
{
    const auto group = GetInterface<ISUserGroupObject>(object).OrThrow();
    AddIds(Get(group, &ISUserGroupObject::get_ParentGroups), Part(keys, "groups"));
    WriteProfileValues(group.Get(), keys);
}

void WriteUser(ISInfoObject* object, const Json& keys)
{
    const auto user = GetInterface<ISUserObject>(object).OrThrow();
    AddIds(Get(user, &ISUserObject::get_Groups), Part(keys, "groups"));
    WriteProfileValues(user.Get(), keys);
    if (keys.contains("password"))
        ThrowIfFailed(user->put_NewPassword(TextOf(keys.at("password"))));
    // Settings become properties of the user under their own names. SettingName has refused names
    // that begin with PX_, so they cannot overwrite the platform's properties.
    for (const auto& setting : Part(keys, "settings").items())
        ThrowIfFailed(object->put_Property(TextOf(setting.key()), ValueOf(setting.value())));
}

void WriteDocument(ISInfoObject* object)
{
    PutOneFile(Then(Get(object, &ISInfoObject::get_ProcessingInfo), &ISProcessingSettings::get_Properties).OrThrow());
}

void WriteCalendar(ISInfoObject* object, const Json& keys)
{
    const auto rules = Then(GetInterface<ISCalendar>(object), &ISCalendar::get_Rules).OrThrow();
    for (const Json& rule : Part(keys, "rules")) {
        // A range that the rule leaves out becomes 0 and 0. The file cannot give 0 itself, as its
        // numbers start at 1, so 0 stands for no restriction given.
        const auto range = [&](const char* key) { return rule.value(key, std::array<LONG, 2>{}); };
        const auto years = range("years");
        const auto months = range("months");
        const auto days = range("days");
        // The first numbers of the three ranges go before the last ones: years [2026, 2027],
        // months [1, 6] and days [1, 15] are passed as 2026, 1, 1, 2027, 6, 15.
        ThrowIfFailed(rules->Add(years[0], months[0], days[0], years[1], months[1], days[1], rule.value("weekday", 0),
                                 rule.value("week", 0), nullptr));
    }
}

void WriteEvent(ISInfoObject* object, const Json& keys)
{
    const auto event = GetInterface<ISEventObject>(object).OrThrow();
    const auto type = MeaningOf<QvEventType>(keys, "type", EVENT_TYPES);
    ThrowIfFailed(event->put_EventType(type));
    // Only a schedule event has a trigger to carry an outcome, and ImportFile has refused an
    // outcome on the other types. A schedule event without one gets the first word of the table.
    if (type == qvEventSchedule) {
        const auto trigger = Get(event, &ISEventObject::get_ScheduleEvent).OrThrow();
        ThrowIfFailed(trigger->put_DependencyType(MeaningOf<QvDependencyType>(keys, "outcome", EVENT_OUTCOMES)));
    }
}

void WriteProfileTarget(ISPublication* publication, const Json& keys)
{
    const auto target =
        Then(Get(publication, &ISPublication::get_ProfileTargets), &ISPublicationProfileTargets::Add).OrThrow();
    // The profile is the one key that the check requires of a target; the other two are left unset
    // when the file does not give them.
    ThrowIfFailed(target->put_ProfileID(keys.at("profile")));
    if (keys.contains("document"))
        ThrowIfFailed(target->put_TargetID(keys.at("document")));
    if (keys.contains("variable"))
        ThrowIfFailed(target->put_Variable(TextOf(keys.at("variable"))));
}

/// Writes the properties over what the bag holds, merging nested bags.
void WriteStoredProperties(ISPropertyCollection* bag, const Json& properties)
{
    for (const auto& [name, value] : properties.items()) {
        const CComBSTR key(FromUtf8(name));
        if (!value.is_object()) {
            ThrowIfFailed(bag->Add(key, ValueOf(value), qvPropFlagNone, nullptr));
            continue;
        }
        // Looks for the bag before adding one, so that what it already holds survives beside the
        // new properties. Only the code for a missing item leads to a new bag; another failure
        // stays in the result and is thrown below.
        auto item = Get(bag, &ISPropertyCollection::get_Item, CComVariant(key.View()));
        if (item.hr == E_ITEM_NOT_FOUND)
            item = Get(bag, &ISPropertyCollection::Add, key, CComVariant(), qvPropFlagBag);
        WriteStoredProperties(Then(item, &ISPropertyItem::get_Properties).OrThrow(), value);
    }
}

/// Leaves the publication as an older version stored it, for the repository to upgrade when it is next read.
void WriteStoredForm(ISInfoObject* object, const Json& stored)
{
    WriteStoredProperties(Get(object, &ISInfoObject::get_Properties).OrThrow(), stored.at("properties"));
    // The check admits only versions below the present one, so the number written here always
    // marks the publication as older.
    ThrowIfFailed(
        object->put_Property(CComBSTR(repository::WP_PX_VERSION_W), CComVariant(stored.at("version").get<LONG>())));
}

void WritePublication(ISInfoObject* object, const Json& keys, const ImportFile& file)
{
    const auto publication = GetInterface<ISPublication>(object).OrThrow();
    if (keys.contains("resolution"))
        ThrowIfFailed(publication->put_ProfileResolutionType(keys.at("resolution")));
    if (keys.contains("format"))
        ThrowIfFailed(publication->put_OutputFormat(MeaningOf<QvOutputFormat>(keys, "format", OUTPUT_FORMATS)));
    // Each getter is called even if the key is absent, since Part then gives an empty array.
    for (const auto& [key, getter] : PUBLICATION_LISTS)
        AddIds(Get(publication, getter), Part(keys, key));
    for (const LONG id : Part(keys, "categories")) {
        // The two sorts of category have lists of their own, and an ID alone does not tell its
        // sort, so the file follows the category up to its root.
        const bool personal = file.IsPersonal(id);
        AddId(Get(publication,
                  personal ? &ISPublication::get_PersonalCategories : &ISPublication::get_CorporateCategories),
              id);
    }
    for (const Json& target : Part(keys, "targets"))
        WriteProfileTarget(publication, target);
    // Comes last because it writes over the properties that the calls above have set; a setter
    // called afterwards could change the old layout again.
    if (keys.contains("stored"))
        WriteStoredForm(object, keys.at("stored"));
}

void WriteInstanceSchedule(ISScheduleSettings* schedule, const Json& keys)
{
    const bool recurring = keys.value("recurring", false);
    ThrowIfFailed(schedule->put_Type(recurring ? qvScheduleTypeDaily : qvScheduleTypeOnce));
    // A recurring run is written as a daily one with an interval of one day, the only recurrence
    // that an import makes.
    if (recurring)
        ThrowIfFailed(schedule->put_IntervalDays(1));
    // The start is preferred and the next run stands in for it: an instance with only "next"
    // begins at that time. With neither key the begin date is left alone. The time can be
    // dereferenced because the check has parsed it once already.
    if (const char* begin = keys.contains("start") ? "start" : "next"; keys.contains(begin))
        ThrowIfFailed(schedule->put_BeginDate(*ParseTime(keys.at(begin))));
    ThrowIfFailed(schedule->put_RightNow(VARIANT_FALSE));

    const auto status = MeaningOf<QvScheduleStatus>(keys, "status", STATUSES);
    // A pause is stored in two places: the flag says that the schedule is paused, while the status
    // property says pending. Other statuses are written as they are, with no flags.
    const bool paused = status == qvStatusPaused;
    ThrowIfFailed(schedule->put_Flags(paused ? qvScheduleFlagPaused : 0));
    const auto bag = Get(schedule, &ISScheduleSettings::get_Properties).OrThrow();
    Put(bag, WP_PX_SCHEDULE_STATUS_W, CComVariant(LONG{paused ? qvStatusPending : status}));
    for (const auto& [key, name] : INSTANCE_TEXTS) {
        if (keys.contains(key))
            Put(bag, name, ValueOf(keys.at(key)));
    }
}

void WriteInstance(ISInfoObject* object, const Json& keys)
{
    // The publication is filed in its categories, not its runs.
    const auto publication = GetInterface<ISPublication>(object).OrThrow();
    // The instance began as a copy of the publication, which brought the categories along.
    for (const auto categories : {&ISPublication::get_CorporateCategories, &ISPublication::get_PersonalCategories})
        ThrowIfFailed(Get(publication, categories).OrThrow()->Clear());

    const auto bag = Get(object, &ISInfoObject::get_Properties).OrThrow();
    Put(bag, WP_PX_INSTANCE_W, CComVariant(true));
    Put(bag, WP_PX_RECURRING_W, CComVariant(keys.value("recurring", false)));
    for (const auto& [key, name] : INSTANCE_TIMES) {
        if (keys.contains(key))
            Put(bag, name, CComVariant::Date(*ParseTime(keys.at(key))));
    }
    // The name ends in 1 because this is the first and only file, in step with the count of 1 that
    // PutOneFile has written.
    if (keys.contains("file"))
        Put(PutOneFile(bag), Concat({WP_PX_FILE_W, L"1"}), ValueOf(keys.at("file")));
    WriteInstanceSchedule(Get(object, &ISInfoObject::get_SchedulingInfo).OrThrow(), keys);
}

/// Gathers the file's objects, and the stored objects that get rights, in one collection.
class Importer {
public:
    Importer(ISObjectRepository* store, const ImportFile& file)
        : m_store(store), m_file(file), m_batch(Get(store, &ISObjectRepository::NewCollection).OrThrow())
    {
    }

    // Hashes, entries, rights and commit must keep this order. Nothing is stored before the last
    // line, so an exception from an earlier step abandons the whole import.
    void Run()
    {
        // Each takes the time of a logon: side by side, they take a fraction of the time that they would in turn.
        std::vector<std::wstring> passwords;
        for (const Entry& entry : m_file.Entries()) {
            if (entry.role == Role::User && entry.keys->contains("password"))
                passwords.push_back(FromUtf8(entry.keys->at("password").get_ref<const std::string&>()));
        }
        // Held until the end of Run, so that it still exists while the users are written and
        // committed.
        const repository::PreparedHashes hashes(passwords);

        // The entries come in the order of Role, with instances after publications. A publication
        // in the file has therefore been written when its instance copies it; otherwise Object
        // would search the store for it in vain.
        for (const Entry& entry : m_file.Entries()) {
            try {
                Write(entry);
            } catch (const ComError& error) {
                // Keeps the code and puts the entry in front of the text, so that the line reads
                // like: publications[2] "Sales" (ID 5012): followed by the reason.
                throw ComError(error.Code(), Concat({entry.Label(), L": ", Describe(error)}));
            }
        }
        // A grant may name an object or a principal from the file, so these have to be written
        // first.
        for (const Json& grant : m_file.Rights())
            Grant(grant);
        ThrowIfFailed(m_store->Commit(m_batch));
    }

private:
    void Write(const Entry& entry)
    {
        const Json& keys = *entry.keys;
        // The map owns the object; the plain pointer is good for as long as the importer is.
        ISInfoObject* object = m_objects[entry.id] = Create(entry);
        // Sets the ID from the file, by which the other entries, the rights and the stored
        // references name this object.
        ThrowIfFailed(object->put_Property(CComBSTR(WP_PX_ID_W), CComVariant(entry.id)));
        ThrowIfFailed(object->put_Title(TextOf(keys.at("name"))));
        if (keys.contains("description"))
            ThrowIfFailed(object->put_Description(TextOf(keys.at("description"))));
        if (keys.contains("owner"))
            ThrowIfFailed(object->put_Property(CComBSTR(WP_PX_OWNERID_W), ValueOf(keys.at("owner"))));
        // Without the key, the parent stays what the creation made it. For an instance the key is
        // required and names its publication.
        if (keys.contains("parent"))
            ThrowIfFailed(object->put_ParentID(keys.at("parent")));

        switch (entry.role) {
        case Role::Profile:
            return WriteProfile(object, keys);
        case Role::Group:
            return WriteGroup(object, keys);
        case Role::User:
            return WriteUser(object, keys);
        case Role::Document:
            return WriteDocument(object);
        case Role::Calendar:
            return WriteCalendar(object, keys);
        case Role::Event:
            return WriteEvent(object, keys);
        case Role::Publication:
            return WritePublication(object, keys, m_file);
        case Role::Instance:
            return WriteInstance(object, keys);
        // Folders, categories and server groups have nothing to write beyond the properties above.
        default:
            return;
        }
    }

    CComPtr<ISInfoObject> Create(const Entry& entry)
    {
        const Json& keys = *entry.keys;
        // An instance starts as a copy of its publication, with a new identity, so it has the
        // publication's documents, profiles and recipients before its own keys are written.
        if (entry.role == Role::Instance)
            return Get(m_batch, &ISObjectCollection::Copy, Object(keys.at("parent")), qvCopyNewObject).OrThrow();
        // KindOf knows only the role and would give the corporate kind, so a category below the
        // personal root is singled out here.
        if (entry.role == Role::Category && m_file.IsPersonal(entry.id))
            return AddNewObject(m_batch, PROGID_PERSONAL_CATEGORY_W).OrThrow();
        return AddNewObject(m_batch, KindOf(entry).ProgID()).OrThrow();
    }

    void Grant(const Json& keys)
    {
        const LONG id = keys.at("object");
        // 0 in the file stands for the root folder and is translated here, as it is not looked up
        // like other IDs.
        const auto security = Get(Object(id == 0 ? SEC_ID_ROOT_FOLDER : id), &ISInfoObject::get_SecurityInfo).OrThrow();
        for (const LONG right : keys.at("rights"))
            ThrowIfFailed(security->Grant(keys.at("principal"), right));
    }

    /// An object that has been written, or a stored one, which joins the collection.
    ISInfoObject* Object(LONG id)
    {
        // The lookup makes an empty slot for an ID not met before, and the reference lets the
        // lines below fill that slot, so a stored object is fetched once however often it is
        // named.
        CComPtr<ISInfoObject>& object = m_objects[id];
        if (!object) {
            object = FindStored(m_store, id);
            // An object found in the store belongs to a collection of its own. Merging that one
            // into the batch makes the single commit store its changed rights too.
            ThrowIfFailed(m_batch->Merge(Get(object, &ISInfoObject::get_ParentInfoObjects).OrThrow()));
        }
        return object;
    }

    ISObjectRepository* m_store;
    // Only a reference: the file must outlive the importer, as it does in ImportObjects.
    const ImportFile& m_file;
    CComPtr<ISObjectCollection> m_batch;
    std::unordered_map<LONG, CComPtr<ISInfoObject>> m_objects;
};

} // namespace

void ImportObjects(const repository::Repository& repository, std::string_view json)
{
    try {
        const auto store = AdministratorsStore(repository);
        // The constructor makes all of the checks, so an importer is created only for a file that
        // has passed them.
        const ImportFile file(json, store);
        Importer(store, file).Run();
    } catch (const ComError& error) {
        // Thrown again so that an error which carried only a code leaves with words as well.
        throw ComError(error.Code(), Describe(error));
    }
}

} // namespace host
