/*
 * Imports one small set of objects for each test, queries it with SQL-like text, and compares the
 * IDs, their order and the counts that come back. Some tests state the expected IDs outright.
 * Others ask for the same rows in two wordings, one of them with a condition that changes nothing,
 * and demand equal answers. The tests named for commits repeat the comparison after each change to
 * the objects, and their changes build on one another, so their order matters. The last tests
 * cover refused queries, what a found object holds, and computed paths and owners.
 */
#include "Helpers.h"
#include "api/Directory.h"
#include "api/Scheduling.h"

#include <map>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The IDs recur as bare numbers in all the tests, so a change here shifts their expectations. The
// groups form a chain with a shortcut: 1102 lies in 1101 and also directly in 1100. Names such as
// "report" and "Report", or "Åse", are there for case and sort order, and LEVEL mixes the numbers
// 10 and 9 with the text "high".
constexpr char OBJECTS[] = R"({
    "profiles": [{"id": 1000, "name": "Region"}, {"id": 1001, "name": "Unused"}],
    "groups": [{"id": 1100, "name": "All"}, {"id": 1101, "name": "North", "groups": [1100], "values": {"1000": "N"}},
               {"id": 1102, "name": "Oslo", "groups": [1101, 1100]}, {"id": 1103, "name": "Apart"}],
    "users": [{"id": 1200, "name": "ann", "groups": [1102], "settings": {"LEVEL": 10}},
              {"id": 1201, "name": "Bob", "groups": [1100], "settings": {"LEVEL": 9}},
              {"id": 1202, "name": "Åse", "groups": [1103], "values": {"1000": "S"}, "settings": {"LEVEL": "high"}}],
    "folders": [{"id": 1300, "name": "Top"}, {"id": 1301, "name": "Inner", "parent": 1300, "owner": 1201}],
    "documents": [{"id": 1400, "name": "report", "parent": 1301}, {"id": 1401, "name": "Report", "parent": 1301},
                  {"id": 1402, "name": "100% [sure]_o'k", "parent": 1301, "description": "Odd"},
                  {"id": 1403, "name": "Report", "parent": 1301}, {"id": 1404, "name": "Zebra", "parent": 1301}],
    "categories": [{"id": 1500, "name": "Finance"}, {"id": 1501, "name": "Tax", "parent": 1500},
                   {"id": 1502, "name": "Mine", "parent": 47}],
    "publications": [{"id": 1900, "name": "News", "categories": [1501, 1502]}]
})";

// The filter is pasted in after WHERE, so it may carry an ORDER BY of its own. The IDs are
// compared in sequence; filters without an ORDER BY expect them ascending.
struct Case {
    std::wstring filter;
    IdVector expected;
};

// GoogleTest builds a new fixture for each test, so the objects one test imports, renames or
// deletes never reach another.
class QueryTest : public testing::Test {
protected:
    void Expect(const std::wstring& table, std::initializer_list<Case> cases)
    {
        for (const Case& test : cases) {
            // The message is cut to 200 characters because TakesLongListsAndChains passes filters
            // with 100,000 IDs, which would flood the output.
            EXPECT_EQ(m_platform.Find(L"SELECT PX_ID FROM " + table + L" WHERE " + test.filter), test.expected)
                << ToUtf8(test.filter.substr(0, 200));
        }
    }

    /// The number of objects in the result, and its result count.
    std::pair<LONG, LONG> Counts(const std::wstring& query)
    {
        // The first number is how many objects the collection holds, which TOP limits; the second
        // is how many matched in all. For TOP 10 over 15 matches the pair is (10, 15).
        const auto result = RunQuery(m_platform.InfoStore(), query).OrThrow();
        return {GetCount(result).Or({}), Get(result, &ISObjectCollection::get_ResultCount).Or({})};
    }

    TestPlatform m_platform{OBJECTS};
};

TEST_F(QueryTest, ComparesIdentityAndStoredProperties)
{
    // In the first case 1200 is left out because it is a system object, and 99999999999, too large
    // for 32 bits, just matches nothing. Parent 0 and parent 23 give the same rows. Equality heeds
    // case, so 'Report' misses 1400, while LIKE ignores it and '%PORT' finds all three. In a
    // pattern, brackets make a wildcard literal: [%] [[] and [_] match the signs in 1402's name,
    // and '%[_]ebra' misses Zebra.
    Expect(L"DX_INFOOBJECTS",
           {
               {L"PX_ID IN (1404, 1200, 1400, 99999999999)", {1400, 1404}},
               {L"PX_ID IN ()", {}},
               {L"PX_ID = '1400'", {1400}},
               {L"PX_PARENTID = 0", {1300, 1900}},
               {L"PX_PARENTID = 23", {1300, 1900}},
               {L"PX_PARENTID = 1301 AND PX_ID NOT IN (1400, 1401) AND NOT PX_ID >= 1404", {1402, 1403}},
               {L"PX_OWNERID = 1201 OR PX_ID = 18", {18, 1301}},
               {L"PX_OWNER = 'Bob'", {1301}},
               {L"PX_NAME = 'Report'", {1401, 1403}},
               {L"PX_NAME LIKE '%PORT'", {1400, 1401, 1403}},
               {L"PX_NAME LIKE '_ebr_'", {1404}},
               {L"PX_NAME LIKE '%[%] [[]sure][_]o''k'", {1402}},
               {L"PX_NAME LIKE '%[_]ebra'", {}},
               {L"PX_NAME = 'x'' OR 1 = 1 --'", {}},
               {L"PX_DESCRIPTION LIKE 'od%'", {1402}},
               {L"PX_PROGID = 'QuarlinVantor.Publication' AND PX_INSTANCE = 0", {1900}},
               {L"(PX_KIND = 'Folder' AND PX_NAME > 'j') OR (PX_OBTYPE = 45 AND PX_ID > 1500)", {18, 23, 1300, 1501}},
               {L"PX_ANCESTOR = 1300 AND PX_KIND != 'FullClient'", {1301}},
               {L"PX_ID = 1400 AND PX_UPDATE_TS > '2020-01-01 00:00:00.000'", {1400}},
               {L"PX_UPDATE_TS < '2020-01-01 00:00:00.500'", {}},
           });
    // LEVEL keeps numbers as numbers even against a quoted value: 10 is above '9', though as text
    // it would sort below. The text "high" ranks above both. Objects without a LEVEL, such as the
    // groups, do not appear under LEVEL != 10 either. The pattern 'å_E' needs case folding beyond
    // ASCII to find Åse.
    Expect(L"DX_SYSTEMOBJS", {
                                 {L"LEVEL > '9'", {1200, 1202}},
                                 {L"LEVEL IN (9, 'high')", {1201, 1202}},
                                 {L"LEVEL != 10", {1201, 1202}},
                                 {L"PX_NAME LIKE 'å_E'", {1202}},
                                 {L"PX_KIND < 'UserGroup' AND PX_KIND LIKE 'user%' AND PX_ID > 2", {1200, 1201, 1202}},
                                 {L"PX_PARENTID = 29 AND PX_NAME = 'QuarlinVantor.Ftp'", {292}},
                             });
    // Two tables in one query give the rows of both, and the case of a table's name does not
    // matter.
    Expect(L"DX_SYSTEMOBJECTS, dx_infoobjects", {{L"PX_ID IN (99, 1200, 1400)", {1200, 1400}}});
}

