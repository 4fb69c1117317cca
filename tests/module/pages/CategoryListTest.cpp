/*
 * Requests the category lists of a publication through a page client and checks the rows, their
 * order, the paging and what remains when a repository call fails. The tests share one set of
 * repository data and two clients: the default user gets the whole list on one page, while the
 * second user's setting limits a page to two rows. Answers are mostly compared by the category IDs
 * found in their markup. The expected order is by name and, where names repeat, by ID, and the
 * paging tests build on that order.
 */
#include "support/PageCall.h"
#include "support/Probes.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Texts = std::vector<std::string>;

/// Sees two rows on a page.
constexpr LONG PAGER = 1200;

class CategoryList : public testing::Test {
protected:
    // Three categories are named "Same", so a name alone cannot mark a place in the list. Other
    // names hold markup or a quote to show that they are escaped. "<Top>" is not assigned to the
    // publication and appears only in paths. Category 1510 is the one that the personal list
    // shows; the other five form the corporate list.
    TestPlatform platform{R"({
        "users": [{"id": 1200, "name": "pager", "groups": [12], "settings": {"GTZ_ADMIN_OBJSPERPAGE": 2}}],
        "categories": [{"id": 1500, "name": "<Top>"}, {"id": 1501, "name": "b'", "description": "<i>", "parent": 1500},
                       {"id": 1502, "name": "Same"}, {"id": 1503, "name": "Same", "parent": 1500},
                       {"id": 1504, "name": "Same", "parent": 1501}, {"id": 1505, "name": "A"},
                       {"id": 1510, "name": "Mine", "parent": 47}],
        "publications": [{"id": 1900, "name": "Filed", "categories": [1501, 1502, 1503, 1504, 1505, 1510]},
                         {"id": 1901, "name": "Unfiled"}]})"};
    PageClient client{platform};
    PageClient pager{platform, PAGER};
    const std::string corporate = PageClient::Command(1900, "corpcat");

    static Texts Rows(const PageAnswer& answer) { return Captures(answer.body, "data-category=\"(\\d+)"); }
};

TEST_F(CategoryList, ShowsTheCategoriesOfItsKindByName)
{
    const PageAnswer answer = client.Get(PageClient::Command(1900, "category"));
    EXPECT_EQ(answer.Page(), "category-list");
    // "b'" stands before "Same", so case is ignored: by character code the capital S would come
    // first.
    EXPECT_THAT(Rows(answer), ElementsAre("1505", "1501", "1502", "1503", "1504"));
    EXPECT_TRUE(answer.Contains("b&#39;</a></td><td>&lt;i&gt;</td><td>Categories/&lt;Top&gt;</td>"));
    EXPECT_THAT(client.Get(Captures(answer.body, "<img.*?src=\"(.*?)\"").at(0)).body, testing::StartsWith("GIF8"));

    EXPECT_THAT(Rows(client.Get(PageClient::Command(1900, "perscat"))), ElementsAre("1510"));
    EXPECT_TRUE(client.Get(PageClient::Command(1901, "corpcat")).Contains(R"(data-count="0")"));
}

TEST_F(CategoryList, FollowsTheCookies)
{
    client.cookies["sortingOrder"] = "desc";
    const PageAnswer descending = client.Get(corporate);
    // The order of the IDs is reversed along with the names, so this is the ascending list read
    // backwards.
    EXPECT_THAT(Rows(descending), ElementsAre("1504", "1503", "1502", "1501", "1505"));
    EXPECT_TRUE(descending.Contains(R"(aria-sort="descending")"));

    client.cookies["EMBED"] = "1";
    const PageAnswer embedded = client.Get(corporate);
    // Embedded rows carry no category ID, so the helper finds none although the names are still
    // there as plain text.
    EXPECT_THAT(Rows(embedded), IsEmpty());
    EXPECT_TRUE(embedded.Contains(">A</td>"));
}

