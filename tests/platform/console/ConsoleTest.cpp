/*
 * Checks the console in process, with no server or socket in between. The Access tests build each
 * Request by hand and pass it to Console::Serve, then judge the status, headers and body of the
 * Response. A logon carries over only when a test hands the Set-Cookie of one answer to the next
 * request, while the sessions themselves stay in the fixture's console. The Routing and Facets
 * tests go through a PageClient on a filled repository instead, the former for addresses and the
 * latter for the interfaces that a plug-in's request offers.
 */
#include "console/Console.h"

#include "platform/console/Fixture.h"

namespace {

using console::Method;
using console::Request;
using console::Response;
using console::Status;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

// Gives the value of the first header with exactly this name, case included. A missing header
// reads as "", so a comparison with "" also passes when the header was never set.
std::string HeaderOf(const Response& response, std::string_view name)
{
    const auto found = std::ranges::find(response.headers, name, &console::Header::name);
    return found == response.headers.end() ? "" : found->value;
}

class Access : public testing::Test {
protected:
    // Host, origin, referer and fetchSite stay as the Request's constructor leaves them;
    // ForeignHostsAndOriginsAreRefused sets them itself.
    Response Send(Method method, std::string_view target, std::string_view cookie = "", std::string_view form = "")
    {
        Request request(method, target);
        // The text is read as a Cookie header, so a test may pass a whole Set-Cookie value: its
        // attributes merely come along behind the token.
        request.cookies = console::Values::FromCookieHeader(cookie);
        request.form = console::Values::FromUrlEncoded(form);
        return console.Serve(request);
    }