TEST_F(QueryTest, WalksRelations)
{
    // Puts the start condition in double quotes, so it may hold single-quoted texts, and even a
    // whole relation call, without further escaping.
    const auto members = [](const std::wstring& function, const std::wstring& start) {
        return function + L"(\"PX_NAME='UserGroup-User'\", \"" + start + L"\")";
    };
    // Selects the principals that hold a value for profile 1000 or 1001. Only 1101 and 1202 do,
    // both for 1000. It is quoted with single quotes, the inner ones doubled, so that members()
    // can wrap it in double quotes as a start condition.
    const std::wstring valued = L"DESCENDENTS('PX_NAME = ''Profile-Principal''', 'PX_ID IN (1000, 1001)')";
    // Children and Parents go one step, Descendents and Ancestors go all the way. From 1100 one
    // step reaches 1101, 1102 and 1201, and the full walk adds 1200 through 1102. In the last case
    // the walk starts from another relation's result: 1101 leads to 1102 and 1200, the second half
    // adds 1101 and 1202, and type 19 leaves 1200 and 1202.
    Expect(L"DX_SYSTEMOBJS",
           {
               {members(L"Descendents", L"PX_ID = 1100"), {1101, 1102, 1200, 1201}},
               {members(L"Children", L"PX_NAME = 'All'"), {1101, 1102, 1201}},
               {members(L"Ancestors", L"PX_ID = 1200"), {1100, 1101, 1102}},
               {members(L"Parents", L"PX_ID IN (1200, 1101)"), {1100, 1102}},
               {members(L"Descendents", L"PX_ID IN ()"), {}},
               {L"PX_OBTYPE = 19 AND NOT " + members(L"Descendents", L"PX_ID = 1100"), {2, 1202}},
               {L"PX_ID = 1202 OR (" + members(L"Descendents", L"PX_ID = 1100") + L" AND PX_OBTYPE = 20)",
                {1101, 1102, 1202}},
               {valued, {1101, 1202}},
               {L"(" + members(L"Descendents", valued) + L" OR " + valued + L") AND PX_OBTYPE = 19", {1200, 1202}},
           });
    // Publication 1900 is filed under 1501 and 1502. The ancestor tells them apart, as 1501 lies
    // below 45 by way of 1500 and 1502 directly below 47.
    const std::wstring filed = L"PARENTS(\"PX_NAME='Category-Document'\", \"PX_ID=1900\") AND PX_ANCESTOR=";
    Expect(L"DX_INFOOBJECTS", {{filed + L"45", {1501}}, {filed + L"47", {1502}}});

    // Closes a cycle, since 1102 is already a member of 1100 and now becomes its parent too.
    const auto top = m_platform.Open(1100);
    ASSERT_OK(Read(top, &ISUserGroupObject::get_ParentGroups)->Add(1102));
    ASSERT_OK(top->Save());
    // The walk has to end in spite of the cycle, and it returns its own start, 1102, because that
    // can be reached again through 1100.
    Expect(L"DX_SYSTEMOBJS", {{members(L"Descendents", L"PX_ID = 1102"), {1100, 1101, 1102, 1200, 1201}}});
}

TEST_F(QueryTest, OrdersTextsTotallySoThatPagesCanContinueAfterAName)
{
    // Names are ordered without regard to case first, then by case, then by ID. So both "Report"
    // rows come before "report", although 1400 is the lowest ID of the three, and 1401 comes
    // before 1403. DESC reverses the ID as well, which makes it the exact mirror. As no two rows
    // tie, a condition such as PX_NAME > 'Report' takes up the list at 1400.
    Expect(L"DX_INFOOBJECTS", {
                                  {L"PX_PARENTID = 1301 ORDER BY PX_NAME", {1402, 1401, 1403, 1400, 1404}},
                                  {L"PX_PARENTID = 1301 ORDER BY PX_NAME DESC", {1404, 1400, 1403, 1401, 1402}},
                                  {L"PX_PARENTID = 1301 AND PX_NAME > 'Report' ORDER BY PX_NAME", {1400, 1404}},
                                  {L"PX_ID IN (1300, 1400, 1500) ORDER BY PX_ID DESC", {1500, 1400, 1300}},
                              });
    // In descending order of kind UserGroup comes before User, with names ascending inside each
    // kind. By LEVEL, Bob's 9 comes before ann's 10, again as numbers.
    Expect(L"DX_SYSTEMOBJECTS",
           {
               {L"PX_ID IN (1100, 1101, 1200, 1201) ORDER BY PX_KIND DESC, PX_NAME", {1100, 1101, 1200, 1201}},
               {L"PX_ID IN (1100, 1200, 1201) ORDER BY PX_OBTYPE, LEVEL", {1201, 1200, 1100}},
           });
}

