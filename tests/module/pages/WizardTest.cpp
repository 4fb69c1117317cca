// The new-publication wizard: its frames, and the creation itself.

#include "api/Delivery.h"
#include "api/Scheduling.h"
#include "support/Forms.h"
#include "support/PageCall.h"
#include "support/Probes.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;
using Texts = std::vector<std::string>;

/// May add to Sales, view Finance, and of the categories edit Open alone.
constexpr LONG AUTHOR = 1200;

// Without a cmd this address answers with the page of iframes; a cmd added to it asks for one
// frame or, as new, for the creation.
const std::string NEW_PUBLICATION = "/admin/infoobject.dkp?action=-7&obtype=QuarlinVantor.Publication";

// Both clients work on one platform, so what either of them creates shows up in the queries below.
// Categories 1502 and 1503 lie under 1501, while 1510 lies under 47, the personal root, which lets
// the tests tell the two category trees apart.
class Wizard : public testing::Test {
protected:
    // The names carry markup, an apostrophe and a percent sign on purpose: they show whether a
    // page escapes what it prints and whether a search takes its text literally. Must stay ahead
    // of the two clients, which are built from it in order of declaration.
    TestPlatform platform{R"({
        "users": [{"id": 1200, "name": "author"}],
        "folders": [{"id": 1300, "name": "Sales"}, {"id": 1301, "name": "Finance"}],
        "categories": [{"id": 1500, "name": "Open"}, {"id": 1501, "name": "<Closed>"},
                       {"id": 1502, "name": "It's 100%", "parent": 1501}, {"id": 1503, "name": "Plain", "parent": 1501},
                       {"id": 1510, "name": "Mine", "parent": 47}],
        "rights": [{"principal": 1200, "object": 1300, "rights": [1, 3]}, {"principal": 1200, "object": 1301, "rights": [3]},
                   {"principal": 1200, "object": 45, "rights": [3]}, {"principal": 1200, "object": 1500, "rights": [6]}]})"};
    PageClient client{platform};
    PageClient author{platform, AUTHOR};

    // Sends a complete form. Its title, description and keywords are the literals that
    // ExpectComplete compares with, so change both together. The categories are IDs joined by
    // asterisks, such as "1500*1510".
    static PageAnswer Create(PageClient& user, LONG folder, const std::string& categories)
    {
        return user.Post(NEW_PUBLICATION + "&cmd=new&doaction=yes&id=" + std::to_string(folder),
                         {{"title", "<Títle>"}, {"desc", "About"}, {"keywords", "a b"}, {"categories", categories}});
    }

    // The form travels in the body and extra in the query, because the picker takes its position
    // and earlier choices from the one and a catid from the other.
    PageAnswer Pick(const Fields& form, const std::string& extra = {})
    {
        return client.Post(NEW_PUBLICATION + "&cmd=newc&id=0" + extra, form);
    }

    // Asks the database rather than the answer, so that a page which reports success without
    // storing anything, or an error after storing something, is noticed.
    std::vector<LONG> Publications() const
    {
        return platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_KIND = 'Publication'");
    }

    // Finds the categories as the parents of the publication in the Category-Document relation.
    // The raw string stops before the number, so the last literal has to close both the quote and
    // the bracket: 1900 gives "PX_ID=1900").
    std::vector<LONG> CategoriesOf(LONG id) const
    {
        return platform.Find(
            LR"(SELECT PX_ID FROM DX_INFOOBJECTS WHERE PARENTS("PX_NAME='Category-Document'", "PX_ID=)" +
            std::to_wstring(id) + L"\")");
    }

    /// Holds that the publication is stored as Create asked for it.
    void ExpectComplete(LONG id) const
    {
        const auto object = platform.Open(id);
        EXPECT_EQ(Get(object, &ISInfoObject::get_Title).Or({}), L"<Títle>");
        EXPECT_EQ(Get(object, &ISInfoObject::get_Description).Or({}), L"About");
        EXPECT_EQ(Get(object, &ISInfoObject::get_Keyword).Or({}), L"a b");
        EXPECT_EQ(Get(platform.OpenPublication(id), &ISPublication::get_OutputFormat).Or({}), qvOutputFormatHTML);

        const auto destinations =
            GetItems(
                Then(Get(object, &ISInfoObject::get_SchedulingInfo), &ISScheduleSettings::get_Destinations).OrThrow())
                .OrThrow();
        // Fatal, as the lines below index the first destination. It ends just this helper, though:
        // the calling test goes on.
        ASSERT_THAT(destinations, SizeIs(1));
        EXPECT_EQ(Get(destinations[0], &ISDestination::get_Name).Or({}), PROGID_MANAGED_W);
        EXPECT_EQ(Get(destinations[0], &ISDestination::get_DeliverPerUser).OrThrow(), VARIANT_FALSE);
        // The inbox is looked up by name instead of by a fixed ID; at(0) throws if the platform
        // has none.
        const LONG inbox =
            platform.Find(L"SELECT PX_ID FROM DX_SYSTEMOBJECTS WHERE PX_NAME = 'QuarlinVantor.Managed'").at(0);
        const auto plugin = GetInterface<ISDeliveryPlugin>(platform.Open(inbox)).OrThrow();
        // The destination's own settings become readable by copying them into the inbox plugin, so
        // this has to come before the options are fetched from that plugin.
        ASSERT_OK(destinations[0]->CopyToPlugin(plugin));
        const auto options =
            GetInterface<ISManagedDeliveryOptions>(Get(plugin, &ISDeliveryPlugin::get_ScheduleOptions).Or({}));
        EXPECT_EQ(Then(options, &ISManagedDeliveryOptions::get_CreateNewObject).Or({}), VARIANT_TRUE);
        EXPECT_EQ(Then(options, &ISManagedDeliveryOptions::get_InstanceAsParent).Or({}), VARIANT_TRUE);
    }

    // Names come back as the body holds them, so tests expect &lt; and &#39; in them, although an
    // &amp; is compared as a plain ampersand.
    static Texts Found(const PageAnswer& answer)
    {
        return Captures(answer.body, "checkbox\"> <span class=\"name\">(.*?)<");
    }
    // The title straight after the ID marks a chosen category; a row of the list has data-usable
    // in that place and does not match.
    static Texts Chosen(const PageAnswer& answer) { return Captures(answer.body, "<li data-id=\"(\\d+)\" title"); }
    // Lists the links in the order of the page, so a page in the middle gives prev, then next, and
    // a list that fits one page gives nothing.
    static Texts Turns(const PageAnswer& answer) { return Captures(answer.body, "rel=\"(prev|next)\""); }
};

