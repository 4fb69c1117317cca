/*
 * Checks the import of objects from JSON through TestPlatform, which starts from the objects in
 * STORED and takes more with Import. The first tests feed it files with faults and platform calls
 * that fail, and compare the list of stored IDs before and after, since a refused import must
 * change nothing. The others read imported objects back through the platform's own interfaces, to
 * see that references, defaults and copies arrived. The last one imports a very long chain of
 * groups.
 */
#include "host/Import.h"

#include "api/Directory.h"
#include "api/Scheduling.h"
#include "support/Probes.h"
#include "support/TestPlatform.h"
#include "vklib/Strings.h"

#include <gmock/gmock.h>

namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// The cases below lean on these IDs: 1100 is a group, 1200 a user, 1300 a folder, 1400 and 1401
// documents, 1900 a publication and 1950 an instance of it. Changing an ID or a kind here changes
// which fault a case meets, so a case could fail for another reason than the one it names. New
// objects use IDs from 2000 up, which are free.
constexpr char STORED[] = R"({
    "profiles": [{"id": 1000, "name": "Region"}],
    "groups": [{"id": 1100, "name": "Sales"}],
    "users": [{"id": 1200, "name": "Ingrid"}],
    "folders": [{"id": 1300, "name": "Reports"}],
    "documents": [{"id": 1400, "name": "Weekly"}, {"id": 1401, "name": "Monthly"}],
    "categories": [{"id": 1500, "name": "Mine", "parent": 47}],
    "publications": [{"id": 1900, "name": "By region", "documents": [1400], "principals": [1100],
                      "categories": [1500]}],
    "instances": [{"id": 1950, "name": "By region", "parent": 1900}]
})";

// Lists the IDs in both tables, so an object left behind by a failed import shows up as a
// difference. It compares IDs only, not properties.
constexpr wchar_t EVERYTHING[] = L"SELECT PX_ID FROM DX_INFOOBJECTS, DX_SYSTEMOBJECTS";

template <class Object, class Getter>
std::vector<LONG> IdsOf(const Object& object, Getter getter)
{
    // Throws when the getter fails and also when the items cannot be read, so an error is not
    // mistaken for an empty list.
    return GetItems(Get(object, getter).OrThrow()).OrThrow();
}

std::wstring TextOf(ISInfoObject* object, std::wstring_view property)
{
    // A property that cannot be read throws in OrThrow, and one that has no text form throws in
    // value().
    return AsText(GetProperty(object, property).OrThrow()).value();
}

/// Bags inside each other, so many deep.
std::string Nested(std::size_t depth)
{
    // Nested(2) gives {"A": {"A": 1}}. The loop builds the text, so the depth costs no recursion
    // here.
    std::string bags;
    for (std::size_t i = 0; i < depth; ++i)
        bags += R"({"A": )";
    return bags + "1" + std::string(depth, '}');
}