TEST_F(QueryTest, LimitsTheResultAndCountsAllMatches)
{
    // Makes 1005 users, u5000 to u6004, just over the 1000 rows that a query without TOP returns.
    // With four digits in each name, the names sort like the IDs.
    std::string users = R"({"users": [)";
    for (int id = 5000; id < 6005; ++id)
        users += (id == 5000 ? "" : ",") +
                 (R"({"name": "u)" + std::to_string(id) + R"(", "id": )" + std::to_string(id) + "}");
    m_platform.Import(users + "]}");

    const std::wstring from = L" PX_ID FROM DX_SYSTEMOBJECTS WHERE PX_KIND = 'User' AND PX_NAME LIKE 'u%'";
    // Without TOP the result stops at 1000 while the count still reports all 1005. A TOP above
    // 1000 lifts that limit.
    EXPECT_EQ(Counts(L"SELECT" + from), std::pair(1000, 1005));
    EXPECT_EQ(Counts(L"SELECT TOP 2000" + from), std::pair(1005, 1005));
    // The IDs 5990 to 6004 are 15 matches, of which TOP keeps 10. The next query bounds the same
    // rows by name.
    EXPECT_EQ(Counts(L"SELECT TOP 10" + from + L" AND (PX_ID >5989) ORDER BY PX_ID"), std::pair(10, 15));
    EXPECT_EQ(Counts(L"SELECT TOP 10" + from + L" AND PX_NAME > 'u5989' ORDER BY PX_NAME"), std::pair(10, 15));

    // An aggregate comes back as one object whose nested bag holds the number under the counted
    // property's name.
    const auto count = FirstOf(m_platform, L"SELECT COUNT(PX_ID) FROM DX_SYSTEMOBJECTS WHERE PX_ID >= 5000");
    EXPECT_EQ(GetValue(GetNestedBag(PropertiesOf(count), WP_PX_AGGREGATE_COUNT_W).Or({}), WP_PX_ID_W).Or({}).lVal,
              1005);
}

TEST_F(QueryTest, ListingsOfTheDirectoryAgreeWithTheGeneralSearch)
{
    // Names that sort as one, so that a list goes on after a row by its ID.
    m_platform.Import(R"({"groups": [{"id": 1104, "name": "north"}, {"id": 1105, "name": "North"}]})");
    // A filter with an OR keeps it in parentheses, because the loop appends an AND, which binds
    // tighter. Several filters have the shape used to go on after a row: with PX_KIND descending,
    // the rows after the group 'North' are those of a lower kind, or groups with a later name. The
    // one with PX_NAME > 'z' and < 'b' matches nothing, and both wordings must agree on that as
    // well.
    const std::wstring filters[] = {
        L"PX_KIND = 'User'",
        L"PX_KIND = 'User' AND PX_ID NOT IN (1200, 1100, 7) AND PX_ID NOT IN (2, 1200)",
        L"PX_OBTYPE = 20 AND PX_NAME > 'All' AND PX_NAME < 'Oslo' AND PX_ID NOT IN (1100, 1101)",
        L"PX_KIND = 'User' AND PX_NAME > 'z' AND PX_NAME < 'b'",
        L"PX_KIND = 'User' AND (PX_NAME < 'ann' OR PX_NAME > 'Bob')",
        L"PX_KIND LIKE 'User%' AND (PX_KIND < 'UserGroup' OR (PX_KIND = 'UserGroup' AND PX_NAME > 'North'))",
        L"(PX_KIND = 'User' OR PX_KIND = 'UserGroup') AND (PX_KIND > 'User' OR (PX_KIND = 'User' AND PX_NAME < 'Bob'))",
        L"PX_KIND = 'UserGroup' AND (PX_NAME > 'NORTH' OR (PX_NAME = 'NORTH' AND (PX_ID > 1101)))",
        // Each long text in parentheses, so that its two lines read as one text.
        (L"PX_KIND = 'UserGroup' AND PX_ID NOT IN (1105, 1102) AND (PX_NAME < 'North' OR (PX_NAME = 'North' AND (PX_ID "
         L"< 1105)))"),
        L"PX_OBTYPE = 20 AND (PX_NAME > 'North' OR (PX_NAME = 'North' AND (PX_ID > 1104))) AND PX_NAME < 'Oslo'",
        (L"(PX_KIND = 'User' OR PX_KIND = 'UserGroup') AND (PX_KIND < 'UserGroup' OR (PX_KIND = 'UserGroup' AND "
         L"(PX_NAME > 'North' OR (PX_NAME = 'North' AND PX_ID > 1101))))"),
        // Filtered by what names hold, as the searches for a principal are.
        L"PX_KIND IN ('User', 'UserGroup') AND PX_NAME LIKE '%o%'",
        L"PX_KIND = 'UserGroup' AND PX_NAME LIKE '%[n]%' AND PX_NAME LIKE 'n%' AND PX_ID NOT IN (1104)",
        L"PX_KIND IN ('User', 'UserGroup') AND PX_NAME LIKE '_%' AND PX_NAME > 'ann' AND PX_ID NOT IN (1201, 1102)",
        (L"(PX_KIND = 'User' OR PX_KIND = 'UserGroup') AND PX_NAME LIKE '%' AND (PX_NAME > 'North' OR (PX_NAME = "
         L"'North' AND PX_ID > 1104))"),
        L"PX_KIND = 'User' AND PX_NAME LIKE '%[%]%'",
        L"PX_OBTYPE IN (19, 20) AND PX_NAME LIKE '%Å%'",
    };
    for (const std::wstring& filter : filters) {
        // Every filter is run with every order, including orders that run against the direction
        // its bounds were written for.
        for (const wchar_t* order : {L"PX_NAME", L"PX_NAME DESC", L"PX_KIND DESC, PX_NAME", L"PX_KIND, PX_NAME DESC",
                                     L"PX_NAME, PX_ID", L"PX_KIND, PX_NAME DESC, PX_ID DESC"}) {
            const std::wstring head = L"SELECT TOP 3 PX_ID FROM DX_SYSTEMOBJECTS WHERE " + filter;
            const std::wstring listed = head + L" ORDER BY " + order;
            // PX_ID >= 0 holds for every object here, so it changes the wording of the query and
            // not its answer.
            const std::wstring general = head + L" AND PX_ID >= 0 ORDER BY " + order;
            EXPECT_EQ(m_platform.Find(listed), m_platform.Find(general)) << ToUtf8(listed);
            // Three rows could agree by chance, so the total number of matches is compared too.
            EXPECT_EQ(Counts(listed), Counts(general)) << ToUtf8(listed);
        }
    }
}