    TestPlatform platform;
    // Has to follow platform, whose repository its initializer uses. Members are destroyed in
    // reverse order, so the console also goes first.
    console::Console console{platform.Repository().SessionManager()};
};

TEST_F(Access, ALogonLastsUntilTheLogoff)
{
    platform.Import(R"({"users": [{"id": 1200, "name": "Vera", "password": "open sesame"}]})");
    const Response refused = Send(Method::Post, "/logon", "", "user=Vera&password=guess");
    EXPECT_EQ(refused.status, Status::Forbidden);
    EXPECT_EQ(HeaderOf(refused, "Set-Cookie"), "");

    // The browser already sends a token here. The logon must issue a new one, and "planted" could
    // not match the 64 hex digits demanded below. The plus sign in the form stands for the space
    // in "open sesame".
    const Response admitted = Send(Method::Post, "/logon", "jsessionid=planted", "user=Vera&password=open+sesame");
    const std::string cookie = HeaderOf(admitted, "Set-Cookie");
    EXPECT_THAT(cookie, testing::MatchesRegex("jsessionid=[0-9a-f]{64}; Path=/; HttpOnly; SameSite=Strict"));
    EXPECT_THAT(Send(Method::Get, HeaderOf(admitted, "Location"), cookie).body, HasSubstr("Vera"));

    // Ending a session takes a POST, since a mere link or image can cause a GET. The next check
    // shows that the refused GET closed nothing: the logon page's banner is still hidden.
    EXPECT_EQ(Send(Method::Get, "/logoff", cookie).status, Status::MethodNotAllowed);
    EXPECT_THAT(Send(Method::Get, "/logon", cookie).body, HasSubstr("role=\"alert\" hidden>")) << "still open";
    Send(Method::Post, "/logoff", cookie);
    // The same cookie opens nothing after the logoff. The redirect carries no next parameter for
    // the home page, to which a logon leads anyway.
    EXPECT_EQ(HeaderOf(Send(Method::Get, "/admin/home", cookie), "Location"), "/logon");

    // The logon in each window of the browser says why, without calling it a failure.
    const Response logon = Send(Method::Get, "/logon", cookie);
    EXPECT_EQ(logon.status, Status::Ok);
    EXPECT_THAT(logon.body, HasSubstr("<p class=\"banner \" role=\"alert\" >You have logged off"));
    EXPECT_THAT(logon.body, HasSubstr("autocomplete=\"username\" required autofocus>")) << "the name is to be typed";
    // Without a cookie there is no ended session to report, so the banner is empty and hidden.
    EXPECT_THAT(Send(Method::Get, "/logon").body, HasSubstr("role=\"alert\" hidden></p>"));
}

TEST_F(Access, WithoutALogonNoPageIsServed)
{
    // The session is asked for before the address is judged: even "/nowhere" leads to the logon
    // here, whereas Routing, which has a session, expects 404 for an unknown page.
    for (const char* target : {"/", "/admin/home", "/admin/AdminFrameset.jsp?id=23", "/admin/admin.dkp", "/nowhere",
                               "/admin/infoobject.dkp?action=-7&obtype=QuarlinVantor.Publication"}) {
        const Response response = Send(Method::Get, target, "jsessionid=guess");
        // Only the start is compared, because the page asked for may follow as a next parameter.
        EXPECT_THAT(HeaderOf(response, "Location"), testing::StartsWith("/logon")) << target;
        EXPECT_EQ(response.body, "") << target;

        // A form that was sent is answered with the logon, which says that nothing was saved.
        const Response posted = Send(Method::Post, target, "jsessionid=guess");
        EXPECT_EQ(posted.status, Status::Forbidden) << target;
        EXPECT_EQ(console::PageName(posted.body), "logon") << target;
        EXPECT_THAT(posted.body, HasSubstr("nothing was saved")) << target;
    }
}

TEST_F(Access, TheLogonLeadsToThePageAskedForIfItIsOneOfTheConsole)
{
    // A user of its own for each logon, since the logons as one user are paced.
    std::string users;
    // Makes Vera0 to Vera9 with the ids 1200 to 1209. The table below uses up Vera1 to Vera7, one
    // for each row, and Vera0 serves the two requests after it.
    for (int user = 0; user < 10; ++user) {
        users += std::string(user ? "," : "") + R"({"id": )" + std::to_string(1200 + user) + R"(, "name": "Vera)" +
                 std::to_string(user) + R"(", "password": "open sesame"})";
    }
    platform.Import(R"({"users": [)" + users + "]}");
    const std::string asked = "/admin/AdminFrameset.jsp?id=1900&seltab=History";
    const std::string logon = HeaderOf(Send(Method::Get, asked), "Location");
    // The whole address becomes one value: its ?, = and & turn into %3F, %3D and %26, or else
    // seltab would be read as a parameter of the logon itself.
    EXPECT_EQ(logon, "/logon?next=%2Fadmin%2FAdminFrameset.jsp%3Fid%3D1900%26seltab%3DHistory");
    // Inside the attribute the & has to be written as &amp;. The expected text stops there, so the
    // rest of the address is not compared.
    EXPECT_THAT(Send(Method::Get, logon).body,
                HasSubstr(R"(name="next" value="/admin/AdminFrameset.jsp?id=1900&amp;)"));

    // Each next is decoded before it is judged. A leading "//" names another host, browsers read a
    // backslash like a slash, and "/logoff" is a path of the console but no page to land on. All
    // of these fall back to the home page, as an empty next does, and the logon still succeeds.
    const std::pair<const char*, const char*> cases[] = {
        {"%2Fadmin%2FAdminFrameset.jsp%3Fid%3D1900%26seltab%3DHistory",
         "/admin/AdminFrameset.jsp?id=1900&seltab=History"},
        {"", "/admin/home"},
        {"%2F%2Felsewhere.example%2Fadmin%2F", "/admin/home"},
        {"http%3A%2F%2Felsewhere.example%2Fadmin%2F", "/admin/home"},
        {"%2Fadmin%2F%5C%5Celsewhere.example", "/admin/home"},
        {"javascript%3Aalert(1)", "/admin/home"},
        {"%2Flogoff", "/admin/home"},
    };
    int user = 0;
    for (const auto& [next, expected] : cases) {
        const Response admitted = Send(Method::Post, "/logon", "",
                                       "user=Vera" + std::to_string(++user) + "&password=open+sesame&next=" + next);
        EXPECT_EQ(HeaderOf(admitted, "Location"), expected) << next;
    }
    // Decoded, this next holds a line break and then a header of its own, which would split the
    // Location header. It is refused outright instead of falling back to the home page.
    EXPECT_EQ(Send(Method::Post, "/logon", "",
                   "user=Vera0&password=open+sesame&next=%2Fadmin%2Fhome%0D%0ASet-Cookie%3A+x%3D1")
                  .status,
              Status::BadRequest);
    // A failed logon shows the form again. Its hidden next must be empty by then, or the second
    // try would carry the foreign address along.
    const Response refused = Send(Method::Post, "/logon", "", "user=Vera0&password=guess&next=%2F%2Felsewhere.example");
    EXPECT_THAT(refused.body, HasSubstr(R"(name="next" value="")"));
}