// Each file has a fault that the message must name by its place, such as users[0] "a" (ID 2000),
// so that whoever wrote the file can find it. Where a file has two faulty entries, the expected
// text fixes which one is named: with two documents of a wrong kind it is documents[0].
TEST(Import, NamesTheFaultAndChangesNothing)
{
    const std::pair<std::string, const char*> cases[] = {
        {R"({"users": [{"id": 2000, "password": "secret)", "The file is not valid JSON: parse error at line 1"},
        {std::string(100'000, '[') + std::string(100'000, ']'),
         "[0][0][0] must not nest arrays and objects deeper than 64 levels."},
        {"[]", "The file: must be an object."},
        {R"({"publications": [{"id": 2000, "name": "a", "stored": {"version": 900, "properties": )" + Nested(15'000) +
             "}}]}",
         "The file: publications[0].stored.properties.A.A.A"},
        {R"({"users": [{"id": 2000, "id": 2001, "name": "a"}]})", R"(The file: users[0] names the key "id" twice.)"},
        {R"({"documents": [{"id": 2000, "name": "a", "description": ")" + std::string(50'001, 'x') + R"("}]})",
         "documents[0].description must be at most 50000 characters long"},
        {R"({"user": []})", R"(The file: has the unknown key "user".)"},
        {R"({"users": {}})", "The file: users must be an array."},
        {R"({"users": [7]})", R"(users[0]: must be an object with the key "id".)"},
        {R"({"users": [{"id": 2000}]})", R"(users[0] (ID 2000): lacks the key "name".)"},
        {R"({"users": [{"id": 2000, "name": " "}]})", "name must not be empty"},
        {R"({"users": [{"id": 2000, "name": "a\u0000"}]})", "name must not hold a NUL"},
        {R"({"users": [{"id": 2000, "name": "a\nb", "group": []}]})",
         R"("a\nb" (ID 2000): has the unknown key "group")"},
        {R"({"users": [{"id": "2000", "name": "a"}]})", "id must be a whole number"},
        // The console's rules for what a user types.
        {R"({"folders": [{"id": 2000, "name": "a\u000bb"}]})",
         R"(folders[0] "a\u000bb" (ID 2000): name must not hold a control character other than a tab.)"},
        {R"({"folders": [{"id": 2000, "name": "a\nb"}]})", "name must not hold a control character"},
        {R"({"folders": [{"id": 2000, "name": ")" + std::string(1001, 'x') + R"("}]})",
         "name must be at most 1000 characters long"},
        {R"({"users": [{"id": 2000, "name": ")" + std::string(501, 'x') + R"("}]})",
         "name must be at most 500 characters long"},
        {R"({"documents": [{"id": 2000, "name": "a", "description": "\u0085"}]})",
         "description must not hold a control character other than a tab or a line end"},
        {R"({"users": [{"id": 2000, "name": "a", "values": {"1000": "\u007f"}}]})",
         R"(values["1000"] must not hold a control character)"},
        {R"({"publications": [{"id": 2000, "name": "a", "targets": [{"profile": 1000, "variable": ")" +
             std::string(1001, 'v') + R"("}]}]})",
         "targets[0].variable must be at most 1000 characters long"},
        {R"({"instances": [{"id": 2000, "name": "a", "parent": 1900, "error": "\u0000"}]})", "error must not hold"},
        {R"({"users": [{"id": 4294969296, "name": "a"}]})", "id must be a whole number"},
        {R"({"users": [{"id": 999, "name": "a"}]})", R"(users[0] "a" (ID 999): IDs below 1000 are reserved)"},
        {R"({"users": [{"id": 2000, "name": "a"}], "events": [{"id": 2000, "name": "b"}]})",
         R"(events[0] "b" (ID 2000): the ID is a duplicate of users[0] "a")"},
        {R"({"users": [{"id": 1300, "name": "a"}]})", "(ID 1300): the ID is stored already"},
        {R"({"users": [{"id": 2000, "name": "Åse"}, {"id": 2001, "name": "åSE"}]})", "the name is a duplicate"},
        {R"({"users": [{"id": 2000, "name": "ADMINISTRATOR"}]})", "a user of that name is stored already"},
        {R"({"users": [{"id": 2000, "name": "a", "groups": [1100, 1199]}]})",
         "groups[1] refers to 1199, which does not exist"},
        {R"({"users": [{"id": 2000, "name": "a", "groups": [1200]}]})", "refers to 1200, which is not a group"},
        {R"({"users": [{"id": 2000, "name": "a", "values": {"1100": "x"}}]})", "which is not a profile"},
        {R"({"users": [{"id": 2000, "name": "a", "values": {"Region": "x"}}]})", R"(values["Region"] must be)"},
        {R"({"users": [{"id": 2000, "name": "a", "values": {"1000": 5}}]})", "must be a text"},
        {R"({"users": [{"id": 2000, "name": "a", "settings": {"px_id": 2}}]})", "the platform's own names"},
        {R"({"users": [{"id": 2000, "name": "a", "settings": {"a\u0001": 2}}]})",
         R"(settings["a\u0001"] must not hold a control character other than a tab.)"},
        {R"({"groups": [{"id": 2000, "name": "a", "groups": [2000]}]})", "is in a cycle"},
        {R"({"groups": [{"id": 2000, "name": "a", "groups": [2001]}, {"id": 2001, "name": "b", "groups": [2002]},
                        {"id": 2002, "name": "c", "groups": [2001, 1100]}]})",
         R"(groups[1] "b" (ID 2001): is in a cycle with groups[2] "c")"},
        {R"({"folders": [{"id": 2000, "name": "a", "parent": 2001}, {"id": 2001, "name": "b", "parent": 2000}]})",
         "is in a cycle"},
        {R"({"folders": [{"id": 2000, "name": "a", "parent": 45}]})", "which is not a folder"},
        {R"({"folders": [{"id": 2000, "name": "a", "kind": "User"}]})", R"(kind must be one of "Folder", )"},
        {R"({"publications": [{"id": 2000, "name": "a", "documents": [2001]}],
             "documents": [{"id": 2001, "name": "b", "kind": 7}, {"id": 2002, "name": "c", "kind": "Nonsense"}]})",
         R"(documents[0] "b" (ID 2001): kind must be one of "Shortcut", "FullClient", "Report", "Program", "Pelm".)"},
        {R"({"calendars": [{"id": 2000, "name": "a", "rules": [{"months": [3]}]}]})", "rules[0].months must hold"},
        {R"({"events": [{"id": 2000, "name": "a", "outcome": "failure"}]})", "only a schedule event"},
        {R"({"publications": [{"id": 2000, "name": "a", "documents": [1400, 1401]}]})", "more than one document"},
        {R"({"publications": [{"id": 2000, "name": "a", "resolution": 2}]})", "resolution must be"},
        {R"({"publications": [{"id": 2000, "name": "a", "targets": [{"variable": "x"}]}]})",
         R"(targets[0] lacks the key "profile")"},
        {R"({"publications": [{"id": 2000, "name": "a", "stored": {"version": 1150, "properties": {}}}]})",
         "stored.version must be"},
        {R"({"publications": [{"id": 2000, "name": "a", "stored": {"properties": {}}}]})",
         R"(stored lacks the key "version")"},
        {R"({"publications": [{"id": 2000, "name": "a", "stored": {"version": 900, "properties": {"PX_A": [1]}}}]})",
         R"(stored.properties["PX_A"] must be)"},
        {R"({"publications": [{"id": 2000, "name": "a", "stored": {"version": 900,
             "properties": {"PX_SCHEDULEINFO": {"a\u0001": 1}}}}]})",
         R"(stored.properties["PX_SCHEDULEINFO"]["a\u0001"] must not hold a control character)"},
        {R"({"instances": [{"id": 2000, "name": "a", "parent": 1950}]})", "which is not a publication"},
        {R"({"instances": [{"id": 2000, "name": "a", "parent": 1900, "end": "2026-02-30 06:00"}]})",
         "end must be a time"},
        {R"({"users": [{"id": 2000, "name": "a"}], "rights": [{"principal": 2000, "object": 7777, "rights": [3]}]})",
         "rights[0].object refers to 7777, which does not exist"},
    };
    // One platform serves all cases, so anything a case stored would stay for those after it and
    // show in the comparison at the end.
    TestPlatform platform(STORED);
    const std::vector<LONG> before = platform.Find(EVERYTHING);
    for (const auto& [file, expected] : cases) {
        // This text stays when an import is taken by mistake, and the check below then fails with
        // a clear answer.
        std::string line = "no error";
        try {
            platform.Import(file);
        } catch (const ComError& error) {
            line = ToUtf8(error.Description());
        }
        // The message must stay on one line, though some names hold a line feed. It must not
        // repeat "secret" either, the password in the first case, whose file breaks off in the
        // middle of it.
        EXPECT_THAT(line, AllOf(HasSubstr(expected), Not(HasSubstr("\n")), Not(HasSubstr("secret"))));
    }
    EXPECT_EQ(platform.Find(EVERYTHING), before);
}