TEST_F(QueryTest, ListingsFollowTheCommitsThatChangeTheirRows)
{
    // A rename takes effect for queries only through Save, so each call is one commit.
    const auto rename = [this](LONG id, const wchar_t* name) {
        const auto object = m_platform.Open(id);
        ThrowIfFailed(object->put_Title(CComBSTR(name)));
        ThrowIfFailed(object->Save());
    };
    // 150 users are named by their ID modulo 7, then the ID: 5000 becomes "m2-5000". Neighbouring
    // IDs thus land in seven separate stretches of the name order, and bounds such as 'm3' cut
    // through the middle.
    std::string many = R"({"users": [)";
    for (LONG id = 5000; id < 5150; ++id)
        many += std::string(id == 5000 ? "" : ",") + R"({"id": )" + std::to_string(id) + R"(, "name": "m)" +
                std::to_string(id % 7) + "-" + std::to_string(id) + "\"}";
    many += "]}";
    // Each entry relies on the ones before it: 1203 and 1104 must be imported before they are
    // renamed or deleted, and 5003 and 5004 exist only after the large import.
    const std::function<void()> commits[] = {
        [&] { m_platform.Import(R"({"users": [{"id": 1203, "name": "Bea"}, {"id": 1204, "name": "Cid"}]})"); },
        [&] { rename(1200, L"Zed"); },
        // Into the name of another row, where the ID decides, and out again past it.
        [&] { rename(1201, L"Zed"); },
        [&] { rename(1200, L"Aaron"); },
        [&] { m_platform.Import(R"({"groups": [{"id": 1104, "name": "Oslo", "groups": [1100]}]})"); },
        [&] { rename(1104, L"North"); },
        // Out of what a filter matches.
        [&] { rename(1104, L"Nest"); },
        [&] { ThrowIfFailed(m_platform.Open(1203)->DeleteNow()); },
        [&] { ThrowIfFailed(m_platform.Open(1101)->DeleteNow()); },
        [&] { m_platform.Import(many); },
        [&] { rename(5003, L"Bob"); },
        [&] { rename(5004, L"Bold"); },
    };
    const std::wstring pages[] = {
        L"PX_KIND = 'User' ORDER BY PX_NAME",
        L"PX_KIND = 'User' ORDER BY PX_NAME DESC",
        L"PX_KIND = 'User' AND (PX_NAME > 'Bob' OR (PX_NAME = 'Bob' AND PX_ID > 1201)) ORDER BY PX_NAME, PX_ID",
        (L"PX_KIND = 'User' AND (PX_NAME < 'Zed' OR (PX_NAME = 'Zed' AND PX_ID < 1201)) ORDER BY PX_NAME DESC, PX_ID "
         L"DESC"),
        L"PX_KIND = 'User' AND PX_NAME > 'm3' ORDER BY PX_NAME",
        L"(PX_KIND = 'User' OR PX_KIND = 'UserGroup') ORDER BY PX_KIND DESC, PX_NAME",
        L"PX_KIND IN ('User', 'UserGroup') AND PX_NAME LIKE '%o%' ORDER BY PX_NAME, PX_ID",
        L"PX_KIND IN ('User', 'UserGroup') AND PX_NAME LIKE '%o%' ORDER BY PX_NAME DESC",
        (L"PX_KIND = 'User' AND PX_NAME LIKE '%3%' AND PX_ID NOT IN (5003) AND (PX_NAME > 'm3' OR (PX_NAME = 'm3' "
         L"AND PX_ID > 5010)) ORDER BY PX_NAME, PX_ID"),
        L"PX_KIND = 'User' AND PX_NAME LIKE 'b%' AND PX_NAME LIKE '%d' ORDER BY PX_NAME",
    };
    // Step 0 is the state before any commit, and step n the state after the nth, so a failure
    // message names the change that caused it.
    const auto expectAgreement = [&](std::size_t step) {
        for (const std::wstring& page : pages) {
            // The page is split because the extra condition belongs to WHERE and has to go in
            // before ORDER BY.
            const auto split = page.find(L" ORDER BY");
            const std::wstring head = L"SELECT TOP 4 PX_ID FROM DX_SYSTEMOBJECTS WHERE " + page.substr(0, split);
            const std::wstring listed = head + page.substr(split);
            const std::wstring general = head + L" AND PX_ID >= 0" + page.substr(split);
            EXPECT_EQ(m_platform.Find(listed), m_platform.Find(general)) << "after " << step << ": " << ToUtf8(listed);
            EXPECT_EQ(Counts(listed), Counts(general)) << "after " << step << ": " << ToUtf8(listed);
        }
    };
    // Asking before the first commit gives the store the chance to build its listings, so that
    // later commits have something to update.
    expectAgreement(0);
    for (std::size_t step = 0; step < std::size(commits); ++step) {
        commits[step]();
        expectAgreement(step + 1);
    }

    // More filters than the store keeps listings for, so that some make room for others between the commits.
    for (int round = 0; round < 3; ++round) {
        // The digits run from 0 to 19, giving twenty different patterns, and each round asks for
        // all of them again.
        for (int digit = 0; digit < 20; ++digit) {
            const std::wstring head = L"SELECT TOP 4 PX_ID FROM DX_SYSTEMOBJECTS WHERE PX_KIND = 'User' AND PX_NAME "
                                      L"LIKE '%" +
                                      std::to_wstring(digit) + L"%'";
            const std::wstring listed = head + L" ORDER BY PX_NAME";
            const std::wstring general = head + L" AND PX_ID >= 0 ORDER BY PX_NAME";
            EXPECT_EQ(m_platform.Find(listed), m_platform.Find(general)) << round << ": " << ToUtf8(listed);
            EXPECT_EQ(Counts(listed), Counts(general)) << round << ": " << ToUtf8(listed);
        }
        // Moves a row between the filters before the next round. User 5000, "m2-5000", matched the
        // patterns for 0, 2 and 5; as "m12" it leaves those for 0 and 5 and enters those for 1 and
        // 12.
        rename(5000 + round, L"m12");
    }
}

