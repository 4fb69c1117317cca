// What the server pages build on: the accessors, the server helpers and the single sign-on page.

#include "adminhelper/Servers.h"
#include "adminhelper/Accessors.h"
#include "adminhelper/SingleSignOn.h"
#include "support/PageCall.h"
#include "support/Probes.h"

#include <gmock/gmock.h>

namespace {

using namespace NativeChar_Services;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Properties = std::vector<std::pair<const wchar_t*, CComVariant>>;
using Services = std::vector<const wchar_t*>;

// Has to equal the id of the user "viewer" in the fixture's JSON. That user starts without rights
// there, so a test that needs some imports them first.
constexpr LONG VIEWER = 1200;

// GoogleTest builds a new fixture object for each test, so servers and log entries do not carry
// over from one test to the next. The members depend on one another in declaration order: the
// client needs the platform, the call needs the client and the report needs the call's log.
class Servers : public testing::Test {
protected:
    CComPtr<ISInfoObject> AddServer(std::wstring_view name, const Properties& properties, const Services& services = {})
    {
        auto server = platform.New(PROGID_SERVER_W);
        ThrowIfFailed(server->put_Title(CComBSTR(name)));
        const auto bag = Get(server, &ISInfoObject::get_Properties).OrThrow();
        for (const auto& [property, value] : properties)
            ThrowIfFailed(server->put_Property(CComBSTR(property), value));
        // The bag is added even when no services are given, so such a server has an empty list
        // rather than none at all. GetNestedBag below relies on it being there.
        ThrowIfFailed(bag->Add(CComBSTR(L"PX_SERVICES"), CComVariant(L""), qvPropFlagBag, nullptr));
        // The services keep the order of the argument, on which the choice of an administration
        // service partly depends.
        for (const wchar_t* service : services)
            ThrowIfFailed(
                GetListView(GetNestedBag(bag, L"PX_SERVICES").OrThrow()).OrThrow()->Add(CComVariant(service)));
        // Saving comes last, after the title, the properties and the services, because the tests
        // look the server up again by name, by ID or by query.
        ThrowIfFailed(server->Save());
        return server;
    }

    static LONG IdOf(ISInfoObject* object) { return Get(object, &ISInfoObject::get_ID).OrThrow(); }