TEST(Import, AFailingPlatformCallStoresAllOrNothing)
{
    TestPlatform platform(STORED);
    const std::vector<LONG> before = platform.Find(EVERYTHING);
    // Runs the same import with its Nth platform call failing. The failure ends with this lambda,
    // so the checks after it use a platform that works. CatchAll turns a thrown error into an
    // HRESULT, which the loop tests.
    const auto attempt = [&](int failingCall) {
        const FailNthCall failure(failingCall);
        return CatchAll([&] {
            platform.Import(R"({"users": [{"id": 2200, "name": "Mikkel", "groups": [1100]}],
                                "publications": [{"id": 2900, "name": "Stock", "principals": [2200]}],
                                "rights": [{"principal": 2200, "object": 1300, "rights": [3]}]})");
        });
    };
    int call = 1;
    // Goes on to the next call until an import succeeds, which happens once the failing call lies
    // beyond those the import makes, or its failure does no harm. In both cases everything must be
    // there afterwards.
    for (; FAILED(attempt(call)); ++call) {
        // The store must be unchanged after each failure. The next attempt depends on it too, for
        // it imports the same IDs again and would be refused if one were already stored.
        ASSERT_EQ(platform.Find(EVERYTHING), before) << "call " << call;
        // A bound that ends the loop if the import fails for a reason of its own and would never
        // succeed.
        ASSERT_LT(call, 1000);
    }
    // The three parts of the import are checked together: the publication has its principal, and
    // user 2200 can open folder 1300 through the imported right.
    EXPECT_THAT(IdsOf(platform.OpenPublication(2900), &ISPublication::get_Principals), ElementsAre(2200)) << call;
    EXPECT_TRUE(platform.Open(1300, 2200)) << call;
}

