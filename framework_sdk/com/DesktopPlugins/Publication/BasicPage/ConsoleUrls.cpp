#include "BasicPage/ConsoleUrls.h"

#include "BasicPage/BasicPage.h"

namespace {

OwnUrl ObjectCommandURL(const PageContext& page, std::wstring_view command, LONG id, const UrlQuery& extra = {})
{
    return BuildAdminPageURL(page, L"report", UrlQuery().With(L"cmd", command).With(L"id", id).With(extra));
}

} // namespace

OwnUrl GetAdminBaseURL(const PageContext& page)
{
    const OwnUrl scriptName = page.Url().scriptName;
    return scriptName + page.Directory();
}

OwnUrl AdminPageURL(const OwnUrl& base, std::wstring_view name, const UrlQuery& parameters)
{
    return UrlQuery()
        .With(L"server", L"")
        .With(L"service", NativeChar_Services::ZRMa_KPQAdmin)
        .With(L"page", name)
        .With(parameters)
        .After(base + L"admin.dkp");
}

OwnUrl BuildAdminPageURL(const PageContext& page, std::wstring_view name, const UrlQuery& parameters)
{
    return AdminPageURL(GetAdminBaseURL(page), name, parameters);
}

OwnUrl BuildInfoObjectActionURL(LONG action, const UrlQuery& query)
{
    return UrlQuery().With(L"action", action).With(query).After(L"infoobject.dkp");
}

OwnUrl BuildHomePageURL(const PageContext& page)
{
    const UrlInfo url = page.Url();
    return UrlQuery()
        .With(L"draw", L"contentframeset")
        .With(L"contentsrc", L"homepage")
        .After(url.scriptName + url.pathInfo);
}

OwnUrl BuildRightsURL(const PageContext& page, LONG id)
{
    return ObjectCommandURL(page, L"rights", id);
}

OwnUrl BuildRightsFramesetURL(const PageContext& page, LONG id)
{
    return ObjectCommandURL(page, L"rights_frmset", id);
}

OwnUrl BuildCorporateAcfrmURL(const PageContext& page, LONG id)
{
    return ObjectCommandURL(page, L"acfrm", id, UrlQuery().With(L"accorp", L"true"));
}

OwnUrl BuildPersonalAcfrmURL(const PageContext& page, LONG id)
{
    return ObjectCommandURL(page, L"acfrm", id, UrlQuery().With(L"accorp", L"false"));
}

OwnUrl BuildInstanceLimitsURL(const PageContext& page, LONG id)
{
    return ObjectCommandURL(page, L"instance_limits", id);
}

OwnUrl BuildSendCommandURL(const PageContext& page, std::wstring_view checkedItems, const UrlQuery& extra)
{
    return BuildAdminPageURL(page, L"report",
                             UrlQuery().With(L"cmd", L"sendcomm").With(L"checkedItems", checkedItems).With(extra));
}

OwnUrl BuildGeneralFramesetURL(const PageContext& page, std::wstring_view frameset)
{
    return BuildAdminPageURL(page, L"general", UrlQuery().With(L"frameset", frameset));
}

OwnUrl BuildNewObjectURL(const PageContext& page, LONG id)
{
    return BuildAdminPageURL(page, L"new_obj", UrlQuery().With(L"cmd", L"display").With(L"id", id));
}

OwnUrl BuildFolderPageURL(const PageContext& page)
{
    return BuildAdminPageURL(page, L"folder");
}

OwnUrl CBasicPage::BuildHomeFolderURL(const PageContext& page, LONG folderId)
{
    page.For("CBasicPage::BuildHomeFolderURL").Facet<IWASCookieData>();
    return BuildInfoObjectActionURL(ACTION_COMMAND, UrlQuery().With(L"id", folderId));
}

std::optional<ReturnTo> CBasicPage::BuildReturnToURL(const PageContext& page, std::wstring_view value)
{
    const auto refused = [&] {
        page.For("CBasicPage::BuildReturnToURL").Report(LoadMessage(MSG_INVALID_PARAMETER, L"returnto"));
        return std::nullopt;
    };
    // A text of the request that becomes the URL as it stands must keep the browser on this console.
    const auto passed = [&](std::wstring_view section, std::wstring_view url) -> std::optional<ReturnTo> {
        Result<OwnUrl> checked = OwnUrl::Checked(url);
        if (!checked)
            return refused();
        return ReturnTo{SWCharString(section), std::move(checked).OrThrow()};
    };

    constexpr std::wstring_view prefix = L"returnto-";
    if (!value.starts_with(prefix))
        return passed({}, value);
    const std::wstring_view rest = value.substr(prefix.size());
    const std::size_t dash = rest.find(L'-');
    if (dash == std::wstring_view::npos)
        return passed({}, rest);

    const std::wstring_view section = rest.substr(0, dash);
    const std::wstring_view tail = rest.substr(dash + 1);
    if (section == L"general")
        return ReturnTo{SWCharString(section), BuildGeneralFramesetURL(page, tail)};
    if (section == L"server" || section == L"server_group" || section == L"webapps")
        return passed(section, tail);
    return refused();
}
