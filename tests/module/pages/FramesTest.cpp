// The dispatch of commands, the ways to open an object, and the frames around its pages.

#include "PublicationAdminPage/PublicationAdminPage.h"
#include "module/sdk/PluginFixture.h"
#include "repository/bag/Lists.h"
#include "support/PageCall.h"
#include "support/Probes.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using Texts = std::vector<std::string>;

// These three IDs repeat those in the fixture's JSON, so both places have to change together.
constexpr LONG READER = 1200;
constexpr LONG PUBLICATION = 1900;
constexpr LONG INSTANCE = 1950;

/// A plug-in of the test's own that publishes file types, and is its own plug-in information.
class TypedPlugin : public PlainPlugin {
public:
    // The list is made from the bag at the time of the call, so types appended after the plug-in
    // was created are included.
    HRESULT get_FileTypes(ISStringList** patterns) noexcept override
    {
        return repository::MakeStringList(repository::BagPath(m_types)).CopyTo(patterns);
    }

    // The cast settles through which base the object is handed out as IDispatch. Going through
    // CComPtr gives the caller a reference of its own.
    HRESULT get_PluginInterface(BSTR /*name*/, IDispatch** face) noexcept override
    {
        return CComPtr<IDispatch>(static_cast<IDispatchImpl<ISDesktopPluginInfo>*>(this)).CopyTo(face);
    }

    const repository::BagPtr m_types = repository::Bag::New();
};

class Frames : public testing::Test {
protected:
    // The objects form one chain: the folder Sales, the package "<Pack>", the publication and its
    // instance. The publication's title holds markup and "%2", which looks like a placeholder for
    // message texts. The reader has a right on the publication alone, not on the folders above it.
    TestPlatform platform{R"({
        "users": [{"id": 1200, "name": "reader"}],
        "folders": [{"id": 1300, "name": "Sales"}, {"id": 1301, "name": "<Pack>", "parent": 1300, "kind": "ObjectPackage"}],
        "publications": [{"id": 1900, "name": "<P> %2", "parent": 1301}],
        "instances": [{"id": 1950, "name": "Run", "parent": 1900}],
        "rights": [{"principal": 1200, "object": 1900, "rights": [3]}]})"};
    PageClient client{platform};
    const std::string commandUrl = "/admin/infoobject.dkp?action=-10005&cmd=";

    // Uses the general page class directly, so these tests see its behaviour without what the
    // publication's own page adds.
    CSmartRefCountPtr<CObjectAdminPage> GenericPage(LONG user = SEC_ID_ADMINISTRATOR)
    {
        return MakeRefCounted<CObjectAdminPage>(platform.Open(PUBLICATION, user));
    }

    static Texts Sources(const PageAnswer& answer) { return Captures(answer.body, "<iframe.*src=\"(.*?)\""); }
    static Texts Links(const PageAnswer& answer) { return Captures(answer.body, "<a [^>]*href=\"(.*?)\""); }
};

TEST_F(Frames, AnUnknownCommandFailsSilently)
{
    for (const char* command : {"NEWC", "", "nothing"}) {
        const PageCall call(client, PageClient::Command(PUBLICATION, command));
        // The command goes through the object itself, which answers with a failure and leaves both
        // the page and the log empty.
        EXPECT_EQ(platform.Open(PUBLICATION)->DoHTMLAction(call.request, ACTION_COMMAND, nullptr), E_FAIL);
        EXPECT_THAT(call.Answer().body, IsEmpty());
        EXPECT_THAT(call.Answer().errorLog, IsEmpty());
    }
    const PageCall call(client);
    // Here the general page reports success and writes a page that names the parameter.
    EXPECT_OK(GenericPage()->HandleRequest(call.request, call.log));
    EXPECT_THAT(call.Answer().body, HasSubstr("<code>cmd</code>"));
}

TEST_F(Frames, ARequestThatIsNotThereGetsNoPage)
{
    const PageCall call(client);
    const auto page = MakeRefCounted<CPublicationAdminPage>(platform.Open(PUBLICATION));
    EXPECT_EQ(page->HandleRequest(nullptr, call.log), E_POINTER);
    EXPECT_EQ(page->HandleRequest(call.request, nullptr), E_POINTER);
    EXPECT_EQ(page->GetNewObjectCategoryProperties(nullptr, call.log), FALSE);
    EXPECT_THAT(call.Answer().body, IsEmpty());
}