TEST(Import, EntriesReferToLaterAndToStoredObjects)
{
    TestPlatform platform(STORED);
    // The entries name others that come later in the file: the publication its owner, folder,
    // groups and categories, and folder 2300 its parent 2301. They also name stored ones, such as
    // group 1100 and folder 1300. An import that resolved IDs while reading from top to bottom
    // would fail here.
    platform.Import(R"({
        "publications": [{"id": 2900, "name": "Stock", "description": "Weekly\r\n\tby area", "owner": 2200, "parent": 2300,
                          "resolution": 1, "format": "XLS", "documents": [1401], "profiles": [1000],
                          "principals": [2100, 1200], "excluded": [2200], "categories": [2500, 2501],
                          "targets": [{"profile": 1000, "document": 1401, "variable": "Area"}]}],
        "users": [{"id": 2200, "name": "Mikkel", "password": "ski wax", "groups": [2100, 12],
                   "settings": {"GTZ_ADMIN_OBJSPERPAGE": 25}}],
        "groups": [{"id": 2100, "name": "North", "groups": [2101]}, {"id": 2101, "name": "All", "groups": [1100]}],
        "folders": [{"id": 2300, "name": "Inner", "parent": 2301}, {"id": 2301, "name": "Outer", "parent": 1300}],
        "categories": [{"id": 2500, "name": "Ours"}, {"id": 2501, "name": "Later", "parent": 1500}],
        "rights": [{"principal": 1200, "object": 1300, "rights": [3]}]
    })");
    // Everything below is read after a reopening, so it must have been written to the store and
    // not just held by the objects the import used.
    platform.Reopen();

    // Opened as user 1200, who is a principal of the publication.
    const auto publication = platform.OpenPublication(2900, 1200);
    EXPECT_EQ(TextOf(publication, WP_PX_DESCRIPTION_W), L"Weekly\r\n\tby area");
    EXPECT_EQ(TextOf(publication, WP_PX_OWNER_W), L"Mikkel");
    // The file gives resolution as a number and format as a name, and both must arrive as the
    // platform's own values.
    EXPECT_EQ(Get(publication, &ISPublication::get_ProfileResolutionType).OrThrow(), qvWalkMerge);
    EXPECT_EQ(Get(publication, &ISPublication::get_OutputFormat).OrThrow(), qvOutputFormatXLS);
    EXPECT_THAT(IdsOf(publication, &ISPublication::get_Documents), ElementsAre(1401));
    EXPECT_THAT(IdsOf(publication, &ISPublication::get_Principals), testing::UnorderedElementsAre(2100, 1200));
    EXPECT_THAT(IdsOf(publication, &ISPublication::get_ExcludedPrincipals), ElementsAre(2200));
    // Categories go into one list in the file and are sorted by where they belong: 2500 has no
    // parent given and is a corporate one, while 2501 lies under the stored 1500 and is a personal
    // one. The personal list is read with the default user, not with 1200.
    EXPECT_THAT(IdsOf(publication, &ISPublication::get_CorporateCategories), ElementsAre(2500));
    EXPECT_THAT(IdsOf(platform.OpenPublication(2900), &ISPublication::get_PersonalCategories), ElementsAre(2501));
    // Positions count from 1, so this is the single target.
    const auto target = GetItemAt(Get(publication, &ISPublication::get_ProfileTargets).OrThrow(), 1).OrThrow();
    EXPECT_EQ(Get(target, &ISPublicationProfileTarget::get_Variable).OrThrow(), L"Area");
    // The publication must accept the processing information of its document 1401, which shows
    // that the two fit together.
    EXPECT_EQ(publication->RefreshProcessingInfo(Get(platform.Open(1401), &ISInfoObject::get_ProcessingInfo).OrThrow()),
              S_OK);

    // User 2200 is directly in 12 and 2100. Group 2100 lies in 2101, and that in the stored 1100,
    // so the last two are reached through the new groups.
    EXPECT_THAT(platform.Find(LR"(SELECT PX_ID FROM DX_SYSTEMOBJECTS
                                  WHERE ANCESTORS("PX_NAME='UserGroup-User'", "PX_ID=2200"))"),
                ElementsAre(12, 1100, 2100, 2101));
    // Logging on with the password from the file shows that it was set for the user, and the
    // session then gives the user's settings.
    const auto session = Get(platform.Repository().SessionManager(), &ISSessionManager::Logon, CComBSTR(L"Mikkel"),
                             CComBSTR(L"ski wax"));
    // The setting was the number 25 in the file and is read as text.
    EXPECT_EQ(Then(Then(session, &ISLogonSession::get_UserInfo), &ISLogonUserInfo::get_NamedValue,
                   CComBSTR(L"GTZ_ADMIN_OBJSPERPAGE"))
                  .OrThrow(),
              L"25");
}