TEST_F(QueryTest, FindsAPartOfANameByItsTrigramsAsAPassOverAllNamesWould)
{
    // The second holds every trigram of "abcd", but not "abcd".
    m_platform.Import(R"({"users": [{"id": 1203, "name": "xABCD"}, {"id": 1204, "name": "abcxbcd"},
                                    {"id": 1205, "name": "ÅSE Berg"}, {"id": 1206, "name": "Reporter"}]})");
    const auto rename = [this](LONG id, const wchar_t* name) {
        const auto object = m_platform.Open(id);
        ThrowIfFailed(object->put_Title(CComBSTR(name)));
        ThrowIfFailed(object->Save());
    };
    // Returns the page of IDs together with the pair from Counts, so one comparison covers the
    // rows, their order and the number of matches.
    const auto find = [this](const wchar_t* table, const std::wstring& text, const wchar_t* order, bool byTrigrams) {
        // A pattern that ends in two wildcards asks the same, but no trigram can answer it.
        const std::wstring query = Concat({L"SELECT TOP 2 PX_ID FROM ", table, L" WHERE PX_NAME LIKE '%", text,
                                           byTrigrams ? L"%'" : L"%%'", L" ORDER BY ", order});
        return std::pair(m_platform.Find(query), Counts(query));
    };
    const auto expectAsPassed = [&](const char* when) {
        // "ER" is shorter than a trigram, "nobody" matches no name, "e b" spans a space and "åse"
        // needs folding of a letter outside ASCII.
        for (const wchar_t* text : {L"abcd", L"bcd", L"åse", L"e b", L"port", L"nobody", L"xbc", L"ER"}) {
            for (const wchar_t* table : {L"DX_SYSTEMOBJECTS", L"DX_INFOOBJECTS"}) {
                for (const wchar_t* order : {L"PX_NAME", L"PX_NAME DESC, PX_ID DESC", L"PX_KIND DESC, PX_NAME"}) {
                    EXPECT_EQ(find(table, text, order, true), find(table, text, order, false))
                        << when << ": " << ToUtf8(Concat({table, L" ", text, L" ", order}));
                }
            }
        }
    };
    expectAsPassed("as imported");
    // Agreement alone would not show that both ways are right, so a few answers are fixed. Here
    // 1204, "abcxbcd", must stay out.
    EXPECT_EQ(find(L"DX_SYSTEMOBJECTS", L"abcd", L"PX_NAME", true).first, IdVector{1203});
    // Two of the three names with "port" fit on the page: 1400, 1401 and 1403 match.
    EXPECT_EQ(find(L"DX_INFOOBJECTS", L"port", L"PX_NAME", true).second, std::pair(2, 3));

    // The two users change roles: 1203 loses "abcd" to a space and 1204 gains it. User 1206 is
    // saved under the name it already has, which must not disturb its entry.
    rename(1203, L"abc d");
    rename(1204, L"ABCD");
    rename(1206, L"Reporter");
    ThrowIfFailed(m_platform.Open(1205)->DeleteNow());
    expectAsPassed("after renames");
    EXPECT_EQ(find(L"DX_SYSTEMOBJECTS", L"abcd", L"PX_NAME", true).first, IdVector{1204});
    EXPECT_EQ(find(L"DX_SYSTEMOBJECTS", L"åse", L"PX_NAME", true).first, IdVector{1202});
}

TEST_F(QueryTest, PagesThroughTheNamesThatHoldATextAsAPassOverAllNamesWould)
{
    // Around the matches, runs of names that hold one of the text's trigrams and lack another, longer and shorter than
    // the walk steps before it seeks; names that hold every trigram but not the text; and groups that repeat a user's
    // name, so that a page may end between objects of one name.
    std::map<LONG, std::wstring> names;
    const wchar_t* const numbers[] = {
        L"0999",  L"11999", L"199 999", L"1990",  L"1990999", L"1991",    L"1999",  L"1999 9", L"19990", L"2 1999",
        L"2199",  L"2999",  L"3199",    L"3999",  L"4199",    L"4999",    L"81999", L"8999",   L"90999", L"92999",
        L"93999", L"94999", L"95999",   L"96999", L"97199",   L"98 1999", L"99199", L"x1999",  L"19999", L"0199",
        L"5199",  L"6199",  L"7199",    L"8199",  L"1992",    L"1993",    L"1994",  L"1995",
    };
    std::string users;
    for (const wchar_t* number : numbers) {
        // The ID follows from how many names are in the map, so nothing else may be added to it
        // before this loop ends. That is why the groups go in afterwards.
        const auto id = static_cast<LONG>(6000 + names.size());
        // 6006, 6013, 6020, 6027 and 6034 get a capital S, which puts names that differ only in
        // case among the matches.
        names[id] = (id % 7 == 0 ? L"S " : L"s ") + std::wstring(number);
        users += (users.empty() ? "" : ",") +
                 ("{\"id\": " + std::to_string(id) + ", \"name\": \"" + ToUtf8(names[id]) + "\"}");
    }
    // Mirrors the groups imported below. The paging looks up each row's name here by ID, so the
    // two must stay the same.
    names.insert({{5990, L"s 1999"}, {5991, L"S 1999"}, {5992, L"s 1999"}, {5993, L"s 2199"}});
    m_platform.Import(R"({"groups": [{"id": 5990, "name": "s 1999"}, {"id": 5991, "name": "S 1999"},
                                     {"id": 5992, "name": "s 1999"}, {"id": 5993, "name": "s 2199"}],
                          "users": [)" +
                      users + "]}");

    const std::wstring principals = L" PX_ID FROM DX_SYSTEMOBJECTS WHERE PX_KIND IN ('User', 'UserGroup')";
    // A pattern that ends in two wildcards asks the same, but no trigram can answer it.
    const auto pages = [&](const wchar_t* text, bool byTrigrams, bool backward) {
        std::vector<std::pair<IdVector, std::pair<LONG, LONG>>> read;
        std::wstring after;
        const wchar_t* const beyond = backward ? L" < " : L" > ";
        // The limit stops a paging that never ends, yet leaves room for the longest result: 31 of
        // the names built here hold "199", which takes 16 pages and an empty one.
        for (int page = 0; page < 20; ++page) {
            const std::wstring query =
                Concat({L"SELECT TOP 2", principals, L" AND PX_NAME LIKE '%", text, byTrigrams ? L"%'" : L"%%'", after,
                        backward ? L" ORDER BY PX_NAME DESC, PX_ID DESC" : L" ORDER BY PX_NAME, PX_ID"});
            // The count covers what is left after the last row, so it shrinks from page to page.
            read.emplace_back(m_platform.Find(query), Counts(query));
            if (read.back().first.empty())
                break;
            const LONG last = read.back().first.back();
            // Asks for a later name, or the same name with a later ID, "later" meaning smaller
            // when paging backwards. Without the ID part, a page ending at 5990 would skip 5992,
            // which has the same name. The name is pasted between quotes as it is, so none of the
            // names may hold an apostrophe.
            after = Concat({L" AND (PX_NAME", beyond, L"'", names[last], L"' OR (PX_NAME = '", names[last],
                            L"' AND PX_ID", beyond, std::to_wstring(last), L"))"});
        }
        return read;
    };
    for (const wchar_t* text : {L"1999", L"s 1999", L"199", L"9999", L"98 1", L"s 9", L"nobody"}) {
        for (const bool backward : {false, true}) {
            EXPECT_EQ(pages(text, true, backward), pages(text, false, backward))
                << ToUtf8(text) << (backward ? " backwards" : "");
        }
    }

    const auto all = [&](const wchar_t* text) {
        return m_platform.Find(
            Concat({L"SELECT TOP 100", principals, L" AND PX_NAME LIKE '%", text, L"%' ORDER BY PX_NAME, PX_ID"}));
    };
    // 5991 and 6006 are "S 1999" and come before the "s 1999" of 5990 and 5992, as case decides
    // once the letters are equal. The longer names 6007, 6008 and 6028 follow.
    EXPECT_EQ(all(L"s 1999"), (IdVector{5991, 6006, 5990, 5992, 6007, 6008, 6028}));
    // 6027, "S x1999", comes last despite its capital, because case counts only between names that
    // are otherwise the same. User 6002, "s 199 999", holds both trigrams of the text but not the
    // text, and is missing.
    EXPECT_EQ(all(L"1999"), (IdVector{6001, 5991, 6006, 5990, 5992, 6007, 6008, 6028, 6009, 6016, 6025, 6027}));
}

