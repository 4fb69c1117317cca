// Complete collections, and users and groups as the options of a list.

#include "adminhelper/CompleteCollection.h"
#include "adminhelper/UserOptions.h"

#include "common/QueryPager.h"
#include "support/PageCall.h"
#include "support/Probes.h"

#include <gmock/gmock.h>

#include <functional>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

constexpr LONG FIRST_ID = 10000;

std::vector<LONG> Range(LONG first, LONG count)
{
    std::vector<LONG> ids;
    for (LONG index = 0; index < count; ++index)
        ids.push_back(first + index);
    return ids;
}

class ListsTest : public testing::Test {
protected:
    std::vector<LONG> Complete(const SortedQuery& query) const
    {
        std::vector<LONG> ids;
        for (const auto& row : GetItems(GetCompleteCollection(m_call.page, m_platform.InfoStore(), query)).OrThrow())
            ids.push_back(Get(row, &ISInfoObject::get_ID).OrThrow());
        return ids;
    }

    UserOptions Options(const UserOptionsQuery& query) const
    {
        return BuildUserOptions(m_call.page, m_platform.InfoStore(), query);
    }

    /// The failure with which `operation` ends its handler.
    static HRESULT FailureOf(const std::function<void()>& operation)
    {
        try {
            operation();
        } catch (const PageEnded& ended) {
            return ended.Cause();
        }
        return S_OK;
    }

    TestPlatform m_platform;
    PageClient m_client{m_platform};
    PageCall m_call{m_client};
};

std::vector<LONG> IDsOf(const UserOptions& list)
{
    std::vector<LONG> ids;
    for (const std::string& id : Captures(list.options, R"re(value="(\d+)")re"))
        ids.push_back(std::stoi(id));
    return ids;
}

TEST_F(ListsTest, EveryMatchIsReadOnceHoweverManyShareTheirSortValue)
{
    // More than two answers' worth share one name, which is awkward both for a query and for its pattern.
    std::string entries = NumberedEntries(FIRST_ID, 600, "a") + "," + NumberedEntries(FIRST_ID + 2700, 1100, "z");
    for (const LONG id : Range(FIRST_ID + 600, 2100)) {
        const std::string name = id % 2 ? "O'Neil %1 order by" : "o'neil %1 ORDER BY";
        entries += R"(, {"id": )" + std::to_string(id) + R"(, "name": ")" + name + "\"}";
    }
    m_platform.Import(R"({"events": [)" + entries + "]}");
    const SWCharString events = L"SELECT PX_ID FROM DX_SYSTEMOBJECTS WHERE PX_KIND = 'Event' AND ";

    const auto inOrderButForTies = [](std::vector<LONG> ids) {
        if (ids.size() == 3800)
            std::sort(ids.begin() + 600, ids.begin() + 2700);
        return ids;
    };
    EXPECT_EQ(inOrderButForTies(Complete({events + L"PX_NAME > '%1' ORDER BY PX_NAME"})), Range(FIRST_ID, 3800));
    std::vector<LONG> descending = Complete({events + L"PX_NAME %2 '%1' ORDER BY PX_NAME DESC", L"PX_NAME", L"", true});
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(inOrderButForTies(descending), Range(FIRST_ID, 3800));
    EXPECT_EQ(Complete({events + L"PX_ID > %1 ORDER BY PX_ID", L"PX_ID", L"10099"}), Range(FIRST_ID + 100, 3700));
    // A start value that reads like the end of the query is a value all the same.
    std::vector<LONG> rest = Complete({events + L"PX_NAME > '%1' ORDER BY PX_NAME", L"PX_NAME", L"a0600 order by"});
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, Range(FIRST_ID + 600, 3200));

    EXPECT_EQ(FailureOf([&] { Complete({events + L"PX_NAME > '%1' ORDER BY PX_NAME", L"PX_UPDATE_TS"}); }), E_FAIL);
    EXPECT_TRUE(m_call.Answer().Contains("neither a text nor a whole number"));

    for (const auto& [call, method] : {std::pair{2, "Query"}, {4, "Query"}, {1500, "Copy"}}) {
        const FailNthCall failure(call, method);
        EXPECT_EQ(FailureOf([&] { Complete({events + L"PX_NAME > '%1' ORDER BY PX_NAME"}); }), E_INJECTED) << call;
    }
    EXPECT_THAT(m_call.Answer().errorLog, testing::Each(HasSubstr("GetCompleteCollection")));
}