TEST_F(Wizard, ItsFramesCarryTheFolderAndTheCategory)
{
    // Takes the rest of each iframe's address from its cmd on, which shows both the order of the
    // frames and the parameters handed to them.
    const auto frames = [&](const std::string& query) {
        return Captures(client.Get(NEW_PUBLICATION + query).body, "<iframe.*&amp;cmd=(.*?)\"");
    };
    EXPECT_THAT(frames(""), ElementsAre("newpubprop&id=0", "newl&id=0", "newc&id=0", "newbot&id=0"));
    // The encoded quote must reach the frames still encoded, or it would end the src attribute.
    // The properties frame gets the folder but no category.
    EXPECT_THAT(frames("&id=1300&catid=%22"), ElementsAre("newpubprop&id=1300", "newl&id=1300&catid=%22",
                                                          "newc&id=1300&catid=%22", "newbot&id=1300&catid=%22"));
    // A missing ID and an ID that no object has are told apart: the first is a fault of the
    // request, the second a failed lookup.
    EXPECT_EQ(client.Get(NEW_PUBLICATION + "&cmd=newl").Page(), "missing-parameter");
    EXPECT_EQ(client.Get(NEW_PUBLICATION + "&cmd=newl&id=7777").Page(), "error");
}

TEST_F(Wizard, ThePublicationIsStoredFiledAndOpened)
{
    // The list holds a part that is no number and names 1500 twice. The x is passed over and the
    // repetition files nothing twice, which leaves 1500 and 1510.
    const PageAnswer answer = Create(client, 1300, "1500*x*1510*1500");
    ASSERT_THAT(Publications(), SizeIs(1));
    const LONG id = Publications()[0];
    EXPECT_THAT(answer.RedirectTarget(), HasSubstr("&id=" + std::to_string(id) + "&seltab=Properties&"));
    ExpectComplete(id);
    EXPECT_EQ(Get(platform.Open(id), &ISInfoObject::get_ParentID).Or({}), 1300);
    EXPECT_THAT(CategoriesOf(id), ElementsAre(1500, 1510));
}