TEST_F(QueryTest, AFolderIsPagedAlongItsKindsListingThroughTheCommits)
{
    // Returns the change as a function to be run later. It captures its arguments by value, since
    // they are gone by the time the loop calls it.
    const auto save = [this](LONG id, auto put, auto value) {
        return [this, id, put, value] {
            const auto object = m_platform.Open(id);
            ThrowIfFailed((object->*put)(value));
            ThrowIfFailed(object->Save());
        };
    };
    const std::function<void()> commits[] = {
        save(1401, &ISInfoObject::put_Title, CComBSTR(L"Aardvark")),
        // Into the name of another row, where the ID decides.
        save(1404, &ISInfoObject::put_Title, CComBSTR(L"report")),
        [&] { m_platform.Import(R"({"documents": [{"id": 1405, "name": "Middle", "parent": 1301}]})"); },
        // Out of the folder, and a row of the kind that was never in it.
        save(1402, &ISInfoObject::put_ParentID, LONG{1300}),
        [&] { m_platform.Import(R"({"documents": [{"id": 1406, "name": "Elsewhere", "parent": 23}]})"); },
        [&] { ThrowIfFailed(m_platform.Open(1403)->DeleteNow()); },
    };
    // Each as the listing answers it, and with an alternative that makes SQLite sort the folder's objects instead.
    const std::wstring folder = L"PX_ANCESTOR = 1301";
    const std::wstring sorted = L"(PX_ANCESTOR = 1301 OR PX_NAME = 'none such')";
    // The @ is replaced by either wording of the folder condition, so both queries are the same in
    // all other respects.
    const std::wstring pages[] = {
        L"PX_KIND = 'FullClient' AND @ ORDER BY PX_NAME",
        L"PX_KIND = 'FullClient' AND @ ORDER BY PX_NAME DESC, PX_ID DESC",
        (L"PX_KIND = 'FullClient' AND @ AND (PX_NAME > 'Report' OR (PX_NAME = 'Report' AND PX_ID > 1401)) ORDER BY "
         L"PX_NAME, PX_ID"),
        L"PX_KIND = 'FullClient' AND @ AND PX_NAME < 'S' AND PX_ID NOT IN (1400) ORDER BY PX_NAME DESC",
        L"PX_OBTYPE = 301 AND @ AND PX_INSTANCE = 0 ORDER BY PX_KIND, PX_NAME",
    };
    const auto expectAgreement = [&](std::size_t step) {
        for (const std::wstring& page : pages) {
            // Asked as the administrator and as 1201, who owns folder 1301.
            for (const LONG user : {LONG{SEC_ID_ADMINISTRATOR}, LONG{1201}}) {
                const std::wstring head = L"SELECT TOP 2 PX_ID FROM DX_INFOOBJECTS WHERE ";
                const std::wstring listed = head + ReplaceAll(page, L"@", folder);
                const std::wstring general = head + ReplaceAll(page, L"@", sorted);
                EXPECT_EQ(m_platform.Find(listed, user), m_platform.Find(general, user))
                    << "after " << step << " as " << user << ": " << ToUtf8(listed);
            }
            const std::wstring head = L"SELECT TOP 3 PX_ID FROM DX_INFOOBJECTS WHERE ";
            EXPECT_EQ(Counts(head + ReplaceAll(page, L"@", folder)), Counts(head + ReplaceAll(page, L"@", sorted)))
                << "after " << step << ": " << ToUtf8(page);
        }
    };
    expectAgreement(0);
    for (std::size_t step = 0; step < std::size(commits); ++step) {
        commits[step]();
        expectAgreement(step + 1);
    }
    // Fixes the final order: "Aardvark", "Middle", "report". 1404 is also named "report" but has
    // the higher ID and falls to fourth place, 1402 has left the folder and 1403 is deleted.
    EXPECT_THAT(m_platform.Find(L"SELECT TOP 3 PX_ID FROM DX_INFOOBJECTS WHERE PX_KIND = 'FullClient' AND " + folder +
                                L" ORDER BY PX_NAME"),
                ElementsAre(1401, 1405, 1400));
}