TEST_F(Frames, APageKnowsItsUserAndItsPlugin)
{
    // No request is passed, so the user can only come from the object that the page was made for.
    EXPECT_TRUE(GenericPage()->IsCurrentUserAdministrator(nullptr));
    EXPECT_FALSE(GenericPage(READER)->IsCurrentUserAdministrator(nullptr));
    EXPECT_THAT(GenericPage()->GetPluginInfoTexts(), IsEmpty()) << "a publication has no file types";
}

TEST(PluginInfoTexts, JoinTheFileTypesWithoutTheirAsterisks)
{
    // Asterisks are removed wherever they stand: "report*.x*" becomes "report.x". Entries that are
    // empty, or become so, still count, which is why "" and "*" are joined to a single ";".
    const std::pair<std::vector<const wchar_t*>, const wchar_t*> cases[] = {
        {{}, L""},
        {{L"*.txt"}, L".txt"},
        {{L"*.txt", L"*.csv", L"report*.x*"}, L".txt;.csv;report.x"},
        {{L"", L"*"}, L";"},
    };
    for (const auto& [types, joined] : cases) {
        const auto plugin = MakeObject<TypedPlugin>();
        for (const wchar_t* type : types)
            plugin->m_types->ListAppend(CComVariant(type));
        EXPECT_EQ(MakeRefCounted<CPluginAdminPage>(plugin->InfoObjectFace())->GetPluginInfoTexts(), joined);
    }
}

TEST_F(Frames, ThePublicationOpensInTheConsolesFramesetOnTheTabAskedFor)
{
    // A known tab name sets the tab and its numbers, whatever its case: PERSCAT gives tabid 6 and
    // subtabid 2. The command inst outweighs tabid=5 but keeps subtabid=2. The actions -10006 and
    // -10009 decide by themselves, so tab=corpcat is ignored there. An empty seltab falls back to
    // Properties, while the given tabid=5 is passed on.
    const std::pair<const char*, const char*> cases[] = {
        {"-10005", "Properties&selsubtab=&tabid=1&subtabid="},
        {"-10005&tabid=5&seltab=&selsubtab=a%26b", "Properties&selsubtab=a%26b&tabid=5&subtabid="},
        {"-10005&tab=PERSCAT", "Categories&selsubtab=PersCats&tabid=6&subtabid=2"},
        {"-10005&tab=corpcat", "Categories&selsubtab=CorpCats&tabid=6&subtabid=1"},
        {"-10005&cmd=inst&tabid=5&subtabid=2", "History&selsubtab=&tabid=3&subtabid=2"},
        {"-10006&tab=corpcat", "History&selsubtab=&tabid=3&subtabid="},
        {"-10009", "History&selsubtab=Limits&tabid=3&subtabid=1"},
    };
    for (const auto& [action, selection] : cases) {
        EXPECT_EQ(client.Get(std::string("infoobject.dkp?id=1900&action=") + action).RedirectTarget(),
                  std::string("AdminFrameset.jsp?parenturl=%2Fadmin%2F&id=1900&seltab=") + selection);
    }
    // An ID that is not a number ends in an error page, but the action itself still counts as
    // handled.
    const PageCall call(client, "infoobject.dkp?id=abc");
    EXPECT_OK(platform.Open(PUBLICATION)->DoHTMLAction(call.request, ACTION_COMMAND, nullptr));
    EXPECT_EQ(call.Answer().Page(), "missing-parameter");
}

TEST_F(Frames, TheGenericPageOpensAnObjectInItsOwnFrames)
{
    const PageCall frameset(client, "infoobject.dkp?id=42&tab=");
    // The frames use id 42 from the request, not the ID of the publication that the page was made
    // for. The empty tab becomes "prop".
    EXPECT_TRUE(GenericPage()->HandleOpenObjectDefault(frameset.request, frameset.log));
    EXPECT_THAT(Sources(frameset.Answer()),
                ElementsAre(commandUrl + "path2&id=42", commandUrl + "tabf&id=42&tab=prop"));

    const PageCall byId(client, "infoobject.dkp?id=42&tab=inst");
    // The ID passed as an argument takes precedence over the 42 in the request.
    EXPECT_TRUE(GenericPage()->HandleOpenObjectByID(byId.request, byId.log, 7));
    EXPECT_THAT(Sources(byId.Answer()), ElementsAre(commandUrl + "path2&id=7", commandUrl + "tabf&id=7&tab=inst"));

    const PageCall toTab(client, "infoobject.dkp?tab=recurr");
    // Without an action the redirect leads to the tab frameset and takes the tab along. With one,
    // as in the next call, it carries just the action and the ID.
    EXPECT_TRUE(CObjectAdminPage::HandleOpenObject(toTab.page, 7, nullptr));
    EXPECT_EQ(toTab.Answer().RedirectTarget(), "infoobject.dkp?action=-10005&id=7&cmd=tabf&tab=recurr");

    const PageCall toAction(client);
    EXPECT_TRUE(CObjectAdminPage::HandleOpenObject(toAction.page, 7, ACTION_INSTANCES));
    EXPECT_EQ(toAction.Answer().RedirectTarget(), "infoobject.dkp?action=-10006&id=7");
}