TEST_F(Access, StaticFilesComeFromTheirFolderAlone)
{
    // No cookie is sent: the logon page needs its style sheet before anybody has a session.
    EXPECT_EQ(HeaderOf(Send(Method::Get, "/admin/static/console.css"), "Content-Type"), "text/css; charset=utf-8");
    // Names that climb out of the folder are refused even where they lead back into it, as
    // "../static/console.css" does, and so is the percent-encoded form. The empty name stands for
    // the folder itself.
    for (const char* name : {"", "absent.js", "../messages.txt", "../static/console.css", "%2e%2e/static/console.css",
                             "/console.css", "console.css/"})
        EXPECT_EQ(Send(Method::Get, std::string("/admin/static/") + name).status, Status::NotFound) << name;
}

TEST_F(Access, ForeignHostsAndOriginsAreRefused)
{
    using Header = std::optional<std::string>;
    const struct {
        Method method;
        const char* host;
        Header origin;
        Header referer;
        Header fetchSite;
        Status status;
    } cases[] = {
        {Method::Get, "127.0.0.1:8080", {}, {}, {}, Status::Ok},
        {Method::Get, "localhost:9000", "http://localhost:9000", {}, {}, Status::Ok},
        {Method::Get, "", {}, {}, {}, Status::Forbidden},
        {Method::Get, "localhost.example:8080", "http://localhost.example:8080", {}, {}, Status::Forbidden},
        {Method::Get, "127.0.0.1:8080", "http://127.0.0.1:8081", {}, {}, Status::Forbidden},
        {Method::Get, "127.0.0.1:8080", "null", {}, {}, Status::Forbidden},
        {Method::Get, "127.0.0.1:8080", {}, "http://elsewhere.example/", "cross-site", Status::Ok},
        {Method::Post, "127.0.0.1:8080", "http://127.0.0.1:8080", {}, {}, Status::SeeOther},
        {Method::Post, "127.0.0.1:8080", {}, {}, {}, Status::SeeOther},
        {Method::Post, "127.0.0.1:8080", {}, {}, "same-origin", Status::SeeOther},
        {Method::Post, "127.0.0.1:8080", {}, "http://127.0.0.1:8080/admin/home", {}, Status::SeeOther},
        {Method::Post, "127.0.0.1:8080", {}, "http://127.0.0.1:8080", {}, Status::SeeOther},
        {Method::Post, "127.0.0.1:8080", {}, "http://elsewhere.example/", {}, Status::Forbidden},
        {Method::Post, "127.0.0.1:8080", {}, "http://127.0.0.1:8080.example/", {}, Status::Forbidden},
        {Method::Post, "127.0.0.1:8080", {}, "http://127.0.0.1:80/", {}, Status::Forbidden},
        {Method::Post, "127.0.0.1:8080", {}, {}, "cross-site", Status::Forbidden},
        {Method::Post, "127.0.0.1:8080", {}, {}, "same-site", Status::Forbidden},
    };
    for (const auto& [method, host, origin, referer, fetchSite, status] : cases) {
        // Both addresses answer without a session, GET with 200 and POST with 303, so a 403 can
        // only come from the check of the headers.
        Request request(method, method == Method::Get ? "/logon" : "/logoff");
        request.host = host;
        request.origin = origin;
        request.referer = referer;
        request.fetchSite = fetchSite;
        EXPECT_EQ(console.Serve(request).status, status)
            << host << ' ' << origin.value_or("") << ' ' << referer.value_or("") << ' ' << fetchSite.value_or("");
    }
}