TEST_F(QueryTest, NoRememberedAnswerOutlivesACommitThatChangesIt)
{
    const auto add = [&](const char* objects) { return [this, objects] { m_platform.Import(objects); }; };
    // Builds a function that moves an object under another parent when called, so that the table
    // below can name a commit without running it.
    const auto move = [&](LONG id, LONG parent) {
        return [this, id, parent] {
            const auto object = m_platform.Open(id);
            ThrowIfFailed(object->put_ParentID(parent));
            ThrowIfFailed(object->Save());
        };
    };
    // Runs at once, through the second pair of parentheses. It puts profile 1001 below 1301, and
    // so below 1300, which the case that moves 1301 away depends on.
    move(1001, 1301)();

    const std::wstring system = L"SELECT PX_ID FROM DX_SYSTEMOBJECTS WHERE ";
    const std::wstring info = L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE ";
    // Each entry holds a query, a commit and the IDs expected after it. The entries run in order
    // and build on one another: the second deletes the user 1203 that the first adds.
    const std::tuple<std::wstring, std::function<void()>, IdVector> cases[] = {
        {system + L"PX_KIND = 'User' AND PX_NAME < 'Bob' ORDER BY PX_NAME",
         add(R"({"users": [{"id": 1203, "name": "Bea"}]})"),
         {2, 1200, 1203}},
        {system + L"PX_NAME LIKE 'b%' ORDER BY PX_NAME",
         [&] { ThrowIfFailed(m_platform.Open(1203)->DeleteNow()); },
         {1201}},
        {system + L"CHILDREN(\"PX_NAME='UserGroup-User'\", \"PX_ID=1103\")",
         add(R"({"groups": [{"id": 1104, "name": "New", "groups": [1103]}]})"),
         {1104, 1202}},
        {info + L"CHILDREN(\"PX_NAME='Category-Document'\", \"PX_ID=1501\")",
         add(R"({"publications": [{"id": 1901, "name": "New", "categories": [1501]}]})"),
         {1900, 1901}},
        // Only a folder changes, and with it what lies above a system object.
        {system + L"PX_ID = 1001 AND NOT PX_ANCESTOR = 1300", move(1301, 0), {1001}},
        // What lies below a folder outlives the saves that place nothing, but not an object added or deleted.
        {info + L"PX_ANCESTOR = 1301",
         add(R"({"documents": [{"id": 1405, "name": "New", "parent": 1301}]})"),
         {1400, 1401, 1402, 1403, 1404, 1405}},
        {info + L"PX_ANCESTOR = 1301",
         [&] { ThrowIfFailed(m_platform.Open(1404)->DeleteNow()); },
         {1400, 1401, 1402, 1403, 1405}},
        // The folders' own rows say nothing of their owners' names.
        {info + L"PX_KIND = 'Folder' AND PX_OWNER = 'Robert'",
         [&] {
             const auto user = m_platform.Open(1201);
             ThrowIfFailed(user->put_Title(CComBSTR(L"Robert")));
             ThrowIfFailed(user->Save());
         },
         {1301}},
    };
    for (const auto& [query, commit, expected] : cases) {
        // Does two jobs: it asks the query once, so that there is an answer to remember, and it
        // proves that the commit makes a difference. Without it, a case whose answer never changes
        // would pass unnoticed.
        EXPECT_NE(m_platform.Find(query), expected) << ToUtf8(query);
        commit();
        EXPECT_EQ(m_platform.Find(query), expected) << ToUtf8(query);
    }
}

