#include "BasicPage/Paging.h"

#include "BasicPage/AdminPluginsRegistry.h"
#include "BasicPage/BasicPage.h"
#include "BasicPage/RequestText.h"
#include "support/PageCall.h"
#include "support/Probes.h"

#include <gmock/gmock.h>

#include <iostream>

namespace {

using testing::ElementsAre;
using Texts = PXArray<SWCharString>;

// Users with settings of their own.
constexpr LONG THREE_ROWS = 1200;
constexpr LONG GARBLED = 1201;
/// Asks for no rows, and for labels of no characters.
constexpr LONG NO_ROWS = 1202;
constexpr LONG FEWER_THAN_NO_ROWS = 1203;

class Paging : public testing::Test {
protected:
    TestPlatform platform{R"({
        "users": [{"id": 1200, "name": "a", "settings": {"GTZ_ADMIN_OBJSPERPAGE": 3, "GTZ_ADMIN_MAXCHARSINDEX": 40}},
                  {"id": 1201, "name": "b", "settings": {"GTZ_ADMIN_OBJSPERPAGE": "x", "GTZ_ADMIN_MAXCHARSINDEX": "x"}},
                  {"id": 1202, "name": "c", "settings": {"GTZ_ADMIN_OBJSPERPAGE": 0, "GTZ_ADMIN_MAXCHARSINDEX": 0}},
                  {"id": 1203, "name": "d", "settings": {"GTZ_ADMIN_OBJSPERPAGE": -1}}],
        "documents": [)" + NumberedEntries(2001, 7, "D") +
                          "]}"};
    PageClient client{platform};
    const PageCall call{client};