    TestPlatform platform{R"({"users": [{"id": 1200, "name": "viewer"}]})"};
    PageClient client{platform};
    // The log of this call collects what the helpers report. The server and service named in its
    // query do not reach the URLs built from its page, which carry "server=&service=KPQAdmin"
    // instead.
    const PageCall call{client, "admin.dkp?server=a%20b&service=S"};
    // "Caller" becomes the prefix of the log entries, as in "Caller::GetPropString".
    AccessorReport report{"Caller", call.log};
};

TEST_F(Servers, PropertiesAreWrittenAndReadInTheirTypes)
{
    const auto server = AddServer(L"s", {});

    EXPECT_TRUE(SetPropString(server, L"TEXT", L"abc", report));
    EXPECT_TRUE(SetPropLong(server, L"NUMBER", L"42", report));
    EXPECT_TRUE(SetPropBool(server, L"FLAG", true, report));
    // The number is stored as text, so it is read back with GetPropStringAsLong, which parses it
    // again.
    EXPECT_TRUE(SetPropLongAsString(server, L"DIGITS", -7, report));

    EXPECT_EQ(GetPropString(server, L"TEXT", report), L"abc");
    EXPECT_EQ(GetPropLong(server, L"NUMBER", report), 42);
    EXPECT_EQ(GetPropBool(server, L"FLAG", report), true);
    EXPECT_EQ(GetPropStringAsLong(server, L"DIGITS", report), -7);
    // The property exists and holds text, but "abc" is not a number. That gives an empty result
    // without a log entry, unlike a property that is missing or of the wrong type.
    EXPECT_EQ(GetPropStringAsLong(server, L"TEXT", report), std::nullopt);
    EXPECT_THAT(call.Answer().errorLog, IsEmpty());
}

TEST_F(Servers, AFailedAccessIsReportedOnceUnderTheCallersName)
{
    const auto server = AddServer(L"s", {{L"NUMBER", CComVariant(5)}});

    EXPECT_FALSE(GetPropString(server, L"NUMBER", report));
    // Compared right after the first failure, before the later accesses can put another text in
    // its place.
    EXPECT_EQ(report.errorText, L"The property \"NUMBER\" holds a value of the wrong type.");
    EXPECT_FALSE(GetPropBool(server, L"MISSING", report));
    EXPECT_FALSE(SetPropLong(server, L"NUMBER", L"many", report));

    // The refused text "many" has left the old value in place. This read succeeds and adds nothing
    // to the log, so three failures make exactly three entries.
    EXPECT_EQ(GetPropLong(server, L"NUMBER", report), 5);
    EXPECT_THAT(call.Answer().errorLog,
                ElementsAre(HasSubstr("Caller::GetPropString"), HasSubstr("Caller::GetPropBool"),
                            HasSubstr("Caller::SetPropLong")));
}

TEST_F(Servers, MetricsConvertToWhatIsAskedFor)
{
    AddServer(L"s", {{L"DIGITS", CComVariant(L"12")}, {L"HALF", CComVariant(0.5)}, {L"WORD", CComVariant(L"up")}});
    const auto admin = GetService<ISServerAdmin>(platform.Session(), L"s", ZRMa_InfoServerGeneralAdmin).OrThrow();

    EXPECT_EQ(GetMetric<LONG>(admin, L"DIGITS", report), 12);
    // Anything but zero counts as true. A conversion that cut 0.5 down to a whole number first
    // would end at 0 and give false.
    EXPECT_EQ(GetMetric<bool>(admin, L"HALF", report), true);
    EXPECT_EQ(GetMetricTextAsLong(admin, L"DIGITS", report), 12);
    // The metric is a number here and is turned into text before it is parsed, so the helper
    // accepts numbers as well as strings.
    EXPECT_EQ(GetMetricTextAsDouble(admin, L"HALF", report), 0.5);
    EXPECT_EQ(GetMetricTextAsLong(admin, L"WORD", report), std::nullopt);
    // Checked before the next call, to show that the unreadable "up" above was passed over
    // silently. The same value requested through GetMetric<double> is an error and is logged.
    EXPECT_THAT(call.Answer().errorLog, IsEmpty());

    EXPECT_EQ(GetMetric<double>(admin, L"WORD", report), std::nullopt);
    EXPECT_THAT(call.Answer().errorLog, ElementsAre(HasSubstr("Caller::GetMetric")));
}

TEST_F(Servers, MachineMetricsAreShownAsTextInReadableUnits)
{
    // The values mix numbers, texts and dates on purpose, and the version holds markup that has to
    // come out escaped.
    Properties metrics{{L"ISPROP_GEN_MACHINENAME", CComVariant(L"orion")},
                       {L"ISPROP_GEN_MACH_OSNAME", CComVariant(L"Linux")},
                       {L"ISPROP_GEN_MACH_MEMORYSIZE", CComVariant(2048)},
                       {L"ISPROP_GEN_MACH_CUPQUANTITY", CComVariant(L"8")},
                       {L"ISPROP_GEN_DISKSPACE_TOTAL", CComVariant(L"3221225472")},
                       {L"ISPROP_GEN_DISKSPACE_USED", CComVariant(L"1536")},
                       {L"ISPROP_GEN_VERSION", CComVariant(L"<b>11.5")},
                       {L"ISPROP_GEN_CURTIME", CComVariant::Date(45100.5)},
                       {L"ISPROP_GEN_STARTTIME", CComVariant::Date(45090.5)}};
    AddServer(L"whole", metrics);
    // Drops the start time, the last entry of the list, so the second server lacks exactly one
    // metric.
    metrics.pop_back();
    AddServer(L"partial", metrics);

    const std::optional<Markup> html = GetMachineMetricsHTML(platform.Session(), L"whole", report);
    ASSERT_TRUE(html);
    // Memory is counted in kilobytes and disk space in bytes: 2048 K / 1024 gives "2.00 M", 1536 /
    // 1024 gives "1.50 K" and 3221225472 / 1024 / 1024 / 1024 gives "3.00 G". Day 45100.5 of the
    // automation date format is noon on a day in June 2023. The times are matched loosely, by the
    // year and a colon only.
    EXPECT_THAT(Captures(*html, "<dd>(.*)</dd>"), ElementsAre("orion", "Linux", "8", "2.00 M", "1.50 K used of 3.00 G",
                                                              "&lt;b&gt;11.5", HasSubstr("2023"), HasSubstr(":")));

    // A single missing metric withholds the whole table instead of leaving a gap in it, just as an
    // unknown server does.
    EXPECT_FALSE(GetMachineMetricsHTML(platform.Session(), L"partial", report));
    EXPECT_FALSE(GetMachineMetricsHTML(platform.Session(), L"unknown", report));
    EXPECT_EQ(call.Answer().errorLog.size(), 2U);
}

TEST_F(Servers, AreFoundByTheRequestsID)
{
    const LONG id = IdOf(AddServer(L"s", {}));
    // The temporary PageCall lives until the end of the full expression, so its page is still
    // valid while GetServerObj and IdOf run.
    EXPECT_EQ(IdOf(GetServerObj(PageCall(client, "admin.dkp?id=" + std::to_string(id)).page, platform.InfoStore(), "C")
                       .object),
              id);

    // The second ID decodes to "1 OR 1" and is treated like a missing one, because it is not a
    // number as a whole. 999999 is a proper number without an object, which leads to a different
    // page.
    for (const auto& [query, page] :
         Fields{{"", "missing-parameter"}, {"id=1%20OR%201", "missing-parameter"}, {"id=999999", "generic-error"}}) {
        const PageCall bad(client, "admin.dkp?" + query);
        // The error page is written before the exception leaves the function, so the answer can be
        // examined afterwards.
        EXPECT_THROW(GetServerObj(bad.page, platform.InfoStore(), "C"), PageEnded);
        EXPECT_EQ(bad.Answer().Page(), page) << query;
        EXPECT_THAT(bad.Answer().errorLog, ElementsAre(HasSubstr("C::GetServerObj")));
    }
}

TEST_F(Servers, AuditOnlyWithExactlyOneAuditingScheduler)
{
    const Properties auditing{{L"PX_IS_AUDITING", CComVariant(1)}, {L"PX_SERVER_KIND", CComVariant(L"kpq")}};
    // This server is auditing but has no kind, so it must not be counted in any round of the loop.
    AddServer(L"other", {auditing[0]});
    // The check runs before the next scheduler is added and so sees none, one and two of them. Two
    // give false again, since the answer is true for exactly one.
    for (const bool expected : {false, true, false}) {
        EXPECT_EQ(HasAuditingKPQServer(platform.InfoStore()).OrThrow(), expected);
        AddServer(L"scheduler", auditing);
    }
    EXPECT_EQ(HasAuditingKPQServer(nullptr).hr, E_POINTER);
}

TEST_F(Servers, AreAdministeredByTheServiceOfTheirType)
{
    // A lone service is taken whatever its name. Otherwise the ending of the server's name
    // decides: "b.pager" takes PagerAdmin although it is listed last. Without a match the general
    // service is used, as for "c.pager", and "d.pager" has neither and fails. "plain" has no
    // ending and gets MailAdmin, not the general service listed before it. The last two cases show
    // that longer endings are matched by their final part, "Disk" or "Mail", and not by the order
    // of the list.
    const struct {
        const wchar_t* name;
        Services services;
        const wchar_t* chosen;
    } cases[] = {
        {L"a.pager", {L"Whatever"}, L"Whatever"},
        {L"b.pager", {ZRMa_InfoServerGeneralAdmin, L"MailAdmin", L"PagerAdmin"}, L"PagerAdmin"},
        {L"c.pager", {L"MailAdmin", ZRMa_InfoServerGeneralAdmin}, ZRMa_InfoServerGeneralAdmin},
        {L"d.pager", {L"MailAdmin", L"DiskAdmin"}, nullptr},
        {L"plain", {ZRMa_InfoServerGeneralAdmin, L"MailAdmin", L"DiskAdmin"}, L"MailAdmin"},
        {L"e.jxd", {L"JXDViewer", ZRMa_JXDAdmin}, ZRMa_JXDAdmin},
        {L"f.jxd21cacheDisk", {L"MailAdmin", L"DiskAdmin"}, L"DiskAdmin"},
        {L"g.JXD21ProcMail", {L"DiskAdmin", L"MailAdmin"}, L"MailAdmin"},
    };
    for (const auto& each : cases) {
        AddServer(each.name, {}, each.services);
        const auto service = GetAdminServiceNameForServer(call.log, platform.Session(), each.name);
        EXPECT_EQ(service.hr, each.chosen ? S_OK : E_FAIL) << each.name;
        EXPECT_EQ(service.Or({}), each.chosen ? each.chosen : L"");
    }
    EXPECT_EQ(GetAdminServiceNameForServer(call.log, platform.Session(), L"unknown").hr, E_ITEM_NOT_FOUND);
    // Both "d.pager" and the unknown server fail, yet the whole test leaves one entry, so only one
    // of these two failures is logged.
    EXPECT_EQ(call.Answer().errorLog.size(), 1U);
}

TEST_F(Servers, HaveAFramesetUrlWithTheirNameAndService)
{
    const auto server = AddServer(
        L"m.jxd", {{L"PX_FRIENDLY_NAME", CComVariant(L"A&B")}, {L"PX_SERVER_KIND", CComVariant(L"JXD")}}, {L"S"});
    const SWCharString id = std::to_wstring(IdOf(server));

    // The server's own URL travels as one parameter of the frameset URL. Its "?", "=" and "&" are
    // therefore encoded as %3F, %3D and %26; left plain, its service and id would be read as
    // parameters of the outer URL.
    EXPECT_EQ(BuildServerUrl(call.page, server).OrThrow().Text(),
              L"/admin/admin.dkp?server=&service=KPQAdmin&page=server&display=frameset&contentsrc=singleserver"
              L"&serverurl=%2Fadmin%2Fadmin.dkp%3Fserver%3Dm.jxd%26service%3DS%26id%3D" +
                  id + L"&servername=A%26B%20-%20Document%20server&id=" + id);
    // A server without services offers no service name for the URL, so none is built.
    EXPECT_EQ(BuildServerUrl(call.page, AddServer(L"idle", {})).hr, E_FAIL);
    EXPECT_EQ(GetServerDisplayText(L"", L"KPQ"), L"Unnamed server - hvn");
}

TEST_F(Servers, RightsReturnToThePageWithItsParameters)
{
    // The return address is encoded as a whole, including the page "groups" and the extra
    // parameter tab=2. The 17 becomes the id of the rights page, outside that address.
    ASSERT_OK(RedirectToRightsFrameset(call.page, L"groups", UrlQuery().With(L"tab", 2), 17));
    EXPECT_EQ(call.Answer().RedirectTarget(),
              "/admin/admin.dkp?server=&service=KPQAdmin&page=report&cmd=rights&id=17&sreturn="
              "%2Fadmin%2Fadmin.dkp%3Fserver%3D%26service%3DKPQAdmin%26page%3Dgroups%26tab%3D2&sysobj");
}

TEST_F(Servers, TheLinkToAnEmptySystemFolderIsDisabled)
{
    // The flag says whether the folder's content is examined at all. With false the link is
    // enabled even though the folder is empty.
    const auto link = [&](bool check) {
        return BuildSystemFolderLinkHTML(platform.Session(), L"Go", L"s", L"a?b&c", check).Text();
    };
    const SWCharString enabled = LR"(<a class="button s" href="a?b&amp;c">Go</a>)";

    EXPECT_EQ(link(false), enabled);
    // The disabled link has no href, and class "d" replaces the class "s" that was passed in.
    EXPECT_EQ(link(true), LR"(<a class="button d" >Go</a>)");

    const auto child = platform.New(PROGID_SERVER_W);
    // The link builder is not told a folder, so the child has to go into this one. It counts once
    // it has been saved.
    ASSERT_OK(child->put_ParentID(SEC_ID_PLUGIN_SETTINGS_FOLDER));
    ASSERT_OK(child->Save());
    EXPECT_EQ(link(true), enabled);
}

class SingleSignOn : public Servers {
protected:
    /// Shows the page, or posts the form when there is one.
    PageAnswer Serve(LONG user, const std::optional<Fields>& form, HRESULT expected = S_OK,
                     std::string_view url = "admin.dkp?server=a%20b&service=S")
    {
        // An empty form and no form give the same request here. They differ below, where any form,
        // even an empty one, leads to UpdateSSO and only its absence to WriteSSOPage.
        const PageCall request(client, url, form.value_or(Fields()));
        const auto repository = platform.InfoStore(user);
        // The repository, the object and the service are opened for the same user, so the rights
        // of that user apply throughout. The object may be replaced through pageObject, while the
        // service stays that of the server "s".
        const auto object = platform.Open(pageObject.value_or(id), user);
        const auto admin = GetService<ISSOAdmin>(platform.Session(user), L"s", ZRMa_SSOAdmin).OrThrow();
        const auto writer = request.page.Writer();
        const auto urlData = request.page.Facet<IWASUrlData>();
        // The "7" is handed over as text and comes back as id=7 in the form's action, whatever ID
        // the object has.
        const SSOPageArguments arguments{repository,      "Caller", object,  L"7",       admin,
                                         request.request, writer,   urlData, request.log};

        EXPECT_EQ(form ? UpdateSSO(arguments, request.page.Facet<IWASClientData>()) : WriteSSOPage(arguments),
                  expected);
        return request.Answer();
    }

