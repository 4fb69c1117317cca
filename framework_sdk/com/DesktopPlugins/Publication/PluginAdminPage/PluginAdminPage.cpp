#include "PluginAdminPage/PluginAdminPage.h"

HRESULT CPluginAdminPage::HandleRequest(IWASRequest* request, IWASErrorLog* log)
{
    return ServeRequest(request, log, "CPluginAdminPage::HandleRequest", [](const PageContext& page) {
        page.Facet<IWASUrlData>();
        page.Facet<IWASClientData>();
        const auto writer = page.Writer();
        return page.Parameter(L"cmd") ? E_FAIL : WriteMissingParameterPage(writer, L"cmd");
    });
}

HRESULT CPluginAdminPage::SendRedirect(IWASRequest* request, IWASErrorLog* log, const OwnUrl& url)
{
    const char* function = "CPluginAdminPage::SendRedirect";
    const auto writer = GetInterface<IWASResponseWriter>(request);
    if (!writer) {
        ReportPageError(log, function, LoadMessage(MSG_INTERFACE_FAILURE));
        return writer.hr;
    }
    return WriteRedirect(writer.Value(), url, log, function);
}

OwnUrl CPluginAdminPage::BuildBasicURL(const PageContext& page)
{
    const UrlInfo url = page.Url();
    return UrlQuery().With(L"action", ACTION_COMMAND).After(url.scriptName + url.pathInfo);
}

OwnUrl CPluginAdminPage::BuildNewURL(const PageContext& page, std::wstring_view progId)
{
    const UrlInfo url = page.Url();
    return UrlQuery().With(L"action", ACTION_NEW_OBJECT).With(L"obtype", progId).After(url.scriptName + url.pathInfo);
}

Result<CComPtr<ISLogonSession>> CPluginAdminPage::GetVantorSession() const
{
    return Then(GetRepository(m_pInfoObj), &ISObjectRepository::get_LogonSession);
}

bool CPluginAdminPage::IsCurrentUserAdministrator(IWASErrorLog* log) const
{
    const auto session = GetVantorSession();
    return SVerify(SUCCEEDED(session.hr), "SUCCEEDED(GetVantorSession(&pEntSession))") &&
           IsCurrentUserInAdministrators(session.Value(), log);
}

SWCharString CPluginAdminPage::GetPluginInfoTexts() const
{
    const auto face = Get(m_pInfoObj, &ISInfoObject::get_PluginInterface, CComBSTR(L"ISDesktopPluginInfo"));
    if (!face) {
        SAssertFailed("false", L"Couldn't get ISDesktopPluginInfo interface");
        return {};
    }
    const auto patterns = Then(GetInterface<ISDesktopPluginInfo>(face.Value()), &ISDesktopPluginInfo::get_FileTypes);
    // Joined by hand, since an empty first pattern still takes its place before the first separator.
    SWCharString text;
    bool first = true;
    for (const SWCharString& pattern : GetItems(patterns.Or({})).Or({})) {
        if (!std::exchange(first, false))
            text += L";";
        text += pattern;
    }
    return ReplaceAll(text, L"*", L"");
}