TEST_F(Wizard, TheSameFormSentAgainMakesNothingAndLeadsToWhatItMade)
{
    const std::string url = NEW_PUBLICATION + "&cmd=new&doaction=yes&id=1300";
    // The formkey identifies one filled-in form. Sending new-1 twice must yield one publication,
    // while new-2 with otherwise equal fields yields a second, so it is the key and not the
    // content that counts.
    const Fields form{{"title", "Once"},  {"desc", ""},         {"keywords", ""},
                      {"categories", ""}, {"formkey", "new-1"}, {"pageversion", std::to_string(platform.Version())}};
    const PageAnswer first = client.Post(url, form);
    ASSERT_THAT(Publications(), SizeIs(1));
    const LONG made = Publications()[0];

    // Back to the wizard, and Create once more.
    const PageAnswer again = client.Post(url, form);
    // The repeated form is answered with a redirect to the publication made the first time, not
    // with an error.
    EXPECT_EQ(again.status, 303);
    EXPECT_THAT(again.headers, testing::Contains(HasSubstr("cmd=tabf&id=" + std::to_string(made))));
    EXPECT_THAT(Publications(), ElementsAre(made));

    // The wizard opened anew is another form.
    client.Post(url, With(form, {{"formkey", "new-2"}}));
    EXPECT_THAT(Publications(), SizeIs(2));
}

TEST_F(Wizard, AnIncompleteFormStoresNothing)
{
    // Keywords is left out, whereas desc and categories are sent empty. The answer has to name
    // keywords, since an empty field still counts as sent.
    const PageAnswer incomplete =
        client.Post(NEW_PUBLICATION + "&cmd=new", {{"title", "T"}, {"desc", ""}, {"categories", ""}});
    EXPECT_EQ(incomplete.Page(), "missing-post-value");
    EXPECT_TRUE(incomplete.Contains("keywords"));
    EXPECT_THAT(Publications(), IsEmpty());
}