    // Fetches the service anew instead of using the one from the request, so a value that was set
    // but not saved does not show up here.
    LONG Stored()
    {
        return Get(GetService<ISSOAdmin>(platform.Session(), L"s", ZRMa_SSOAdmin).OrThrow(),
                   &ISSOAdmin::get_MaxCacheExpiryTime)
            .OrThrow();
    }

    // Created while the fixture is built, after the platform in the base class, so each test
    // starts with 60 stored.
    const LONG id = IdOf(AddServer(L"s", {{L"PX_SSO_MAX_CACHE_EXPIRY", CComVariant(60)}}));
    const Fields ninety{{"maxcacheexpiredtime", "90"}};
    /// The object that the page is for, when it is not the server.
    std::optional<LONG> pageObject;
};

TEST_F(SingleSignOn, StoresThePostedTimeAndShowsItAgain)
{
    const PageAnswer page = Serve(SEC_ID_ADMINISTRATOR, ninety);

    EXPECT_EQ(Stored(), 90);
    EXPECT_TRUE(page.Contains(R"(value="90" >)"));
    EXPECT_THAT(Captures(page.body, R"re(action="(.*?)")re"),
                ElementsAre("/admin/admin.dkp?server=a%20b&service=S&page=ssotab&cmd=updatesso&id=7"));
}

TEST_F(SingleSignOn, IsReadOnlyWithoutTheEditRight)
{
    // The viewer posts 90, but the call succeeds without saving and the page shows the stored 60
    // again.
    const PageAnswer page = Serve(VIEWER, ninety);

    EXPECT_TRUE(page.Contains(R"(value="60" READONLY>)"));
    EXPECT_TRUE(page.Contains(R"(data-editable="false")"));
    const auto admin = GetService<ISSOAdmin>(platform.Session(VIEWER), L"s", ZRMa_SSOAdmin).OrThrow();
    // Bypasses the page to show that the repository guards the value too: setting it is accepted
    // on the object in memory, and only Save is refused.
    ASSERT_OK(admin->put_MaxCacheExpiryTime(90));
    EXPECT_EQ(admin->Save(), E_COMMIT_SPECIAL);
    EXPECT_EQ(Stored(), 60);
}

TEST_F(SingleSignOn, ARejectedSaveShowsThePageThatSaysSo)
{
    // The viewer may edit what the page is for, but not the server that keeps the setting.
    platform.Import(R"({"folders": [{"id": 1300, "name": "Own"}],
                        "rights": [{"principal": 1200, "object": 1300, "rights": [3, 6]}]})");
    // Has to be set before Serve, which then opens this folder in place of the server. The right
    // to edit it lets the form through, and the refusal comes from saving "s".
    pageObject = 1300;
    EXPECT_EQ(Serve(VIEWER, ninety).Page(), "save-rejected");
    EXPECT_EQ(Stored(), 60);
}