TEST_F(ListsTest, AListThatFitsOneAnswerCostsOneQuery)
{
    const SWCharString users =
        L"SELECT PX_ID FROM DX_SYSTEMOBJECTS WHERE PX_KIND = 'User' AND PX_NAME > '%1' ORDER BY PX_NAME";
    const FailNthCall thirdQuery(3, "Query");
    EXPECT_THAT(Complete({users}), ElementsAre(SEC_ID_ADMINISTRATOR));
    EXPECT_THAT(Complete({users, L"PX_NAME", L"z'"}), ElementsAre());
}

TEST_F(ListsTest, OptionsArePagedInBothDirectionsWithTheGroupsFirst)
{
    m_platform.Import(R"({"groups": [)" + NumberedEntries(FIRST_ID, 5, "z") + R"(], "users": [)" +
                      NumberedEntries(FIRST_ID + 5, 2995, "o'") + "]}");
    const UserOptionsQuery all{.ids = L"1,2,12", .exclude = true, .withGroups = true};
    const auto after = [&](const UserOptions& page) {
        UserOptionsQuery query = all;
        query.nextStart = page.last;
        query.previousEnd = {L"ignored", KIND_USER};
        return Options(query);
    };
    const auto before = [&](const UserOptions& page) {
        UserOptionsQuery query = all;
        query.previousEnd = page.first;
        return Options(query);
    };

    const UserOptions first = Options(all);
    const UserOptions second = after(first);
    const UserOptions third = after(second);
    const UserOptions secondAgain = before(third);
    const UserOptions firstAgain = before(secondAgain);
    const std::pair<const UserOptions*, LONG> pages[] = {
        {&first, 0}, {&second, 1}, {&third, 2}, {&secondAgain, 1}, {&firstAgain, 0}};
    for (const auto& [page, number] : pages) {
        EXPECT_EQ(IDsOf(*page), Range(FIRST_ID + number * 1000, 1000));
        EXPECT_EQ(page->first.name.empty(), number == 0);
        EXPECT_EQ(page->last.name.empty(), number == 2);
    }

    const UserOptions users = Options({.exclude = true, .previousEnd = {L"o'0003", L"", FIRST_ID + 7}});
    EXPECT_THAT(IDsOf(users), ElementsAre(SEC_ID_ADMINISTRATOR, FIRST_ID + 5, FIRST_ID + 6));
    EXPECT_EQ(users.last.name + users.last.kind, L"o'0002");
}

TEST_F(ListsTest, OptionsAreChosenByIDAndByALiteralFilter)
{
    m_platform.Import(R"({"groups": [{"id": 1100, "name": "R&D 100%"}],
                          "users": [{"id": 1200, "name": "<100%'>"}, {"id": 1201, "name": "1000"}]})");
    EXPECT_EQ(
        Options({.ids = L"1100,1200,1201", .withGroups = true, .filter = L"0%"}).options.Text(),
        LR"(<option value="1100" >R&amp;D 100% (group)</option><option value="1200" >&lt;100%&#39;&gt;</option>)");
    EXPECT_THAT(IDsOf(Options({.ids = L"1100,1201"})), ElementsAre(1201));
    EXPECT_THAT(IDsOf(Options({.exclude = true, .filter = L"%'"})), ElementsAre(1200));

    const FailNthCall anyQuery(1, "Query");
    EXPECT_TRUE(Options({}).options.IsEmpty());
    for (const wchar_t* ids : {L"1) OR (1", L"1,", L",1", L"1,,2", L"1, 2", L"'1'", L"-1"}) {
        EXPECT_EQ(FailureOf([&] { Options({.ids = ids}); }), E_INVALIDARG) << ToUtf8(ids);
        EXPECT_EQ(FailureOf([&] { SplitUsersAndGroups(m_call.page, m_platform.InfoStore(), ids); }), E_INVALIDARG);
    }
    EXPECT_FALSE(anyQuery.Fired());
}

TEST_F(ListsTest, SplittingKeepsAUserAndAGroupOfOneNameAtTheEndOfAnAnswer)
{
    m_platform.Import(
        R"({"groups": [{"id": 20000, "name": "u0999"}, {"id": 20001, "name": "u0500 team"}], "users": [)" +
        NumberedEntries(FIRST_ID, 1100, "u") + "]}");
    const SWCharString users = JoinIDs(Range(FIRST_ID, 1100));
    const UsersAndGroups split =
        SplitUsersAndGroups(m_call.page, m_platform.InfoStore(), L"20000,99999,20001," + users);
    EXPECT_EQ(split.groups, L"20001,20000");
    EXPECT_EQ(split.users, users);
}

} // namespace
