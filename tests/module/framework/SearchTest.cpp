// The search form and threshold, and the lists of IDs that come with a request.

#include "BasicPage/BasicPage.h"
#include "BasicPage/IDLists.h"
#include "api/Directory.h"
#include "support/PageCall.h"
#include "support/Probes.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class Search : public testing::Test {
protected:
    SearchTable Build(const PageCall& call)
    {
        return CBasicPage::BuildSearchTable(call.page, L"Sales", L"list?a=1&b=2", Markup(), MSG_PUBLICATION);
    }

    TestPlatform platform;
    PageClient client{platform};
};

TEST_F(Search, ShowsTheDefaultsUntilASearchIsSubmitted)
{
    const SearchTable search = Build(PageCall(client, "infoobject.dkp", {{"findthis", "ignored"}}));

    EXPECT_FALSE(search.condition);
    EXPECT_THAT(Captures(search.table, R"re(data-chosen="(.*?)")re"), ElementsAre("0", "2"));
    EXPECT_THAT(Captures(search.table, R"re(action="(.*?)")re"), ElementsAre("list?a=1&b=2"));
    EXPECT_THAT(search.table.Text(), Not(HasSubstr(L"ignored")));
}

TEST_F(Search, GivesTheConditionAndEchoesWhatWasPostedAsText)
{
    const SearchTable search = Build(PageCall(
        client, "infoobject.dkp", {{"searchnow", ""}, {"field", "1"}, {"condition", "2"}, {"findthis", "it's 5%"}}));
    EXPECT_EQ(search.condition, L"PX_DESCRIPTION LIKE '%it''s 5[%]%'");

    const std::string hostile = "\"><script>";
    const SearchTable echo =
        Build(PageCall(client, "infoobject.dkp",
                       {{"searchnow", ""}, {"field", hostile}, {"condition", hostile}, {"findthis", hostile}}));
    for (const Markup& html : {echo.table, echo.hiddenFields})
        EXPECT_EQ(Captures(html, "(&quot;&gt;&lt;script&gt;)").size(), 3U);
}

TEST_F(Search, NamesTheFirstMissingField)
{
    const PageCall call(client, "infoobject.dkp", {{"searchnow", ""}, {"field", "0"}});

    EXPECT_THROW(Build(call), PageEnded);
    EXPECT_EQ(call.Answer().Page(), "missing-parameter");
    EXPECT_TRUE(call.Answer().Contains("<code>condition</code>"));
}

TEST_F(Search, OrdersItsHeadingByLanguage)
{
    for (const auto& [language, heading] :
         Fields{{"en-US", "Publication Sales"}, {"ja", "Sales: Publication"}, {"ko-KR,en", "Sales: Publication"}}) {
        client.acceptLanguage = language;
        EXPECT_THAT(Captures(Build(PageCall(client)).table, "<h2>(.*)</h2>"), ElementsAre(heading)) << language;
    }
}

TEST_F(Search, ReadsTheThresholdOncePerWebSession)
{
    const PageCall first(client);
    EXPECT_EQ(CBasicPage::GetSearchThresholdSize(first.request, first.log, platform.InfoStore()).hr, E_ITEM_NOT_FOUND);
    EXPECT_EQ(CBasicPage::GetSearchThresholdSize(first.request, first.log, nullptr).hr, E_FAIL);
    EXPECT_EQ(CBasicPage::GetSearchThresholdSize(first.request, nullptr, platform.InfoStore()).hr, E_POINTER);
    EXPECT_EQ(first.Answer().errorLog.size(), 2U);

    const auto console = platform.New(PROGID_CONSOLE_W);
    ASSERT_OK(console->put_Property(CComBSTR(L"PX_SEARCH_THRESHOLD"), CComVariant(250)));
    ASSERT_OK(console->Save());
    const auto repository = platform.InfoStore();
    EXPECT_EQ(CBasicPage::GetSearchThresholdSize(first.request, first.log, repository).Or({}), 250);

    const PageCall second(client);
    const FailNthCall query(1, "Query");
    EXPECT_EQ(CBasicPage::GetSearchThresholdSize(second.request, second.log, repository).Or({}), 250);
    EXPECT_FALSE(query.Fired());
}

TEST(IDLists, SplitAtPlusUpToTheFirstEmptyPiece)
{
    const LogCapture log;
    PXSet<LONG> set{1};
    PXArray<LONG> array;
    PXSet<SWCharString> names;

    SplitIDList(L"57+12+57++9", set);
    SplitIDList(L"57+abc+12+57", array);
    SplitNameList(L"b+a+b++c", names);

    EXPECT_EQ(std::vector(set.begin(), set.end()), (std::vector{1, 12, 57}));
    EXPECT_EQ(array, (PXArray<LONG>{57, 12, 57}));
    EXPECT_THAT(std::vector(names.begin(), names.end()), ElementsAre(L"a", L"b"));
    EXPECT_THAT(log.Assertions(), ElementsAre(L"false"));
}

TEST(IDLists, CopyAPlatformListFromItsStart)
{
    const TestPlatform platform(R"({"groups": [{"id": 1100, "name": "a"}, {"id": 1101, "name": "b"}],
                                    "users": [{"id": 1200, "name": "u", "groups": [1100, 1101]}]})");
    const auto groups = Get(InterfaceOf<ISUserObject>(platform.Open(1200)), &ISUserObject::get_Groups).OrThrow();
    LONG skipped = 0;
    ASSERT_OK(groups->Next(1, &skipped, nullptr));

    const LogCapture log("IDLists");
    PXSet<LONG> ids{1101};
    EXPECT_EQ(CopyIDsToSet(ids, groups), S_FALSE);
    EXPECT_EQ(std::vector(ids.begin(), ids.end()), (std::vector{1100, 1101}));
    EXPECT_THAT(log.Assertions(), ElementsAre(L"dest_set.Insert(id)"));

    const FailNthCall failure(1, "Next");
    EXPECT_EQ(CopyIDsToSet(ids, groups), E_INJECTED);
}

} // namespace