TEST_F(QueryTest, AnAnswerOfSomeKindsAgreesWithOneWorkedOutAfterEachCommit)
{
    const auto save = [this](LONG id, const wchar_t* property, auto value) {
        return [this, id, property, value] {
            const auto object = m_platform.Open(id);
            SetProperty(object, property, value);
            ThrowIfFailed(object->Save());
        };
    };
    // Adds user 1202 to the administrators or takes the user out again. One of the queries below
    // runs as 1202, so its answer must follow the membership although the objects it lists are
    // untouched.
    const auto joins = [this](bool joined) {
        return [this, joined] {
            const auto user = m_platform.Open(1202);
            const auto groups = Read(user, &ISUserObject::get_Groups);
            ThrowIfFailed(joined ? groups->Add(SEC_ID_ADMINISTRATORS)
                                 : groups->Delete(CComVariant(L"#" + std::to_wstring(SEC_ID_ADMINISTRATORS))));
            ThrowIfFailed(user->Save());
        };
    };
    // The order matters here too: joins(false) undoes joins(true), with a save of 1400 in between,
    // so that an object also changes while 1202 is an administrator.
    const std::function<void()> commits[] = {
        save(1400, WP_PX_DESCRIPTION_W, L"Seen"),
        save(1300, WP_PX_NAME_W, L"Above"),
        save(1404, WP_PX_NAME_W, L"Aardvark"),
        [&] {
            // Read without its owner, which a save then writes as it stands.
            const auto document = FirstOf(m_platform, L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_ID = 1404");
            SetProperty(document, WP_PX_OWNERID_W, LONG{1201});
            ThrowIfFailed(document->Save());
        },
        [&] {
            const auto publication = m_platform.Open(1900);
            ThrowIfFailed(Read(publication, &ISPublication::get_CorporateCategories)->Add(1500));
            ThrowIfFailed(publication->Save());
        },
        joins(true),
        save(1400, WP_PX_DESCRIPTION_W, L"Seen again"),
        joins(false),
        save(1402, WP_PX_PARENTID_W, LONG{1300}),
        [&] {
            m_platform.Import(R"({"folders": [{"id": 1302, "name": "Middle", "parent": 1300, "owner": 1201}],
                                  "documents": [{"id": 1405, "name": "New", "parent": 1301}]})");
        },
        [&] { ThrowIfFailed(m_platform.Open(1403)->DeleteNow()); },
    };
    // Each filter and order as it is asked, and with a test of the owner's name, which keeps its answer from
    // outliving any commit.
    const std::tuple<const wchar_t*, const wchar_t*, LONG> queries[] = {
        {L"PX_KIND = 'Folder'", L"PX_NAME", SEC_ID_ADMINISTRATOR},
        {L"PX_ID IN (1300, 1403, 1405)", L"PX_ID", SEC_ID_ADMINISTRATOR},
        {L"PX_ID IN (1300, 1403, 1405)", L"PX_ID", 1202},
        {L"(PX_PARENTID IN (1300, 1301) AND PX_OWNERID = 1201) OR PX_ID = 1400", L"PX_ID", SEC_ID_ADMINISTRATOR},
        {L"PX_KIND = 'FullClient' AND PX_ANCESTOR = 1300", L"PX_NAME DESC", SEC_ID_ADMINISTRATOR},
        {L"PX_KIND = 'Category' AND PARENTS(\"PX_NAME='Category-Document'\", \"PX_ID=1900\")", L"PX_ID",
         SEC_ID_ADMINISTRATOR},
    };
    const auto expectAgreement = [&](std::size_t step) {
        for (const auto& [filter, order, user] : queries) {
            const std::wstring head = L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE (";
            // The parentheses matter for the filter with a top-level OR: without them, the
            // condition added in the other wording would apply to its second half only.
            const std::wstring asked = head + filter + L") ORDER BY " + order;
            const std::wstring afresh = head + filter + L") AND PX_OWNER <> 'none such' ORDER BY " + order;
            EXPECT_EQ(m_platform.Find(asked, user), m_platform.Find(afresh, user))
                << "after " << step << " as " << user << ": " << ToUtf8(asked);
        }
    };
    expectAgreement(0);
    for (std::size_t step = 0; step < std::size(commits); ++step) {
        commits[step]();
        expectAgreement(step + 1);
    }
    EXPECT_THAT(m_platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_ID IN (1300, 1403, 1405)"),
                ElementsAre(1300, 1405));
}

TEST_F(QueryTest, TakesLongListsAndChains)
{
    // Lists the 100,000 IDs from 1401 to 101,400. Every object of the fixture from 1401 on is in
    // it, and 1400 is just outside.
    std::wstring list = L"1401";
    for (LONG id = 1402; id <= 101'400; ++id)
        list += L',' + std::to_wstring(id);
    // Joins 3001 comparisons with OR, of which only the first can match, to show that a long chain
    // does not run into a limit on depth.
    std::wstring chain = L"PX_NAME = 'Zebra'";
    for (int i = 0; i < 3000; ++i)
        chain += L" OR PX_NAME = 'n" + std::to_wstring(i) + L"'";
    // NOT IN leaves 1400 as the only ID above 1301 outside the list. As parents, the listed IDs
    // find only 1501, whose parent is 1500.
    Expect(L"DX_INFOOBJECTS", {
                                  {L"PX_ID IN (" + list + L") AND PX_ID < 1500", {1401, 1402, 1403, 1404}},
                                  {L"PX_ID NOT IN (" + list + L") AND PX_ID > 1301", {1400}},
                                  {L"PX_PARENTID IN (" + list + L")", {1501}},
                                  {chain, {1404}},
                              });
}

TEST_F(QueryTest, RefusesWhatItCannotAnswerAndSaysWhy)
{
    // Each reason is a part of the message that must appear. The 100,000 open parentheses have to
    // end in an ordinary error and not in an exhausted stack. A quoted number is accepted
    // elsewhere, as in PX_ID = '1400', so 'three' is refused for not being a number.
    const std::pair<std::wstring, const char*> cases[] = {
        {L"PX_ID = = 3", "character"},
        {std::wstring(100'000, L'(') + L"PX_ID = 3", "character"},
        {L"PX_ID = 'three'", "'three' is none"},
        {L"PX_ID LIKE '3%'", "PX_ID is a number"},
        {L"PX_UPDATE_TS > 'yesterday'", "time stamp"},
        {L"PX_USERGROUPS = 12", "PX_USERGROUPS cannot be compared"},
        {L"PX_ID = 0 ORDER BY PX_PATH", "PX_PATH cannot be compared or sorted"},
        {L"PARENTS(\"PX_NAME='Friendship'\", \"PX_ID=2\")", "unknown relation Friendship"},
        {L"PARENTS(\"PX_ID=2\", \"PX_ID=2\")", "PX_NAME = 'name'"},
    };
    for (const auto& [filter, reason] : cases) {
        EXPECT_FALSE(RunQuery(m_platform.InfoStore(), L"SELECT * FROM DX_SYSTEMOBJECTS WHERE " + filter)) << reason;
        // Read right after the failed query, before the next one can replace the message.
        EXPECT_THAT(LastError(), HasSubstr(reason));
    }
}

TEST_F(QueryTest, AnObjectHoldsItsIdentityAndWhatWasSelected)
{
    // Only the profile values are selected, yet the title can be read below, as it belongs to the
    // identity each result carries.
    const auto user = FirstOf(m_platform, L"SELECT PX_PROFILE_VALUES FROM DX_SYSTEMOBJECTS WHERE PX_ID = 1202");
    const auto facet = GetInterface<ISUserObject>(user).OrThrow();
    EXPECT_EQ(TitleOf(user), L"Åse");
    EXPECT_EQ(Get(ReadList(user, &ISUserObject::get_ProfileValues).at(0), &ISPrincipalProfileValue::get_Formula).Or({}),
              L"S");
    // A property that was not selected reports E_ITEM_NOT_FOUND and not an empty value, so a
    // caller can tell "not loaded" from "has none". An interface that does not fit the kind of
    // object fails with E_NOINTERFACE instead.
    EXPECT_EQ(Get(facet, &ISUserObject::get_Groups).hr, E_ITEM_NOT_FOUND);
    EXPECT_EQ(GetProperty(user, L"LEVEL").hr, E_ITEM_NOT_FOUND);
    EXPECT_EQ(Get(user, &ISInfoObject::get_SchedulingInfo).hr, E_ITEM_NOT_FOUND);
    EXPECT_EQ(GetInterface<ISUserGroupObject>(user).hr, E_NOINTERFACE);
    // COM requires that asking any interface of one object for IUnknown gives the same pointer.
    EXPECT_EQ(InterfaceOf<IUnknown>(facet).Get(), InterfaceOf<IUnknown>(user).Get());

    // Loads more properties into the object already at hand. The name is given as "level" and read
    // as "LEVEL", so its case does not matter, and the last check shows that loading does not
    // count as a change to be saved.
    ASSERT_OK(user->QueryProperties(CComVariant(L"level, PX_USERGROUPS")));
    EXPECT_EQ(AsText(GetProperty(user, L"LEVEL").Or({})), L"high");
    EXPECT_THAT(ReadList(user, &ISUserObject::get_Groups), ElementsAre(1103));
    EXPECT_FALSE(IsDirty(user));
}

TEST_F(QueryTest, ComputesPathsAndOwners)
{
    // Flattens the path into text, with ID, name and type for each folder. The bag numbers its
    // entries from 1, and level 1 is the direct parent, so the text runs from the inside out.
    const auto pathOf = [&](LONG id) {
        const auto path = GetNestedBag(PropertiesOf(m_platform.Open(id)), WP_PX_PATH_W).OrThrow();
        std::wstring text;
        for (LONG level = 1; level <= GetValue(path, WP_PX_NUM_FOLDERS_W).Or({}).lVal; ++level) {
            for (const wchar_t* part : {WP_PX_FOLDER_ID_W, WP_PX_FOLDER_NAME_W, WP_PX_FOLDER_OBTYPE_W})
                AppendSeparated(text, L" ", AsText(GetValue(path, part + std::to_wstring(level)).OrThrow()).value());
        }
        return text;
    };
    // 1400 lies in 1301, which lies in 1300. Publication 1900 has an empty path although its
    // parent is 23, so that top folder is not listed, whereas 45 and 47 are.
    EXPECT_EQ(pathOf(1400), L"1301 Inner 1 1300 Top 1");
    EXPECT_EQ(pathOf(1900), L"");
    EXPECT_EQ(pathOf(1501), L"1500 Finance 45 45 Categories 45");
    EXPECT_EQ(pathOf(1502), L"47 Personal Categories 47");
    // The import gives the owner as the ID 1201; the name is worked out from it.
    EXPECT_EQ(AsText(GetProperty(m_platform.Open(1301), WP_PX_OWNER_W).Or({})), L"Bob");
}

} // namespace