TEST(Import, AnInstanceIsACopyOfItsPublication)
{
    TestPlatform platform(STORED);
    // The entries name a parent but no principals, categories or documents, so whatever an
    // instance has of these comes from publication 1900.
    platform.Import(R"({"instances": [
        {"id": 2000, "name": "Run", "parent": 1900, "status": "failure", "start": "2026-03-02 06:00", "error": "Oh no"},
        {"id": 2001, "name": "Run", "parent": 1900, "status": "success", "file": "lvq://Output/run.pdf"},
        {"id": 2002, "name": "Run", "parent": 1900, "status": "paused", "recurring": true}]})");
    const auto schedule = [&](LONG id) { return Get(platform.Open(id), &ISInfoObject::get_SchedulingInfo); };

    // The list includes 1950 from STORED: instances imported earlier and now are found in the same
    // way.
    EXPECT_THAT(platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_PARENTID = 1900 AND PX_INSTANCE = 1"),
                ElementsAre(1950, 2000, 2001, 2002));
    // Group 1100 is the principal of 1900 and must have been copied to the instance, for the
    // stored one as for the new one.
    for (const LONG id : {1950, 2000})
        EXPECT_THAT(IdsOf(platform.OpenPublication(id), &ISPublication::get_Principals), ElementsAre(1100)) << id;
    // The categories are the exception to the copying: 1500 lists publication 1900 and none of its
    // four instances.
    EXPECT_THAT(
        IdsOf(InterfaceOf<ISPersonalCategoryObject>(platform.Open(1500)), &ISPersonalCategoryObject::get_Documents),
        ElementsAre(1900));
    EXPECT_EQ(Then(schedule(2000), &ISScheduleSettings::get_ErrorMessage).OrThrow(), L"Oh no");
    // The file gives hours and minutes, and the platform answers with seconds added.
    EXPECT_EQ(TextOf(platform.Open(2000), WP_PX_STARTTIME_W), L"2026-03-02 06:00:00");
    const auto file = GetItemAt(Get(platform.Open(2001), &ISInfoObject::get_Files).OrThrow(), 1);
    EXPECT_EQ(Then(file, &ISFile::get_Name).OrThrow(), L"lvq://Output/run.pdf");
    EXPECT_EQ(Then(schedule(2002), &ISScheduleSettings::get_Status).OrThrow(), qvStatusPaused);
    // The entry says just "recurring": true, and that becomes a daily schedule. Being paused is
    // kept apart, in the status.
    EXPECT_EQ(Then(schedule(2002), &ISScheduleSettings::get_Type).OrThrow(), qvScheduleTypeDaily);
}

TEST(Import, TakesAChainOfTenThousandGroups)
{
    std::string groups = R"({"id": 20000, "name": "Top"})";
    // Group 10,000 lies in 10,001, and so on up to 19,999, which lies in 20,000. Each link names
    // the next entry in the file, so finding cycles or the order of storing by recursion would go
    // 10,000 calls deep.
    for (LONG id = 10'000; id < 20'000; ++id)
        groups +=
            R"(, {"name": "Link", "id": )" + std::to_string(id) + R"(, "groups": [)" + std::to_string(id + 1) + "]}";
    const TestPlatform platform(R"({"groups": [)" + groups + "]}");

    // The last link is checked, whose parent is the top group at the head of the file.
    EXPECT_THAT(IdsOf(InterfaceOf<ISUserGroupObject>(platform.Open(19'999)), &ISUserGroupObject::get_ParentGroups),
                ElementsAre(20'000));
}

} // namespace