TEST_F(Wizard, APublicationIsMadeOnlyWhereAndAsTheFramesOffer)
{
    // The document, the package and the existing publication lie in Sales, where the author may
    // add, so that their refusal is due to their kind and not to a lacking right. The rights on
    // 1510 leave 1501 as the sole obstacle in the list "1510*1501".
    platform.Import(R"({"groups": [{"id": 1100, "name": "Team"}],
        "folders": [{"id": 1310, "name": "Bundle", "kind": "ObjectPackage", "parent": 1300},
                    {"id": 1311, "name": "Kept", "kind": "FavoritesFolder", "parent": 1300}],
        "documents": [{"id": 1400, "name": "Weekly", "parent": 1300}],
        "calendars": [{"id": 1600, "name": "Quarters"}],
        "publications": [{"id": 1900, "name": "Existing", "parent": 1300}],
        "instances": [{"id": 2000, "name": "Its run", "parent": 1900}],
        "rights": [{"principal": 1200, "object": 1510, "rights": [3, 6]}]})");
    // Taken after the import, which brings a publication of its own; the cases compare with this
    // state and not with an empty list.
    const std::vector<LONG> before = Publications();
    // A target or category of the wrong kind, an unknown ID and a blank title give 400; one of the
    // right kind on which the author lacks the right gives 403. The reasons are searched in the
    // HTML, hence the escaped quotes. In "1500*45" the first category is fine, and still the whole
    // request must be refused.
    const struct {
        const char* what;
        LONG folder;
        const char* title;
        const char* categories;
        int status;
        const char* reason;
    } cases[] = {
        {"a document", 1400, "T", "", 400, "&quot;1400&quot; is not one in which"},
        {"a publication", 1900, "T", "", 400, "&quot;1900&quot; is not one in which"},
        {"an instance", 2000, "T", "", 400, "&quot;2000&quot; is not one in which"},
        {"a user", AUTHOR, "T", "", 400, "&quot;1200&quot; is not one in which"},
        {"a group", 1100, "T", "", 400, "&quot;1100&quot; is not one in which"},
        {"a category", 1500, "T", "", 400, "&quot;1500&quot; is not one in which"},
        {"a calendar", 1600, "T", "", 400, "&quot;1600&quot; is not one in which"},
        {"an object package", 1310, "T", "", 400, "&quot;1310&quot; is not one in which"},
        {"nothing", 7777, "T", "", 400, "&quot;7777&quot; is not one in which"},
        {"a folder that only shows", 1301, "T", "", 403, "may not add objects to the folder &quot;Finance&quot;"},
        {"an empty title", 1300, "", "", 400, "must not be blank"},
        {"a blank title", 1300, " \t ", "", 400, "must not be blank"},
        {"the corporate root", 1300, "T", "1500*45", 400, "holds 45, which is not a category"},
        {"the personal root", 1300, "T", "47", 400, "holds 47, which is not a category"},
        {"a folder as a category", 1300, "T", "1300", 400, "holds 1300, which is not a category"},
        {"a document as a category", 1300, "T", "1500*1400", 400, "holds 1400, which is not a category"},
        {"no such category", 1300, "T", "7777", 400, "holds 7777, which is not a category"},
        {"a category that only shows", 1300, "T", "1510*1501", 403,
         "file objects in the category &quot;&lt;Closed&gt;&quot;"},
    };
    for (const auto& wanted : cases) {
        SCOPED_TRACE(wanted.what);
        const PageAnswer answer =
            author.Post(NEW_PUBLICATION + "&cmd=new&doaction=yes&id=" + std::to_string(wanted.folder),
                        {{"title", wanted.title}, {"desc", ""}, {"keywords", ""}, {"categories", wanted.categories}});
        EXPECT_EQ(answer.status, wanted.status);
        EXPECT_TRUE(answer.Contains(wanted.reason)) << answer.body;
        // Refused means nothing stored: a publication made first and rejected afterwards would
        // show here.
        EXPECT_EQ(Publications(), before);
    }
    // Reads what the folder frame tells its user, so that the offer can be held against what the
    // creation accepts.
    const auto offered = [&](LONG folder) {
        return Captures(author.Get(NEW_PUBLICATION + "&cmd=newl&id=" + std::to_string(folder)).body,
                        "data-may-add=\"(\\w+)\"");
    };
    EXPECT_THAT(offered(1300), ElementsAre("true"));
    EXPECT_THAT(offered(1400), ElementsAre("false")) << "the frame does not offer what the creation refuses";

    // Kept is a FavoritesFolder in Sales without a rights entry of its own. Creating there
    // succeeds, in contrast to the package beside it.
    const PageAnswer created = Create(author, 1311, "1500*1510");
    EXPECT_EQ(created.status, 200) << created.body;
    EXPECT_EQ(created.Page(), "redirect");
    ASSERT_THAT(Publications(), SizeIs(before.size() + 1));
    EXPECT_THAT(CategoriesOf(Publications().back()), ElementsAre(1500, 1510));
}

