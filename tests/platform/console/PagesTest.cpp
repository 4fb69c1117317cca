/*
 * Asks the console for pages and posts forms as a browser would, picks values out of the HTML with
 * regular expressions and compares them with the stored objects. One group covers the lists, the
 * tabs and the paging, the other the properties form of a publication and its recipients. Tests
 * that need more rows than the fixture has import them first. Several steps build on what earlier
 * ones in the same test stored, so their order matters.
 */
#include "platform/console/Fixture.h"
#include "support/Forms.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// `count` import entries with IDs from `first` on. `keys` are the same in all of them.
std::string Entries(int first, int count, std::string_view keys)
{
    // Entries(5000, 2, R"("name": "Run")") gives [{"id": 5000, "name": "Run"}, {"id": 5001,
    // "name": "Run"}]. The keys must not be empty, as a comma always goes before them.
    std::string entries;
    for (int id = first; id < first + count; ++id)
        entries += (id == first ? "{\"id\": " : ", {\"id\": ") + std::to_string(id) + ", " + std::string(keys) + "}";
    return "[" + entries + "]";
}

class Pages : public ConsoleFixture {
protected:
    /// What the pattern matches on a page and on those that its "Next page" links lead to.
    struct Walk {
        /// What the pattern matched on each page.
        std::vector<std::vector<std::string>> pages;
        // The page that had no further link. A walk in the other direction can start from it.
        std::string lastUrl;
    };