TEST_F(Frames, ARedirectThatCannotBeSentIsReportedAndAnswersWhy)
{
    const PageCall call(client);
    EXPECT_TRUE(FAILED(CPluginAdminPage::SendRedirect(nullptr, call.log, L"there")));
    // Created after the call without a request, so that the second redirect is the one it affects.
    const FailNthCall failure(1, "Write");
    EXPECT_EQ(CPluginAdminPage::SendRedirect(call.request, call.log, L"there"), E_INJECTED);

    const auto report = [](Message<> message) { return EndsWith("::SendRedirect: " + ToUtf8(LoadMessage(message))); };
    // The entries follow the order of the two calls and give different reasons: first the missing
    // request, then the failed write.
    EXPECT_THAT(call.Answer().errorLog, ElementsAre(report(MSG_INTERFACE_FAILURE), report(MSG_WRITE_FAILURE)));
}

TEST_F(Frames, TheNewObjectsBreadcrumbLeadsHome)
{
    const PageCall call(client);
    EXPECT_TRUE(GenericPage()->HandleGetNewObjectBreadCrumb(call.request, call.log));
    EXPECT_EQ(call.Answer().Page(), "new-object-breadcrumb");
    EXPECT_THAT(Links(call.Answer()), ElementsAre(ToUtf8(LINK_TO_OBJECT_LIST.Text())));
}

TEST_F(Frames, TheTabFramesetShowsTheTabsStripAboveItsContent)
{
    // Each case holds the tab requested, the name used for the strip, the end of the content URL
    // and whether the tab is known. An empty tab shows "prop" without counting as known. Names are
    // compared with their case, so "Inst" is unknown and still passed on. The encoded quote and
    // ampersand stay encoded in both URLs. The tabs "rights" and "instance_limits" get their
    // content from the report page.
    const std::tuple<std::string, std::string, std::string, bool> cases[] = {
        {"", "prop", "cmd=prop&id=1900", false},
        {"inst", "inst", "cmd=inst&id=1900", true},
        {"Inst", "Inst", "cmd=Inst&id=1900", false},
        {"%22%26", "%22%26", "cmd=%22%26&id=1900", false},
        {"rights", "rights", "page=report&cmd=rights&id=1900", true},
        {"instance_limits", "instance_limits", "page=report&cmd=instance_limits&id=1900", true},
    };
    for (const auto& [tab, strip, content, known] : cases) {
        const PageAnswer answer = client.Get(PageClient::Command(PUBLICATION, "tabf", "tab=" + tab));
        EXPECT_THAT(Sources(answer), ElementsAre(commandUrl + strip + "_tab&id=1900", EndsWith(content)));
        EXPECT_EQ(answer.Contains(R"(data-known-tab="true")"), known) << tab;
    }
}

TEST_F(Frames, TheStripMarksAndLinksItsTabsByTheirStatus)
{
    // The last status lies outside the named values, to show that such a tab becomes plain text
    // without a mark or a link.
    const CObjectAdminPage::TabList row{{{L"<0>", TabStatus::Current, L"a"},
                                         {L"1", TabStatus::Other, L"b"},
                                         {L"2", TabStatus::Disabled, L"c"},
                                         {L"3", TabStatus::CurrentAsLink, L"d"},
                                         {L"9", static_cast<TabStatus>(9), L"e"}}};
    const PageCall call(client, "infoobject.dkp?id=5");
    // The same row serves as tabs and as sub-tabs, so each status appears once in both forms.
    EXPECT_TRUE(GenericPage()->HandleGetTabsCore(call.request, call.log, row, row, false));

    const PageAnswer strip = call.Answer();
    EXPECT_THAT(Captures(strip.body, "class=\"tab-cell (.*?)\""),
                ElementsAre("s", "", "d", "s", "", "minor s", "minor ", "minor d", "minor s", "minor "));
    const std::string link = commandUrl + "tabf&id=5&tab=";
    // In the upper row both Other and CurrentAsLink are links, in the lower row only Other is. The
    // strip thus has three links for ten cells.
    EXPECT_THAT(Links(strip), ElementsAre(link + "b", link + "d", link + "b"));
    EXPECT_TRUE(strip.Contains("&lt;0&gt;"));
    EXPECT_TRUE(strip.Contains(R"(data-editable="true")"));

    const PageCall readOnly(client, "infoobject.dkp?id=5");
    EXPECT_TRUE(GenericPage(READER)->HandleGetTabs(readOnly.request, readOnly.log, {}, false));
    EXPECT_TRUE(readOnly.Answer().Contains(R"(data-editable="false")"));
}