TEST_F(Wizard, NoFailingCallLeavesHalfAPublicationOrPassesForSuccess)
{
    // Round n lets the nth call fail. Once a round ends without the failure having fired, the
    // creation made fewer than n calls and all have had their turn: with 40 calls, round 41 ends
    // the loop.
    for (int n = 1;; ++n) {
        std::optional<FailNthCall> failure(n);
        const PageAnswer answer = Create(client, 1300, "1500");
        if (!failure->Fired())
            break;
        SCOPED_TRACE(std::to_string(n) + " " + failure->FailedMethod());
        // The injection has to end before the checks, which make calls of their own that it could
        // hit. The failed method's name is read first, while the object still exists.
        failure.reset();

        const std::vector<LONG> stored = Publications();
        if (answer.Page() == "redirect" || answer.Page() == "created-but-not-filed") {
            ASSERT_THAT(stored, SizeIs(1));
            // The comparison is a number: a redirect promises one category, created-but-not-filed
            // promises none.
            EXPECT_EQ(CategoriesOf(stored[0]).size(), answer.Page() == "redirect");
        }
        // Whatever the answer was, a publication that did get stored must be complete. Deleting it
        // lets the next round start from none, on which the size check above relies.
        for (const LONG id : stored) {
            ExpectComplete(id);
            ASSERT_OK(platform.Open(id)->DeleteNow());
        }
    }
}

TEST_F(Wizard, FilingReachesMoreCategoriesThanOneAnswerHolds)
{
    // IDs 2000 to 3000 make 1001 categories, one more than a thousand, so a filing or a count that
    // stops at a full thousand is caught.
    platform.Import(R"({"categories": [)" + NumberedEntries(2000, 1001, "C") + "]}");
    std::string ids = "2000";
    for (LONG id = 2001; id <= 3000; ++id)
        ids += "*" + std::to_string(id);
    EXPECT_EQ(Create(client, 0, ids).Page(), "redirect");
    EXPECT_TRUE(client.Get(PageClient::Command(Publications().at(0), "corpcat")).Contains("(1001)"));
}

TEST_F(Wizard, TheFolderFramesLinksTurnItsPages)
{
    // 2001 folders fill two pages of 1000 and leave one folder for a third. Each name holds an
    // ampersand, so the filter %26 keeps them all while testing that the links carry it along.
    platform.Import(R"({"folders": [)" + NumberedEntries(2000, 2001, "a&b ", R"("parent": 1300)") + "]}");
    PageAnswer answer = client.Get(NEW_PUBLICATION + "&cmd=newl&id=1300&filter=%26");
    // Each step gives the link to follow, then the first name, the number of rows and the links of
    // the page it leads to.
    const std::tuple<const char*, const char*, std::size_t, Texts> steps[] = {
        {"next", "a&b 1001", 1000, {"prev", "next"}},
        {"next", "a&b 2001", 1, {"prev"}},
        {"prev", "a&b 1001", 1000, {"prev", "next"}},
        {"prev", "a&b 0001", 1000, {"next"}},
    };
    for (const auto& [turn, first, count, turns] : steps) {
        // The link is taken from the answer before, so the steps depend on their order; at(0)
        // throws if the page does not offer that link.
        answer = client.Get(Captures(answer.body, std::string("rel=\"") + turn + "\" href=\"(.*?)\"").at(0));
        const Texts names = Captures(answer.body, ">(a&amp;b \\d+)<");
        ASSERT_THAT(names, SizeIs(count));
        EXPECT_EQ(names.front(), first);
        EXPECT_EQ(Turns(answer), turns);
        EXPECT_TRUE(answer.Contains(R"(name="filter" value="&amp;")"));
    }
}

TEST_F(Wizard, ThePickerStartsAtTheCorporateRootAndMarksWhatMayBeChosen)
{
    const PageAnswer first = author.Get(NEW_PUBLICATION + "&cmd=newc&id=0");
    // Just the children of the corporate root appear, in order of name: neither 1502 and 1503 from
    // below 1501 nor the personal 1510. The author may edit Open alone, hence 0 for the first row
    // and 1 for the second.
    EXPECT_THAT(Found(first), ElementsAre("&lt;Closed&gt;", "Open"));
    EXPECT_THAT(Captures(first.body, "data-usable=\"(.)"), ElementsAre("0", "1"));
    EXPECT_THAT(Chosen(first), IsEmpty());
    EXPECT_THAT(Turns(first), IsEmpty());
}