using Routing = ConsoleFixture;

TEST_F(Routing, BadRequestsGetAnErrorPage)
{
    // 400 is for an address that makes no sense, 404 for a well-formed one whose target does not
    // exist, such as id 4242, and 405 for a command that changes something but came by GET. The
    // ids 1400 and 2000 do exist, yet they are a document and an instance, for which "prop" is
    // refused. 99999999999 does not fit into 32 bits and must not wrap round to another id.
    const std::pair<std::string, int> cases[] = {
        {"nowhere", 404},
        {"infoobject.dkp?id=1900", 400},
        {"infoobject.dkp?action=5&id=1900", 400},
        {"infoobject.dkp?action=-10005", 400},
        {"infoobject.dkp?action=-10005&id=1900+OR+1=1", 400},
        {"infoobject.dkp?action=-10005&id=4242", 404},
        {"infoobject.dkp?action=-7&obtype=Nothing", 400},
        {"infoobject.dkp?action=-7&obtype=QuarlinVantor.Publication&id=x", 400},
        {"infoobject.dkp?action=-7&obtype=QuarlinVantor.Publication&cmd=new", 405},
        {PageClient::Command(PUBLICATION, "unheard-of"), 400},
        {PageClient::Command(PUBLICATION, "run"), 405},
        {PageClient::Command(PUBLICATION, "pause"), 405},
        {PageClient::Command(PUBLICATION, "resume"), 405},
        {PageClient::Command(PUBLICATION, "set_proc", "qsched"), 405},
        {PageClient::Command(1400, "prop"), 400},
        {PageClient::Command(PENDING_INSTANCE, "prop"), 400},
        {"AdminFrameset.jsp?id=99999999999", 400},
        {"candidates?id=1900&list=secrets", 400},
        {"admin.dkp?cmd=getgif&obtype=Nothing", 404},
    };
    for (const auto& [url, status] : cases) {
        const PageAnswer answer = client.Get(url);
        EXPECT_EQ(answer.status, status) << url;
        EXPECT_EQ(answer.Page(), "console-error") << url;
    }
    // Publication 1901 lies in folder 1301, on which the viewer has no right. The answer is the
    // same 404 as for an id that does not exist, so it does not give the publication away.
    EXPECT_EQ(PageClient(platform, VIEWER).Get("AdminFrameset.jsp?id=1901").status, 404);
}

TEST_F(Routing, EveryLinkOfThePluginLeadsSomewhere)
{
    // Object 2000 is an instance of publication 1900, so its link ends at the history tab of its
    // parent.
    const std::pair<std::string, std::string> redirects[] = {
        {"infoobject.dkp?action=-10005&id=23", "home"},
        {PageClient::Command(0, "rpttp"), "home"},
        {PageClient::Command(1300, "rpttp"), "home?folder=1300"},
        {PageClient::Command(1300, "quickschedframe", "qsched=true&item=objects"), "home?folder=1300"},
        {"AdminFrameset.jsp?id=2000", "AdminFrameset.jsp?id=1900&seltab=History"},
    };
    // ElementsAre allows no header besides Location.
    for (const auto& [url, target] : redirects)
        EXPECT_THAT(client.Get(url).headers, ElementsAre("Location: " + target)) << url;

    // The first row asks for a link while the table is being built and then checks the page that
    // its redirect leads to.
    const std::pair<std::string, std::string> pages[] = {
        {client.Get("infoobject.dkp?action=-10006&id=1900").RedirectTarget(), "admin-frameset"},
        {PageClient::Command(PUBLICATION, "prop"), "properties"},
        {PageClient::Command(PUBLICATION, "recurr_tab"), "console-tab-strip"},
        {"infoobject.dkp?action=-10005&id=1400", "unavailable"},
        {"admin.dkp?server=&service=KPQAdmin&page=report&cmd=rights&id=1900", "unavailable"},
    };
    for (const auto& [url, page] : pages)
        EXPECT_EQ(client.Get(url).Page(), page) << url;
}

