/*
 * Finds the server that an administration page works on, picks the service that administers it and
 * builds the URLs of its pages. BuildServerUrl runs through most of this: it reads the server's
 * properties, gets the session from its repository, has GetAdminServiceNameForServer choose the
 * service and passes everything to BuildSingleServerFramesetURL. GetServerObj ends the handler
 * when it finds no server, while GetAdminServiceNameForServer and BuildServerAdminURL return the
 * failing HRESULT. Server and service names are encoded in the client's code set wherever they
 * enter a URL.
 */
#include "adminhelper/Servers.h"

#include "BasicPage/ConsoleUrls.h"
#include "BasicPage/RequestText.h"
#include "adminhelper/AdminBasics.h"
#include "vklib/ErrorReporter.h"

using namespace NativeChar_Services;

namespace {

/// What the name of the server's own service contains, in capitals.
SWCharString ServiceKeyOf(std::wstring_view serverKeyName)
{
    // The type follows the last dot, so "east.node.abc" gives "abc". A name without a dot has an
    // empty type.
    const std::size_t dot = serverKeyName.rfind(L'.');
    const std::wstring_view type = dot == std::wstring_view::npos ? L"" : serverKeyName.substr(dot + 1);
    // This type is mapped to its service by hand instead of being searched for under its own name.
    if (type == ZRM_JXDServer)
        return ToUpper(ZRMa_JXDAdmin);
    // For a type that holds a JXD21 prefix, only the part after the prefix is searched for.
    const std::optional<JXD21ServiceName> parts = SplitJXD21ServiceName(type);
    return ToUpper(parts ? parts->rest : type);
}

// Takes the first service whose name contains `key`, and the general one only when the whole list
// has no such match. `key` must be in capitals, as names are raised before the comparison. An
// empty key is found in every name, so with several services it selects the first that is not the
// general one.
std::optional<SWCharString> ChooseService(const std::vector<CComVariant>& services, std::wstring_view key)
{
    std::optional<SWCharString> fallback;
    for (const CComVariant& service : services) {
        if (service.vt != VT_BSTR)
            continue;
        const std::wstring_view name = BstrView(service.bstrVal);
        // A sole service is taken whatever it is called. The loop goes on after the general
        // service, because a specific one may still follow.
        if (services.size() == 1 || name == ZRMa_InfoServerGeneralAdmin)
            fallback = name;
        else if (ToUpper(name).find(key) != SWCharString::npos)
            return SWCharString(name);
    }
    return fallback;
}

/// A parameter whose value is encoded in the client's code set.
SWCharString InCodeSet(std::wstring_view name, std::wstring_view value, ExplicitCodeSet codeSet)
{
    return Concat({name, L"=", URLEncodeBytewise(value, codeSet, false)});
}

// InCodeSet has already encoded the values, so they are added with WithText as finished text.
UrlQuery ServerAndService(std::wstring_view server, std::wstring_view service, ExplicitCodeSet codeSet)
{
    return UrlQuery().WithText(InCodeSet(L"server", server, codeSet)).WithText(InCodeSet(L"service", service, codeSet));
}

bool HasPluginSettings(ISLogonSession* session)
{
    // One row is enough to show that the folder is not empty, hence TOP 1.
    const auto rows =
        RunQuery(Described(GetRepository(session)), L"SELECT TOP 1 PX_ID FROM DX_SYSTEMOBJECTS WHERE PX_PARENTID = " +
                                                        SWCharStringConv::ToString(SEC_ID_PLUGIN_SETTINGS_FOLDER));
    return Described(Then(rows, &ISObjectCollection::get_ResultCount)) > 0;
}

} // namespace