TEST_F(SingleSignOn, ChangesNothingWhenItCannotSave)
{
    EXPECT_EQ(Serve(SEC_ID_ADMINISTRATOR, Fields()).Page(), "missing-post-value");
    EXPECT_EQ(Serve(SEC_ID_ADMINISTRATOR, Fields{{"maxcacheexpiredtime", "soon"}}).Page(), "invalid-value");
    for (const auto& [method, page] : Fields{{"put_MaxCacheExpiryTime", "generic-error"}, {"Save", "com-error"}}) {
        // Lives for one round, so the injected failure is gone before Stored reads the value. The
        // server was saved while the fixture was built, so the first Save counted here belongs to
        // the request.
        const FailNthCall failure(1, method);
        EXPECT_EQ(Serve(SEC_ID_ADMINISTRATOR, ninety).Page(), page);
    }
    EXPECT_EQ(Stored(), 60);

    EXPECT_EQ(Serve(SEC_ID_ADMINISTRATOR, std::nullopt, S_OK, "admin.dkp").Page(), "missing-parameter");
    const LogCapture log;
    EXPECT_EQ(WriteSSOPage({}), E_POINTER);
    // Nothing was filled in, but only the request is reported, because the first failed check ends
    // the call.
    EXPECT_THAT(log.Assertions(), ElementsAre(L"!( pRequest == NULL)"));
}

} // namespace