using Facets = ConsoleFixture;

TEST_F(Facets, AnIconBelongsToItsSessionAndMustBeBytes)
{
    // The values are set through one request and read back through later ones, so it must be the
    // session that keeps them.
    const auto data = InterfaceOf<IWASSessionData>(client.MakeRequest("infoobject.dkp"));
    // The zero byte would cut the icon short if it were handled as text, and 0xFF is never valid
    // in UTF-8.
    const BYTE icon[] = {'G', 'I', 'F', 0, 0xFF};
    ASSERT_OK(data->SetValue(CComBSTR(L"Kind"), CComVariant::Bytes(icon)));
    ASSERT_OK(data->SetValue(CComBSTR(L"Text"), CComVariant(L"<script>")));

    const PageAnswer answer = client.Get("admin.dkp?cmd=getgif&obtype=Kind");
    // The length is given because the literal contains a zero byte.
    EXPECT_EQ(answer.body, std::string("GIF\0\xFF", 5));
    EXPECT_THAT(answer.headers, Contains("Content-Type: image/gif"));
    // A text value is not sent out as a picture, and a client with a session of its own does not
    // find the icon either.
    EXPECT_EQ(client.Get("admin.dkp?cmd=getgif&obtype=Text").status, 404);
    EXPECT_EQ(PageClient(platform).Get("admin.dkp?cmd=getgif&obtype=Kind").status, 404);
}

TEST_F(Facets, HeadersAreWellFormed)
{
    const CComPtr<IWASRequest> request = client.MakeRequest("infoobject.dkp");
    const auto header = InterfaceOf<IWASResponseHeader>(request);
    // The date counts days from 30 December 1899: 36526 is 1 January 2000, and .75 of a day is
    // 18:00.
    EXPECT_OK(header->SetDataExpiry(36526.75));
    EXPECT_OK(header->AddHeader(CComBSTR(L"Pragma: No-cache")));
    // A repeated line succeeds, but appears only once in the answer below.
    EXPECT_OK(header->AddHeader(CComBSTR(L"Pragma: No-cache")));
    // The last line would start a second header after its line break. The exact list below also
    // proves that refused lines leave nothing behind.
    for (const wchar_t* line : {L"No colon", L": nameless", L"A: b\r\nSet-Cookie: c"})
        EXPECT_EQ(header->AddHeader(CComBSTR(line)), E_INVALIDARG) << line;

    EXPECT_THAT(PageClient::AnswerOf(request).headers,
                ElementsAre("Expires: Sat, 01 Jan 2000 18:00:00 GMT", "Pragma: No-cache"));
}

TEST_F(Facets, APluginNeverSeesTheSessionToken)
{
    const CComPtr<IWASRequest> request = client.MakeRequest("infoobject.dkp");
    // The name remains with an empty value. A failed call would give an empty text through Or and
    // so fail the comparison.
    EXPECT_EQ(Get(InterfaceOf<IWASSessionData>(request), &IWASSessionData::GetCookieText).Or({}), L"jsessionid=");
    EXPECT_FALSE(Get(InterfaceOf<IWASCookieData>(request), &IWASCookieData::GetCookie, CComBSTR(L"jsessionid")));
}

} // namespace