    /// Goes from the page at `url` through the pager's link of that name until a page has none.
    Walk WalkPages(std::string url, const char* pattern, const std::string& link = "Next page")
    {
        Walk walk;
        // The walk ends only at a page without the link, so a pager that led round in a circle
        // would keep it going.
        for (;;) {
            const PageAnswer page = client.Get(url);
            walk.pages.push_back(Matches(page, pattern));
            const std::vector<std::string> next = Matches(page, (R"x(href="([^"]*)" target="_self">)x" + link).c_str());
            if (next.empty()) {
                walk.lastUrl = url;
                return walk;
            }
            // The link was read out of HTML, where & is written as &amp;. Asked for as it stands,
            // it would name its parameters wrongly.
            url = ToUtf8(ReplaceAll(FromUtf8(next.front()), L"&amp;", L"&"));
        }
    }

    std::vector<std::string> MatchesOnAllPages(std::string url, const char* pattern)
    {
        // Joins the pages in the order they were visited, so a row that two pages show is in the
        // list twice and spoils a comparison with the expected IDs.
        std::vector<std::string> all;
        for (const auto& page : WalkPages(std::move(url), pattern).pages)
            all.insert(all.end(), page.begin(), page.end());
        return all;
    }
};

constexpr char LISTED_ID[] = R"x(AdminFrameset.jsp\?id=(\d+))x";

TEST_F(Pages, HomeListsWhatTheUserAskedForAndMayView)
{
    EXPECT_THAT(Matches(client.Get("home"), LISTED_ID), ElementsAre("1900", "1901"));
    EXPECT_THAT(Matches(client.Get("home?folder=1301"), LISTED_ID), ElementsAre("1901"));
    EXPECT_THAT(Matches(client.Get("home?find=REGION"), LISTED_ID), ElementsAre("1900"));
    EXPECT_THAT(Matches(PageClient(platform, VIEWER).Get("home"), LISTED_ID), ElementsAre("1900"));
    // Decoded, these are %, _ and ' OR ''='. Each must be searched for as plain text; as a
    // wildcard or a piece of a query it would list publications instead of nothing.
    for (const std::string text : {"%25", "_", "'+OR+''='"})
        EXPECT_THAT(client.Get("home?find=" + text).body, HasSubstr("Nothing matches")) << text;
}

TEST_F(Pages, HomePagesThroughMorePublicationsThanOneQueryGives)
{
    // With one name for all the new rows, their ID alone tells where a page ended. A pager that
    // went by the name would skip or repeat rows of the same name.
    constexpr int count = 1010;
    platform.Import(R"({"publications": )" + Entries(5000, count, R"("name": "It's the same")") + "}");

    // The list goes by name, and the imported name sorts between those of the fixture's two
    // publications, so 1900 stays first and 1901 comes last.
    std::vector<std::string> expected{"1900"};
    for (int id = 5000; id < 5000 + count; ++id)
        expected.push_back(std::to_string(id));
    expected.emplace_back("1901");
    EXPECT_EQ(MatchesOnAllPages("home", LISTED_ID), expected);
}

TEST_F(Pages, TheFramesetOpensTheTabThatEitherSelectorNames)
{
    // Neither selector outranks the other: tabid=2 wins over the name Properties, while the name
    // history wins over tabid=1. A name and a number that are both unknown lead to the properties,
    // and no error.
    const std::pair<std::string, std::string> cases[] = {
        {"", "cmd=prop"},
        {"seltab=Properties&selsubtab=&tabid=2&subtabid=", "cmd=recurr"},
        {"seltab=history&tabid=1", "history?id=1900"},
        {"seltab=History&selsubtab=Limits&tabid=3&subtabid=1", "history?id=1900"},
        {"tabid=6", "cmd=corpcat"},
        {"tabid=6&subtabid=2", "cmd=perscat"},
        {"seltab=Categories&selsubtab=PersCats", "cmd=perscat"},
        {"seltab=%22%3E&tabid=77", "cmd=prop"},
    };
    for (const auto& [selectors, content] : cases) {
        EXPECT_THAT(Matches(client.Get("AdminFrameset.jsp?id=1900&" + selectors), R"x(<iframe.* src="([^"]*)")x"),
                    ElementsAre(HasSubstr(content)))
            << selectors;
    }
}

TEST_F(Pages, HistoryPagesFromTheNewestInstance)
{
    platform.Import(R"({"instances": )" + Entries(5000, 100, R"("name": "Run", "parent": 1900)") + "}");

    const std::vector<std::string> ids = MatchesOnAllPages("history?id=1900", R"(iid=(\d+))");
    // The 100 imported runs and the one that the fixture has already.
    ASSERT_EQ(ids.size(), 101U);
    // The IDs are compared as text, which agrees with their numeric order as long as they have
    // equally many digits.
    EXPECT_TRUE(std::ranges::is_sorted(ids, std::greater()));
}

TEST_F(Pages, PagedTablesPageBackAsTheyPagedOn)
{
    // Rows of one name are in the order of their IDs.
    platform.Import(R"({"instances": )" + Entries(5000, 120, R"("name": "Run", "parent": 1900)") +
                    R"(, "publications": )" + Entries(6000, 120, R"("name": "It's the same")") + "}");
    const std::pair<std::string, const char*> tables[] = {{"history?id=1900", R"(iid=(\d+))"}, {"home", LISTED_ID}};
    for (const auto& [url, rows] : tables) {
        const Walk onward = WalkPages(url, rows);
        ASSERT_EQ(onward.pages.size(), 3U) << url;
        Walk back = WalkPages(onward.lastUrl, rows, "Previous page");
        // The walk back begins at the last page, so its pages are turned round before they are
        // compared. Comparing page by page also shows that the breaks fall at the same rows; pages
        // counted from the end would break elsewhere.
        std::ranges::reverse(back.pages);
        EXPECT_EQ(back.pages, onward.pages) << url;
        EXPECT_THAT(Matches(client.Get(url), "(Previous page|First page)"), testing::IsEmpty()) << url;
        EXPECT_THAT(Matches(client.Get(back.lastUrl), "(Previous page)"), testing::IsEmpty()) << url;
    }
}

TEST_F(Pages, HomeGoesOnFromWherePagesEndedWhateverBecameOfTheirRow)
{
    platform.Import(R"({"publications": )" + Entries(6000, 120, R"("name": "Row")") + "}");
    // Makes a change that renames the object with the ID it is given. A failed ASSERT_OK leaves
    // just the inner function, so the test itself goes on after it.
    const auto rename = [&](const wchar_t* title) {
        return [this, title](LONG id) {
            const auto object = platform.Open(id);
            ASSERT_OK(object->put_Title(CComBSTR(title)));
            ASSERT_OK(object->Save());
        };
    };
    const std::pair<const char*, std::function<void(LONG)>> changes[] = {
        {"renamed to come first", rename(L"A row")},
        {"renamed to come last", rename(L"Zz row")},
        {"deleted", [this](LONG id) { ASSERT_OK(platform.Open(id)->DeleteNow()); }},
    };
    // The rounds share one store, and each starts from what the ones before it renamed or deleted.
    // Two of the six delete a row, which still leaves enough for three pages.
    for (const bool back : {false, true}) {
        const char* const turn = back ? "Previous page" : "Next page";
        for (const auto& [what, change] : changes) {
            SCOPED_TRACE(std::string(what) + (back ? ", paging back" : ""));
            // Walked anew in each round, as the list to compare with must be the one from just
            // before this change.
            const Walk before = WalkPages("home", LISTED_ID);
            ASSERT_EQ(before.pages.size(), 3U);

            // The first page's last row, or the last page's first, changes before the page beside it is asked for.
            const PageAnswer start = client.Get(back ? before.lastUrl : "home");
            const std::vector<std::string> shown = Matches(start, LISTED_ID);
            const std::string boundary = back ? shown.front() : shown.back();
            change(static_cast<LONG>(std::stol(boundary)));
            // The link is taken from the page fetched before the change, like that of a user who
            // has had the page open meanwhile.
            const std::vector<std::string> next =
                Matches(start, (R"x(href="([^"]*)" target="_self">)x" + std::string(turn)).c_str());
            ASSERT_THAT(next, testing::SizeIs(1));
            const Walk after = WalkPages(ToUtf8(ReplaceAll(FromUtf8(next[0]), L"&amp;", L"&")), LISTED_ID, turn);

            // Counts the rows of the page that was open and of those reached from it. Each row of
            // the earlier walk must come out at one: 0 means that paging skipped it, 2 that it was
            // shown again. The changed row is exempt, because renamed to come last it may rightly
            // be seen on the open page and once more at the end.
            std::map<std::string, int> times;
            for (const auto& page : after.pages) {
                for (const std::string& id : page)
                    ++times[id];
            }
            for (const std::string& id : shown)
                ++times[id];
            for (const auto& page : before.pages) {
                for (const std::string& id : page)
                    EXPECT_TRUE(id == boundary || times[id] == 1) << id << " is shown " << times[id] << " times";
            }
        }
    }
}

TEST_F(Pages, HistoryOffersOnlyWhatTheRepositoryWouldAllow)
{
    // The viewer, 1200, owns the new instance and no other one is given to them here. The
    // fixture's instance of the same publication must therefore show neither an action nor a link
    // to reschedule.
    platform.Import(R"({"instances": [{"id": 2001, "name": "Own", "parent": 1900, "owner": 1200, "status": "paused"}],
                        "rights": [{"principal": 1200, "object": 1300, "rights": [21, 536870918]}]})");

    const PageAnswer history = PageClient(platform, VIEWER).Get("history?id=1900");
    // The group takes in the ID and the label after it, so that one match shows which action is
    // offered for which instance.
    EXPECT_THAT(Matches(history, R"x(name="checkedItems" value="(\d+">\w+))x"), ElementsAre("2001\">Resume"));
    EXPECT_THAT(Matches(history, R"(id=(\d+)&amp;reschedmod)"), ElementsAre("2001"));
}

TEST_F(Pages, AFailedCallNeverLeavesAPageWithSomethingMissing)
{
    for (const std::string& url : {std::string("home?folder=1300"), std::string("AdminFrameset.jsp?id=1900"),
                                   std::string("history?id=1900"), std::string("candidates?id=1900&list=principals"),
                                   std::string("scopes?id=1900"), PageClient::Command(PUBLICATION, "prop")}) {
        // The page as it is when nothing fails, to measure the others by.
        const std::string whole = WithoutConsoleFields(client.Get(url).body);
        // Fails the first call of the request, then the second, and so on. Once a request ends
        // before its nth call, the failure has not fired: every call has had its turn, and the
        // loop stops.
        for (int n = 1;; ++n) {
            const FailNthCall failure(n);
            const PageAnswer answer = client.Get(url);
            if (!failure.Fired())
                break;
            // A failure may end in an error page, or make no difference to what is shown. A
            // successful answer that differs from the whole page is what must not happen.
            EXPECT_TRUE(answer.status >= 400 || WithoutConsoleFields(answer.body) == whole)
                << url << ", call " << n << ": " << failure.FailedMethod();
        }
    }
}

class Properties : public ConsoleFixture {
protected:
    static PageAnswer Save(PageClient& browser, Fields form)
    {
        // The insert overwrites no field that the test brought, so a test can send a title of its
        // own. The rest makes the form complete, as the browser would send it.
        form.insert({{"title", "Renamed"}, {"description", "Two\r\nlines"}, {"format", "3"}, {"resolution", "1"}});
        return browser.Post(PageClient::Command(PUBLICATION, "prop"), form);
    }

    // Opens the publication again and reads the list through the object model, so a test sees what
    // was stored and not what a page claims.
    std::vector<LONG> Stored(HRESULT (ISPublication::*list)(ISObjectRelativeIDs**) noexcept) const
    {
        return GetItems(Get(platform.OpenPublication(PUBLICATION), list).OrThrow()).OrThrow();
    }

    PageAnswer Tab(std::string_view extra = {}) { return client.Get(PageClient::Command(PUBLICATION, "prop", extra)); }
};

/// The keys of the cards that say "Saved.".
constexpr char SAVED_CARD[] = R"x(<section class="card" id="(\w+)"[^>]*>\s*<h2[^>]*>[^<]*</h2>\s*<p class="saved")x";

// The second time, the form adds what is there already or removes what is gone. Both must be
// answered like the first time and leave no second entry.
TEST_F(Properties, AFormThatIsSentTwiceChangesOnce)
{
    // The order counts: the document changes to 1401 before the target is added, so the target
    // Zone belongs to 1401. A target is named by profile, document and variable, as in
    // 1000/1400/Area.
    const Fields changes[] = {
        {{"add_documents", "1401"}},
        {{"remove_principals", "1201"}},
        {{"add_excluded", "1200"}},
        {{"add_target", ""}, {"profile", "1000"}, {"variable", "Zone"}},
        {{"remove_target", "1000/1400/Area"}},
    };
    for (const Fields& change : changes) {
        EXPECT_EQ(Save(client, change).status, 303) << change.begin()->first;
        EXPECT_EQ(Save(client, change).status, 303) << change.begin()->first;
    }

    EXPECT_THAT(Stored(&ISPublication::get_Documents), ElementsAre(1401));
    EXPECT_THAT(Stored(&ISPublication::get_Principals), ElementsAre(1100));
    EXPECT_THAT(Stored(&ISPublication::get_ExcludedPrincipals), ElementsAre(1200));
    EXPECT_THAT(Matches(Tab(), R"x(name="remove_target" value="([^"]*)")x"), ElementsAre("1000/1401/Zone"));
    const CComPtr<ISPublication> stored = platform.OpenPublication(PUBLICATION);
    // Browsers send line breaks as CR LF; a single LF is stored.
    EXPECT_EQ(Get(stored, &ISInfoObject::get_Description).Or({}), L"Two\nlines");
    EXPECT_EQ(Get(stored, &ISPublication::get_OutputFormat).Or({}), qvOutputFormatXLS);
    EXPECT_EQ(Get(stored, &ISPublication::get_ProfileResolutionType).Or({}), qvWalkMerge);
}

TEST_F(Properties, ARefusedFormSavesNothing)
{
    const std::string before = WithoutConsoleFields(Tab().body);
    // Blank texts, numbers outside the choices, IDs of the wrong kind of object, an ID with
    // something after it, texts over their bound and control characters. A line break is refused
    // in a title though a description may have one. The text with a NUL needs its length given, or
    // it would end at the a.
    const Fields refused[] = {
        {{"title", " "}},
        {{"format", "4"}},
        {{"resolution", "-1"}},
        {{"add_principals", "1000"}},
        {{"add_documents", "1901"}},
        {{"add_profiles", "1000)"}},
        {{"add_target", ""}, {"profile", "1000"}, {"variable", " "}},
        {{"add_target", ""}, {"profile", "1100"}, {"variable", "Zone"}},
        {{"title", std::string(300'000, 'x')}},
        {{"title", std::string("a\0b", 3)}},
        {{"title", "Two\nlines"}},
        {{"description", "\x7F"}},
        {{"add_target", ""}, {"profile", "1000"}, {"variable", std::string(1'001, 'v')}},
    };
    for (const Fields& form : refused)
        EXPECT_EQ(Save(client, form).status, 400) << testing::PrintToString(form);
    // This form has nothing wrong with it, so the refusal is about the rights of the user.
    PageClient viewer(platform, VIEWER);
    EXPECT_EQ(Save(viewer, {}).status, 403);

    // Each refused form also carried good fields, such as the description, so one that was saved
    // in part would show here.
    EXPECT_EQ(WithoutConsoleFields(Tab().body), before);
}

TEST_F(Properties, OldTextsThatTheFormSendsBackDoNotBlockASave)
{
    const std::wstring oldTitles[] = {std::wstring(1'200, L'x'), L"Tab\u000bbed"};
    for (const std::wstring& title : oldTitles) {
        const std::wstring description = title + L"\nmore";
        // Stored before the console's rules were what they are.
        const auto object = platform.Open(PUBLICATION);
        // Written through the object itself, because the form would refuse such a title.
        ASSERT_OK(object->put_Title(CComBSTR(title)));
        ASSERT_OK(object->put_Description(CComBSTR(description)));
        ASSERT_OK(object->Save());

        const std::string shownTitle = ToUtf8(title);
        // The form sends the line break back as CR LF while LF is stored, so the two must be taken
        // as the same text for the description to count as unchanged.
        const std::string shownDescription = ToUtf8(ReplaceAll(description, L"\n", L"\r\n"));
        const auto save = [&](const std::string& newTitle, const char* change) {
            return client.Post(PageClient::Command(PUBLICATION, "prop"), {{"title", newTitle},
                                                                          {"description", shownDescription},
                                                                          {"format", "0"},
                                                                          {"resolution", "0"},
                                                                          {change, "1201"}});
        };
        // One more character makes it a new title, which is held to the rules. The principal that
        // the same form would remove has to stay.
        EXPECT_EQ(save(shownTitle + "y", "remove_principals").status, 400);
        EXPECT_THAT(Stored(&ISPublication::get_Principals), testing::Contains(1201));
        EXPECT_EQ(save(shownTitle, "remove_principals").status, 303);
        EXPECT_THAT(Stored(&ISPublication::get_Principals), ElementsAre(1100));
        // Puts the principal back, so that the next title starts from the same list.
        EXPECT_EQ(save(shownTitle, "add_principals").status, 303);
        EXPECT_EQ(Get(platform.Open(PUBLICATION), &ISInfoObject::get_Title).Or({}), title);
    }
}

TEST_F(Properties, TheTabIsSentWithoutResolvingItsRecipients)
{
    // Resolving shows in the log as a call of either getter. The closing bracket ends the name, so
    // a longer one that begins alike does not match.
    const auto resolves = [](const LogCapture& log) {
        return std::ranges::any_of(log.Lines(), [](const SWCharString& line) {
            return line.find(L"get_Scopes]") != SWCharString::npos ||
                   line.find(L"get_NoProfileUsers]") != SWCharString::npos;
        });
    };
    {
        // Each request has a capture of its own, so that the calls made for the recipients are not
        // counted against the tab.
        const LogCapture log;
        const PageAnswer tab = Tab();
        // The tab names the address that the recipients are fetched from later, and shows a note
        // in their place until then.
        EXPECT_TRUE(tab.Contains(R"(data-source-url="scopes?id=1900")")) << tab.body;
        EXPECT_TRUE(tab.Contains("Working out the recipients"));
        EXPECT_FALSE(tab.Contains("Vera"));
        EXPECT_FALSE(resolves(log));
    }
    const LogCapture log;
    const PageAnswer scopes = client.Get("scopes?id=1900");
    EXPECT_TRUE(resolves(log));
    // The value is stored as <North> and must arrive escaped. The second row is for recipients who
    // have no value in the profile.
    EXPECT_THAT(Matches(scopes, R"x(<tr><td>(.*?)</td>)x"),
                ElementsAre(R"(<div><span class="hint">Region:</span> &lt;North&gt;</div>)", "Not personalised"));
    EXPECT_THAT(Matches(scopes, R"x(<td class="count">(\d+)</td><td>([^<]*)</td>)x"), ElementsAre("1", "1"));
    EXPECT_TRUE(scopes.Contains(">Vera<") && scopes.Contains(">O&#39;Neil 100%<")) << scopes.body;
}

TEST_F(Properties, TheScopesOfWhatCannotBeResolvedAreAnErrorPage)
{
    // A publication without recipients is a page like any other. An object that is no publication
    // gives 400, and an ID that does not exist gives 404.
    EXPECT_TRUE(client.Get("scopes?id=1901").Contains("There are no recipients yet."));
    EXPECT_EQ(client.Get("scopes?id=2000").status, 400);
    const PageAnswer missing = client.Get("scopes?id=4711");
    EXPECT_EQ(missing.status, 404);
    EXPECT_TRUE(missing.Contains("There is no object with the ID 4711")) << "the page keeps the reason";
    const PageAnswer refused = PageClient(platform, VIEWER).Get("scopes?id=1901");
    // The exact status is left open; what counts is that the viewer gets the error page and not an
    // empty list.
    EXPECT_GE(refused.status, 400);
    EXPECT_EQ(refused.Page(), "console-error");
}

TEST_F(Properties, ASaveIsConfirmedOnTheCardThatItChanged)
{
    // Each form also changes the title and the other general fields. Still, the card of the list
    // that it changed is the one to confirm, and general is named when there is no such list.
    const std::pair<Fields, const char*> cases[] = {
        {{}, "general"},
        {{{"add_principals", "1200"}}, "principals"},
        {{{"add_documents", "1401"}}, "documents"},
        {{{"add_target", ""}, {"profile", "1000"}, {"variable", "Zone"}}, "targets"},
    };
    for (const auto& [form, card] : cases) {
        const std::vector<std::string> headers = Save(client, form).headers;
        const auto location =
            std::ranges::find_if(headers, [](const std::string& header) { return header.starts_with("Location: "); });
        ASSERT_NE(location, headers.end());
        const std::string target = location->substr(std::string_view("Location: ").size());
        EXPECT_THAT(target, testing::EndsWith(std::string("&saved=") + card + "#" + card));
        // The part from the # on is for the browser, which never sends it, so it is cut off before
        // the page is asked for.
        EXPECT_THAT(Matches(client.Get(target.substr(0, target.find('#'))), SAVED_CARD), ElementsAre(card));
    }
    EXPECT_THAT(Matches(Tab(), SAVED_CARD), testing::IsEmpty());
    // The parameter comes from the URL, so a value that names no card must confirm nothing.
    EXPECT_THAT(Matches(Tab("saved=%22%3E"), SAVED_CARD), testing::IsEmpty());
}

TEST_F(Properties, ATargetOfWhatThePublicationNoLongerHoldsSaysSo)
{
    // Each cell that names what is gone, with its note.
    constexpr char gone[] = R"x(<td>([^<]*<span class="stale">[^<]*)</span></td>)x";
    EXPECT_THAT(Matches(Tab(), gone), testing::IsEmpty());

    // A second document takes the first one's place, and its targets stay behind; so do a removed profile's.
    Save(client, {{"add_documents", "1401"}});
    // This target is made for the new document, 1401, so of the two only the older one, for 1400,
    // is out of date.
    Save(client, {{"add_target", ""}, {"profile", "1000"}, {"variable", "Zone"}});
    EXPECT_THAT(Matches(Tab(), gone),
                ElementsAre(R"(Weekly<span class="stale">No longer this publication&#39;s document)"));

    // Both targets use this profile. The first now has two cells out of date, its profile and its
    // document, and the second has one.
    Save(client, {{"remove_profiles", "1000"}});
    const PageAnswer tab = Tab();
    constexpr char profile[] = R"(Region<span class="stale">No longer one of this publication&#39;s profiles)";
    EXPECT_THAT(
        Matches(tab, gone),
        ElementsAre(profile, R"(Weekly<span class="stale">No longer this publication&#39;s document)", profile));
    // A target that is out of date must keep its button, or there would be no way to remove it
    // here.
    for (const char* target : {"1000/1400/Area", "1000/1401/Zone"})
        EXPECT_TRUE(tab.Contains(std::string(R"(name="remove_target" value=")") + target + '"')) << target;
}

TEST_F(Properties, TheScopesDoNotGrowWithTheDirectory)
{
    // 200 users share the value a and the other 100 have one each, such as b5200, which makes 101
    // scopes. With the user without a value there are 301 principals.
    constexpr int count = 300;
    std::string users;
    std::string ids;
    for (int id = 5000; id < 5000 + count; ++id) {
        const std::string number = std::to_string(id);
        users += R"(, {"id": )" + number + R"(, "name": "user)" + number + R"(", "values": {"1000": ")" +
                 (id < 5200 ? "a" : "b" + number) + R"("}})";
        ids += ", " + number;
    }
    // The one user without a value comes last, in a scope after those that the card has room for.
    platform.Import(R"({"users": [)" + users.substr(1) + R"(, {"id": 5300, "name": "plain"}],
        "publications": [{"id": 6000, "name": "Large",
        "profiles": [1000], "targets": [{"profile": 1000, "document": 1400, "variable": "Area"}],
        "documents": [1400], "principals": [)" +
                    ids.substr(1) + ", 5300]}]}");

    const PageAnswer tab = client.Get(PageClient::Command(6000, "prop"));
    // 301 principals less 251 leaves 50 that the tab names.
    EXPECT_TRUE(tab.Contains("and 251 more"));
    const PageAnswer scopes = client.Get("scopes?id=6000");
    // The scope of the value a names 12 of its 200 users, and 50 of the 101 scopes are shown. The
    // row for those without a value is there all the same, outside that limit.
    for (const char* note :
         {"and 188 more", "Further scopes: 51.", "<tr><td>Not personalised</td><td class=\"count\">1"})
        EXPECT_TRUE(scopes.Contains(note)) << note;
    EXPECT_FALSE(scopes.Contains("user5299"));

    constexpr char offer[] = R"x(data-name="(\w+" data-value="\d+)")x";
    // The candidates are limited to 20 at a time, so the search below has to look through the
    // whole directory and not just those.
    EXPECT_EQ(Matches(client.Get("candidates?id=6000&list=principals"), offer).size(), 20U);
    // This user is a principal already, so the offer is to remove them.
    EXPECT_THAT(Matches(client.Get("candidates?id=6000&list=principals&find=5299"), offer),
                ElementsAre(R"(remove_principals" data-value="5299)"));
    // Decoded, the search is 'neil 100%. It finds O'Neil 100% whatever the case of the letters,
    // with the quote and the percent sign taken as plain text.
    EXPECT_THAT(Matches(client.Get("candidates?id=6000&list=principals&find='neil+100%25"), offer),
                ElementsAre(R"(add_principals" data-value="1201)"));
}

} // namespace