NamedServer GetServerObj(const PageContext& callerPage, ISObjectRepository* repository, std::string_view caller)
{
    // `For` is handed a pointer into this string, so the string has to live as long as `page`.
    const std::string function = std::string(caller) + "::GetServerObj";
    const PageContext page = callerPage.For(function.c_str());
    // The default argument is evaluated where the lambda is called, so the report points to the
    // check that failed and not to this body.
    const auto failUnexplained = [&](SourceLocation where = SourceLocation::Current()) {
        page.Report(LoadMessage(MSG_INTERFACE_FAILURE), where);
        page.End(WriteGenericErrorPage(page.Writer()));
    };
    if (!repository)
        failUnexplained();

    const std::optional<SWCharString> idText = page.Parameter(L"id");
    const std::optional<LONG> id = idText ? SWCharStringConv::FromString(*idText) : std::nullopt;
    if (!id) {
        // An "id" that is no number and one that is absent get the same page but are reported with
        // different codes.
        page.ReportResult(idText ? E_INVALIDARG : E_ITEM_NOT_FOUND);
        page.FailMissingParameter(L"id");
    }

    // The query is built from the parsed number, never from the request's text.
    const auto servers = page.Require(GetItems(page.Require(RunQuery(
        repository, L"SELECT PX_NAME FROM DX_SYSTEMOBJECTS WHERE PX_ID = " + SWCharStringConv::ToString(*id)))));
    // An ID that names no object gives an empty result and ends here.
    if (!SVerify(servers.size() == 1, "count == 1"))
        failUnexplained();
    return {*idText, servers.front()};
}

Result<bool> HasAuditingKPQServer(ISObjectRepository* repository)
{
    if (!SVerify(repository, "spInfoStore != NULL"))
        return {E_POINTER};
    const auto count = Then(RunQuery(repository, L"SELECT PX_ID FROM DX_SYSTEMOBJECTS WHERE PX_OBTYPE = 16 AND "
                                                 L"PX_IS_AUDITING = 1 AND PX_SERVER_KIND = 'kpq'"),
                            &ISObjectCollection::get_Count);
    if (!count)
        return {count.hr};
    // Several auditing servers trip this check, and the answer is then false, as it is for none.
    SVerify(count.Value() <= 1, "count <= 1");
    return Success(count.Value() == 1);
}

SWCharString GetServerDisplayName(std::wstring_view friendlyName)
{
    return friendlyName.empty() ? LoadMessage(MSG_UNNAMED_SERVER) : SWCharString(friendlyName);
}

// The description "kpq" is shown as "hvn" in whatever case it is written: "East" with "KPQ" gives
// "East - hvn".
SWCharString GetServerDisplayText(std::wstring_view friendlyName, std::wstring_view description)
{
    return Concat(
        {GetServerDisplayName(friendlyName), L" - ", EqualsNoCase(description, L"kpq") ? L"hvn" : description});
}

// The prefix may stand anywhere in the name, in any case, and the cache prefix is tried first. If
// a prefix of six characters is found at position 2, `head` is the first eight characters and
// `rest` is what follows.
std::optional<JXD21ServiceName> SplitJXD21ServiceName(std::wstring_view name)
{
    for (const std::wstring_view prefix : {std::wstring_view(ZRM_JXD21Cache), std::wstring_view(ZRM_JXD21Proc)}) {
        if (const std::size_t at = FindNoCase(name, prefix); at != std::wstring_view::npos)
            return JXD21ServiceName{name.substr(0, at + prefix.size()), name.substr(at + prefix.size())};
    }
    return std::nullopt;
}

Result<SWCharString> GetAdminServiceNameForServer(IWASErrorLog* log, ISLogonSession* session,
                                                  std::wstring_view serverKeyName)
{
    if (!SVerify(session, "FALSE"))
        return {E_POINTER};
    const auto list =
        Get(session, &ISLogonSession::get_ServiceNames, CComBSTR(serverKeyName), qvServicesAdministrative);
    const auto services = GetItems(list.Or({}));
    if (!services) {
        const HRESULT hr = list ? services.hr : list.hr;
        LogPageHRESULT(log, hr);
        return {hr};
    }
    const std::optional<SWCharString> service = ChooseService(services.Value(), ServiceKeyOf(serverKeyName));
    if (!service)
        return {E_FAIL};
    return Success(*service);
}

OwnUrl BuildKPQAdminPageURL(const PageContext& page, std::wstring_view name)
{
    return AdminPageURL(page.Directory(), name);
}

HRESULT RedirectToRightsFrameset(const PageContext& caller, std::wstring_view name, const UrlQuery& extra, LONG id)
{
    const char* function = "RedirectToRightsFrameset";
    const PageContext page = caller.For(function);
    const auto writer = page.Writer();
    const OwnUrl back = BuildKPQAdminPageURL(page, name).With(extra);
    // The return URL is completed with `extra` first and then travels as the value of "sreturn".
    // "sysobj" is a bare flag without a value.
    const OwnUrl target = BuildRightsURL(page, id).With(UrlQuery().With(L"sreturn", back.Text()).WithText(L"sysobj"));
    return WriteRedirect(writer, target, page.Log(), function);
}