TEST_F(Wizard, ThePickerKeepsItsChoicesAndShowsWhereItIs)
{
    const PageAnswer answer = Pick({{"curcat", "1502"}, {"oldselcats", "1510*x*1502"}}, "&catid=1500");
    // The x is dropped and the catid of the query joins the earlier choices. They come out by
    // name, not as sent: It's 100%, Mine, Open.
    EXPECT_THAT(Chosen(answer), ElementsAre("1502", "1510", "1500"));
    EXPECT_TRUE(answer.Contains(R"(title="Categories/&lt;Closed&gt;")"));
    EXPECT_THAT(Captures(answer.body, "data-browse=\"(.*?)\""), ElementsAre("45", "1501", "1502", "1501"))
        << "the trail, then the way up";
    EXPECT_TRUE(answer.Contains(R"(data-kind="Category")"));

    const PageAnswer personal = Pick({{"curcat", "1510"}});
    // Standing in a category does not choose it; without oldselcats or a catid nothing is chosen.
    EXPECT_THAT(Chosen(personal), IsEmpty());
    EXPECT_TRUE(personal.Contains(R"(data-kind="PersonalCategory")"));

    // Only a category's children are categories: not those of a folder such as Sales or the top folder.
    for (const char* other : {"7777", "x", "1300", "23"}) {
        const PageAnswer refused = Pick({{"curcat", other}});
        EXPECT_EQ(refused.Page(), "error") << other;
        // Finance would show if the picker listed the children of the top folder.
        EXPECT_FALSE(refused.Contains("Finance")) << other;
    }
}

TEST_F(Wizard, ThePickerOffersNothingButCategories)
{
    // An object that an older version let the wizard make under a category.
    platform.Import(R"({"documents": [{"id": 1400, "name": "Placed wrongly", "parent": 1300}]})");
    const auto misplaced = platform.Open(1400);
    // The import files the document in Sales; moving it by its parent ID puts it under a category,
    // where a query by parent alone would find it.
    ASSERT_OK(misplaced->put_ParentID(1501));
    ASSERT_OK(misplaced->Save());

    // Of the earlier choices, a document, both roots, a folder and an unknown ID fall away, and
    // 1503 stays.
    const PageAnswer answer = Pick({{"curcat", "1501"}, {"oldselcats", "1400*45*1300*47*7777*1503"}});
    EXPECT_THAT(Found(answer), ElementsAre("It&#39;s 100%", "Plain"));
    EXPECT_THAT(Chosen(answer), ElementsAre("1503"));
}

TEST_F(Wizard, ThePickerSearchesLiterallyAndShowsTheTextAsTyped)
{
    const PageAnswer answer = Pick({{"curcat", "1501"}, {"searchtext", "'s 100%"}});
    EXPECT_THAT(Found(answer), ElementsAre("It&#39;s 100%"));
    EXPECT_TRUE(answer.Contains(R"(name="searchtext" value="&#39;s 100%")"));
    // As a wildcard the underscore would match any character and so find both categories; taken
    // literally it finds none.
    EXPECT_THAT(Found(Pick({{"curcat", "1501"}, {"searchtext", "_"}})), IsEmpty());

    // A pagenav of 2 asks for the rows before startat. Both names sort before Q', so they fill the
    // page, and a next link leads on from there. The apostrophe also has to pass through the query
    // unharmed.
    const PageAnswer before = Pick({{"curcat", "1501"}, {"pagenav", "2"}, {"startat", "Q'"}});
    EXPECT_THAT(Found(before), ElementsAre("It&#39;s 100%", "Plain"));
    EXPECT_THAT(Turns(before), ElementsAre("next"));
}

} // namespace