TEST_F(CategoryList, PagesThroughNamesThatRepeat)
{
    // pageName and pageId give the first row of the wanted page, while indexName and indexId give
    // the row to move on from. With two rows to a page, 1502 has two rows before it and opens page
    // 2, and 1504 has four and opens page 3. Going back from 1504 gives the two rows before it.
    const std::tuple<Fields, Texts, const char*> cases[] = {
        {{}, {"1505", "1501"}, "1"},
        {{{"pageName", "Same"}, {"pageId", "1502"}}, {"1502", "1503"}, "2"},
        {{{"pageName", "Same"}, {"pageId", "1504"}, {"indexPage", "x"}}, {"1504"}, "3"},
        // Pages are numbered by the rows before them, whatever a form says.
        {{{"indexName", "b'"}, {"indexId", "1501"}, {"prevOrNext", "next"}, {"indexPage", "1"}, {"totalObjs", "9"}},
         {"1502", "1503"},
         "2"},
        {{{"indexName", "Same"}, {"indexId", "1504"}, {"prevOrNext", "prev"}}, {"1502", "1503"}, "2"},
    };
    for (const auto& [position, rows, current] : cases) {
        const PageAnswer answer = pager.Post(corporate, position);
        EXPECT_EQ(Rows(answer), rows);
        EXPECT_THAT(Captures(answer.body, "aria-current=\"page\">(\\d+)"), ElementsAre(current));
        // The total is counted anew, so the posted 9 has no effect.
        EXPECT_TRUE(answer.Contains("(5)"));
    }
}

TEST_F(CategoryList, AForgedPositionDoesNoHarm)
{
    const PageAnswer answer = pager.Post(corporate, {{"pageName", "\"><x' OR 'a'='a"},
                                                     {"indexPage", "2147483647"},
                                                     {"prevOrNext", "<x"},
                                                     {"indexSortField", "<x"},
                                                     {"totalObjs", "<x"}});
    EXPECT_EQ(answer.Page(), "paged-category-list");
    EXPECT_FALSE(answer.Contains("<x"));
    // No name sorts after "z", so the list is empty. Rows would appear if the text of the ID
    // became part of the query's condition.
    EXPECT_THAT(Rows(pager.Post(corporate, {{"pageName", "z"}, {"pageId", "0' OR PX_ID > '0"}})), IsEmpty());
}

TEST_F(CategoryList, GoesOnWithTheIconURLWhenTheIconCannotBeStored)
{
    for (const char* method : {"Add", "NewCollection", "get_Picture"}) {
        // A web session of its own, which does not hold the icon yet.
        PageClient fresh{platform};
        const FailNthCall failure(1, method);
        const PageAnswer answer = fresh.Get(corporate);
        // Without this check the test would also pass if the page no longer called the method.
        ASSERT_TRUE(failure.Fired()) << method;
        EXPECT_EQ(answer.Page(), "category-list") << method;
        EXPECT_THAT(Rows(answer), ElementsAre("1505", "1501", "1502", "1503", "1504")) << method;
        EXPECT_THAT(Captures(answer.body, "<img.*?src=\"(.*?)\""), testing::Each(testing::HasSubstr("cmd=getgif")));
        EXPECT_THAT(answer.errorLog, testing::Not(IsEmpty())) << method;
    }
}

TEST_F(CategoryList, AFailedQueryNeverPassesForAShorterList)
{
    for (const char* method : {"Query", "get_Item", "get_Count", "get_ResultCount"}) {
        // Each round lets a later call of the method fail, until a round ends without reaching the
        // n-th call. That way every call made for the page fails once.
        for (int n = 1;; ++n) {
            const FailNthCall failure(n, method);
            const PageAnswer answer = pager.Get(corporate);
            if (!failure.Fired())
                break;
            // An error page is a valid answer. A list, paged or not, is accepted only with its
            // full rows and the true total.
            if (answer.Page().ends_with("category-list")) {
                EXPECT_THAT(Rows(answer), ElementsAre("1505", "1501")) << method << n;
                EXPECT_TRUE(answer.Contains("(5)")) << method << n;
            }
        }
    }
}

} // namespace