Result<OwnUrl> BuildServerAdminURL(IWASRequest* request, IWASUrlData* urlData, std::wstring_view name,
                                   const UrlQuery& parameters)
{
    const auto path = Get(urlData, &IWASUrlData::GetPathInfo);
    const auto script = Get(urlData, &IWASUrlData::GetScriptName);
    const auto server = Get(urlData, &IWASUrlData::GetParameter, CComBSTR(L"server"));
    const auto service = Get(urlData, &IWASUrlData::GetParameter, CComBSTR(L"service"));
    // The first failure in this order decides the result.
    for (const HRESULT hr : {path.hr, script.hr, server.hr, service.hr}) {
        if (!SVerify(SUCCEEDED(hr), "FALSE"))
            return {hr};
    }
    const Result<OwnUrl> self = OwnUrl::Checked(script.Value() + path.Value());
    if (!self)
        return {self.hr};
    const UrlQuery query = ServerAndService(server.Value(), service.Value(), GetClientCodeSet(request));
    return Success(query.With(L"page", name).With(parameters).After(self.Value()));
}

// Puts one URL inside another. The inner one carries server and service and becomes the value of
// "serverurl" in the outer one, so the names are encoded twice: "&" in a server name is "%26" in
// the inner URL and "%2526" in the outer. Each layer is undone by a separate decoding, and both
// must use the same code set.
OwnUrl BuildSingleServerFramesetURL(const PageContext& page, std::wstring_view serverKeyName, std::wstring_view service,
                                    LONG serverId, std::wstring_view displayName)
{
    const ExplicitCodeSet codeSet = GetClientCodeSet(page.Request());
    const UrlInfo url = page.Url();
    const OwnUrl self =
        ServerAndService(serverKeyName, service, codeSet).With(L"id", serverId).After(url.scriptName + url.pathInfo);
    const UrlQuery frameset = UrlQuery()
                                  .With(L"display", L"frameset")
                                  .With(L"contentsrc", L"singleserver")
                                  .WithText(InCodeSet(L"serverurl", self.Text(), codeSet))
                                  .WithText(InCodeSet(L"servername", displayName, codeSet))
                                  .With(L"id", serverId);
    return BuildKPQAdminPageURL(page, L"server").With(frameset);
}

Result<OwnUrl> BuildServerUrl(const PageContext& page, ISInfoObject* server)
{
    // A property that holds no text reads as empty.
    const auto text = [&](const wchar_t* name) { return AsText(Described(GetProperty(server, name))).value_or(L""); };
    const LONG id = Described(Get(server, &ISInfoObject::get_ID));
    const SWCharString friendlyName = text(L"PX_FRIENDLY_NAME");
    const SWCharString kind = text(L"PX_SERVER_KIND");
    const SWCharString keyName = Described(Get(server, &ISInfoObject::get_Title));

    const auto session = Then(GetRepository(server), &ISObjectRepository::get_LogonSession);
    if (!session) {
        ReportAdminError(page.Log(), "BuildServerUrl", GetCOMError(session.hr));
        return {session.hr};
    }
    const auto service = GetAdminServiceNameForServer(page.Log(), session.Value(), keyName);
    if (!service)
        return {service.hr};

    // A server may lack a description, so a failed read is only traced and goes on as empty text.
    auto read = Get(server, &ISInfoObject::get_Description);
    if (!read)
        STrace(L"Server description does not exist.\n");
    SWCharString description = std::move(read).Or({});
    // Gives document servers without a description something to show after the dash.
    if (description.empty() && EqualsNoCase(kind, ZRM_JXDServer))
        description = LoadMessage(MSG_DOCUMENT_SERVER);

    // The receiver decodes the URL and encodes what it shows itself.
    return Success(BuildSingleServerFramesetURL(page, keyName, service.Value(), id,
                                                GetServerDisplayText(friendlyName, description)));
}

Markup BuildSystemFolderLinkHTML(ISLogonSession* session, std::wstring_view text, std::wstring_view status,
                                 const OwnUrl& url, bool checkChildren)
{
    // The query runs only when `checkChildren` asks for it. A disabled link loses its href, and
    // "d" replaces the caller's status.
    const bool disabled = checkChildren && !HasPluginSettings(session);
    const Markup href = Mark(!disabled && !url.IsEmpty(), Href(Url(url)));
    return FillTemplate(HTML_SYSTEM_FOLDER_LINK, Html(text), Html(disabled ? L"d" : status), href);
}