    std::optional<PageIndex> IndexOf(LONG user, bool reversed, std::wstring_view label, std::wstring_view sortKey = {})
    {
        const auto window = RunQuery(platform.InfoStore(),
                                     Concat({L"SELECT PX_ID, PX_NAME, PX_KIND, PX_UPDATE_TS FROM DX_INFOOBJECTS WHERE "
                                             L"PX_ID > 2000 ORDER BY PX_ID",
                                             reversed ? L" DESC" : L""}));
        return CBasicPage::BuildPageIndex(call.page, platform.Session(user), window.Value(), reversed, label,
                                          WP_PX_ID_W, sortKey);
    }
};

TEST(PagingSettings, AreReadFromTheRegistryOncePerProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto inNewProcess = [] {
        const AdminPluginsRegistry key(L"QuarlinVantor.HVNAdmin");
        key.WriteValue(L"ObjectsPerPage", L"25");
        key.WriteValue(L"MaxPageIndexChars", L"40");
        std::cerr << GetObjectsPerPage(nullptr) << ' ' << GetMaxPageIndexChars(nullptr);
        key.WriteValue(L"ObjectsPerPage", L"50");
        std::cerr << ' ' << GetObjectsPerPage(nullptr);
        std::_Exit(0);
    };
    EXPECT_EXIT(inNewProcess(), testing::ExitedWithCode(0), "25 32 25");

    const auto withNoRows = [] {
        AdminPluginsRegistry(L"QuarlinVantor.HVNAdmin").WriteValue(L"ObjectsPerPage", L"0");
        std::cerr << GetObjectsPerPage(nullptr);
        std::_Exit(0);
    };
    EXPECT_EXIT(withNoRows(), testing::ExitedWithCode(0), "100");
}

TEST_F(Paging, AUsersOwnSettingsHoldForThatUserAlone)
{
    // Fewer than one row per page would hide every row, so such a setting counts as none.
    const std::tuple<LONG, LONG, LONG> cases[] = {{THREE_ROWS, 3, 40},
                                                  {GARBLED, 100, 6},
                                                  {SEC_ID_ADMINISTRATOR, 100, 6},
                                                  {NO_ROWS, 100, 0},
                                                  {FEWER_THAN_NO_ROWS, 100, 6}};
    for (const auto& [user, rows, labelLength] : cases) {
        EXPECT_EQ(GetObjectsPerPage(platform.Session(user)), rows);
        EXPECT_EQ(GetMaxPageIndexChars(platform.Session(user)), labelLength);
    }
    for (const auto& [rows, pages] : {std::pair{0, 1}, {100, 1}, {101, 2}, {200, 2}})
        EXPECT_EQ(GetPageCount(nullptr, rows), pages);
    EXPECT_EQ(GetPageCount(platform.Session(NO_ROWS), 500), 5);
}

TEST(Keyset, OnlyTheLastKeyOfAConditionIsInclusive)
{
    EXPECT_EQ(CBasicPage::BuildKeysetCondition({{L"A", L"%2"}}, false, true), L" AND (A <= '%2')");
    EXPECT_EQ(CBasicPage::BuildKeysetCondition({{L"A", L"x' OR 'a' = 'a"}}, true, false),
              L" AND (A > 'x'' OR ''a'' = ''a')");
    EXPECT_EQ(CBasicPage::BuildKeysetCondition({{L"A", L"1"}, {L"B", L"2"}, {L"C", L"3"}}, true, true),
              L" AND (A > '1' OR (A = '1' AND (B > '2' OR (B = '2' AND C >= '3'))))");
}

TEST(Keyset, APageLiesAtItsStartOrBeyondItsEnd)
{
    const struct {
        const wchar_t* startId;
        const wchar_t* endId;
        bool descending;
        const wchar_t* word;
        KeysetClause expected;
    } cases[] = {
        {L"7", L"9", false, L"prev", {L" AND (N > 's' OR (N = 's' AND (I >= '7')))", L"", false}},
        {L"7", L"9", true, L"prev", {L" AND (N < 's' OR (N = 's' AND (I <= '7')))", L"DESC", false}},
        {L"", L"9", false, L"Prev", {L" AND (N > 'e''' OR (N = 'e''' AND (I > '9')))", L"", false}},
        {L"", L"9", false, L"prev", {L" AND (N < 'e''' OR (N = 'e''' AND (I < '9')))", L"DESC", true}},
        {L"", L"9", true, L"next", {L" AND (N < 'e''' OR (N = 'e''' AND (I < '9')))", L"DESC", false}},
        {L"", L"9", true, L"prev", {L" AND (N > 'e''' OR (N = 'e''' AND (I > '9')))", L"", true}},
        {L"", L"", true, L"prev", {L"", L"DESC", false}},
    };
    for (const auto& test : cases) {
        const KeysetClause clause = CBasicPage::BuildPageWhereClause(
            test.descending, test.word, {{L"n", L"", L""}, {L"N", L"s", L"e'"}, {L"I", test.startId, test.endId}});
        EXPECT_EQ(std::tie(clause.where, clause.sortOrder, clause.reversed),
                  std::tie(test.expected.where, test.expected.sortOrder, test.expected.reversed));
    }
}

TEST(Keyset, AListGoesOnAfterARowBySortValuesAndThenByID)
{
    constexpr OrderKey byName[] = {{L"N"}};
    constexpr OrderKey byKindAndName[] = {{L"K", true}, {L"N"}};
    const struct {
        std::span<const OrderKey> keys;
        std::optional<RowPlace> place;
        bool backwards;
        Continuation expected;
    } cases[] = {
        {byName, std::nullopt, true, {L"", L" ORDER BY N, PX_ID", false}},
        {byName,
         RowPlace{{L"b'"}, 7},
         false,
         {L" AND (N > 'b''' OR (N = 'b''' AND (PX_ID > 7)))", L" ORDER BY N, PX_ID"}},
        {byName,
         RowPlace{{L"b'"}, 7},
         true,
         {L" AND (N < 'b''' OR (N = 'b''' AND (PX_ID < 7)))", L" ORDER BY N DESC, PX_ID DESC", true}},
        {byName, RowPlace{{L"b"}}, false, {L" AND (N >= 'b')", L" ORDER BY N, PX_ID"}},
        {byKindAndName, std::nullopt, false, {L"", L" ORDER BY K DESC, N, PX_ID"}},
        {byKindAndName,
         RowPlace{{L"User", L"b"}, 7},
         false,
         {L" AND (K < 'User' OR (K = 'User' AND (N > 'b' OR (N = 'b' AND PX_ID > 7))))",
          L" ORDER BY K DESC, N, PX_ID"}},
        {byKindAndName,
         RowPlace{{L"User", L"b"}},
         true,
         {L" AND (K > 'User' OR (K = 'User' AND (N <= 'b')))", L" ORDER BY K, N DESC, PX_ID DESC", true}},
    };
    for (const auto& test : cases) {
        const Continuation page = ContinueList(test.keys, test.place, test.backwards);
        EXPECT_EQ(std::tie(page.where, page.orderBy, page.reversed),
                  std::tie(test.expected.where, test.expected.orderBy, test.expected.reversed));
    }
    EXPECT_EQ(PlaceID(L"12"), 12);
    EXPECT_EQ(PlaceID(L"12 OR 1=1"), std::nullopt);
    EXPECT_EQ(PlaceID(std::nullopt), std::nullopt);
}

TEST(Keyset, OrderAndSearchClauses)
{
    const std::pair<SWCharString, const wchar_t*> cases[] = {
        {CBasicPage::BuildOrderByClause(L"n", L"N", L"I", L"desc"), L" ORDER BY N DESC, I DESC"},
        {CBasicPage::BuildOrderByClause(L"S", L"N", L"I", L"descending"), L" ORDER BY S, N, I"},
        {CBasicPage::BuildOrderByClause(L"S", L"I", L"DESC"), L" ORDER BY S DESC, I DESC"},
        {CBasicPage::BuildOrderByClause(L"I", L"i", L""), L" ORDER BY I"},
        {CBasicPage::BuildSearchCondition(L"1", L"0", L"a'%"), L"PX_DESCRIPTION='a''%'"},
        {CBasicPage::BuildSearchCondition(L"0", L"1", L"a"), L"PX_NAME!='a'"},
        {CBasicPage::BuildSearchCondition(L"0", L"2", L"a'%"), L"PX_NAME LIKE '%a''[%]%'"},
        {CBasicPage::BuildSearchCondition(L"0", L"3", L"a"), L"PX_NAME NOT LIKE '%a%'"},
        {CBasicPage::BuildSearchCondition(L"00", L"5", L"a"), L"'%a%'"},
        {CBasicPage::BuildSearchCondition(L"0", L"0", L""), L""},
    };
    for (const auto& [built, expected] : cases)
        EXPECT_EQ(built, expected);
}

TEST_F(Paging, TheIndexHoldsTheFirstAndLastKeysOfEachPageWhicheverWayItWasRead)
{
    for (const bool reversed : {false, true}) {
        const PageIndex index = IndexOf(THREE_ROWS, reversed, WP_PX_NAME_W, WP_PX_NAME_W).value();
        EXPECT_EQ(index.labels, (Texts{L"D0001", L"D0003", L"D0004", L"D0006", L"D0007", L"D0007"}));
        EXPECT_EQ(index.ids, (Texts{L"2001", L"2003", L"2004", L"2006", L"2007", L"2007"}));
        EXPECT_TRUE(index.sortKeys.IsEmpty());
    }
    EXPECT_EQ(IndexOf(NO_ROWS, false, WP_PX_NAME_W, WP_PX_KIND_W).value().sortKeys,
              (Texts{L"FullClient", L"FullClient"}));

    EXPECT_FALSE(IndexOf(THREE_ROWS, false, WP_PX_KEYWORD_W));
    EXPECT_THAT(call.Answer().errorLog, ElementsAre(testing::HasSubstr("CBasicPage::BuildPageIndex")));
}

TEST_F(Paging, TimeStampKeysAreWrittenInUtc)
{
    EXPECT_THAT(ToUtf8(IndexOf(THREE_ROWS, false, WP_PX_UPDATE_TS_W).value().labels[0]),
                testing::MatchesRegex("2...-..-.. ..:..:..\\...."));
    EXPECT_EQ(FormatQueryTimeStamp(36526.5, STimeZone(L"Europe/Oslo")), L"2000-01-01 11:00:00.000");
}

TEST_F(Paging, IndexLinksAreNumberedOrLabelledByTheirKeys)
{
    const PageIndex index{{L"A <b>", L"Apple", L"Banana", L"Report2006", L"Report2007", L"Z"},
                          {L"1", L"2", L"3", L"4", L"5", L"6"}};
    const auto links = [&](LONG user, LONG offset) {
        return BuildPageIndexLinks(platform.Session(user), L"3", index, offset).value();
    };
    const char* label = ">([^<]+)</";
    EXPECT_THAT(Captures(links(GARBLED, 15), label), ElementsAre("16", "17", "18"));
    EXPECT_THAT(Captures(links(GARBLED, -1), label), ElementsAre("A&nbsp;&lt;b&gt;", "Banana", "Report"));
    EXPECT_THAT(Captures(links(NO_ROWS, -1), label), ElementsAre("A&nbsp;&lt;", "Ban", "Report2007"));
    for (const LONG offset : {0, -1})
        EXPECT_THAT(Captures(links(GARBLED, offset), "data-name=\"(.*?)\""), ElementsAre("A &lt;b&gt;", "Report2007"));

    EXPECT_FALSE(BuildPageIndexLinks(nullptr, L"", index, 0));
    EXPECT_FALSE(BuildPageIndexLinks(platform.Session(), L"", {index.labels, {L"1"}}, 0));
}

TEST(PageIndexWindows, AreOfferedWhereMoreRowsLie)
{
    const PageIndex index{{L"a", L"z"}, {L"1", L"9"}};
    const std::tuple<const wchar_t*, LONG, std::vector<std::string>> cases[] = {
        {L"", 2, {}},        {L"", 3, {"9"}},          {L"next", 2, {"1"}}, {L"next", 3, {"1", "9"}},
        {L"prev", 2, {"9"}}, {L"prev", 3, {"1", "9"}},
    };
    for (const auto& [word, total, boundaries] : cases) {
        const WindowLinks links = BuildPageIndexWindowLinks(index, word, total, 2);
        EXPECT_EQ(Captures(links.previous + links.next, "data-id=\"(.)\""), boundaries) << word << total;
    }
    EXPECT_TRUE(BuildPageIndexWindowLinks({}, L"prev", 3, 0).next.IsEmpty());
}

} // namespace