TEST_F(Frames, ACurrentSubTabTurnsItsParentIntoALink)
{
    const PageCall call(client);
    Markup html;
    TabStatus parent = TabStatus::Other;
    // The parent's status is passed in and changed in place. A disabled sub-tab leaves it alone;
    // the current one makes the parent a link, so that the user can get back from the sub-tab.
    CPluginAdminPage::AppendSubTabWithParentStatus(call.page, L"", TabStatus::Disabled, {}, html, parent);
    EXPECT_EQ(parent, TabStatus::Other);
    CPluginAdminPage::AppendSubTabWithParentStatus(call.page, L"", TabStatus::Current, {}, html, parent);
    EXPECT_EQ(parent, TabStatus::CurrentAsLink);
}

TEST_F(Frames, TheBreadcrumbShowsThePlaceAndTheTitle)
{
    const std::string title = "&lt;P&gt; %2";
    const std::string open = "infoobject.dkp?action=-10005&id=";
    const std::string sales = open + "1300";
    const std::string folder = open + "1301&cmd=rpttp";
    // Every path begins at the console's list of publications.
    const std::string home = "/admin/home";
    // Each case holds the object, extra parameters, the heading and the links in order. Without bc
    // the title is the heading and the publication is not linked; with it the publication becomes
    // a link as well. An unknown bc is shown as escaped text, and bcreturn is added to the link as
    // its tab. With qsched and objpkgid the package's link leads to the scheduling frame and the
    // publication is left out. An instance links to its publication.
    const std::tuple<LONG, const char*, std::string, Texts> cases[] = {
        {PUBLICATION, "", title, {home, sales, folder}},
        {PUBLICATION,
         "bc=61232",
         ToUtf8(Html(LoadMessage(MSG_CRUMB_SCHEDULE_OBJECT, L"<P> %2")).Text()),
         {home, sales, folder, open + "1900"}},
        {PUBLICATION, "bc=62113", "New publication", {home, sales, folder, open + "1900"}},
        {PUBLICATION, "bc=%3Ci%3E&bcreturn=%26", "&lt;i&gt;", {home, sales, folder, open + "1900&tab=%26"}},
        {PUBLICATION,
         "bc=x&qsched=&objpkgid=",
         "x",
         {home, sales, commandUrl + "quickschedframe&id=1301&qsched=true&item=objects"}},
        {INSTANCE, "bc=inst_limit_bc&bcreturn=inst", "Instance details", {home, sales, folder, open + "1900&tab=inst"}},
    };
    for (const auto& [id, extra, heading, links] : cases) {
        const PageAnswer answer = client.Get(PageClient::Command(id, "path2", extra));
        EXPECT_THAT(Captures(answer.body, "<h1>(.*)</h1>"), ElementsAre(heading));
        EXPECT_EQ(Links(answer), links);
        // The package stands in square brackets, with its name escaped inside them.
        EXPECT_TRUE(answer.Contains(">[&lt;Pack&gt;]</a>"));
    }
}

TEST_F(Frames, TheBreadcrumbDoesWithoutFoldersThatAreNotToBeShown)
{
    PageClient reader(platform, READER);
    // Cookies belong to one client, so only this one is embedded and the reader keeps the
    // console's own breadcrumb.
    client.cookies["EMBED"] = "1";
    // Embedded in another application, the console's list of publications is not there to go back to.
    const std::tuple<PageClient*, const char*, Texts> cases[] = {
        {&client, "embedded-breadcrumb", {"infoobject.dkp?action=-10005&id=1900"}},
        {&reader, "breadcrumb-without-folder", {"/admin/home", "infoobject.dkp?action=-10005&id=1900"}},
    };
    for (const auto& [viewer, name, links] : cases) {
        const PageAnswer answer = viewer->Get(PageClient::Command(PUBLICATION, "path2", "bc=x"));
        EXPECT_EQ(answer.Page(), name);
        EXPECT_EQ(Links(answer), links);
    }
}

} // namespace
