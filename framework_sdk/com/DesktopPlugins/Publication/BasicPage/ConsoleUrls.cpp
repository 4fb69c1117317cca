#include "BasicPage/ConsoleUrls.h"

#include "BasicPage/BasicPage.h"

#include <algorithm>

namespace {

SWCharString ObjectCommandURL(const PageContext& page, std::wstring_view command, LONG id, const UrlQuery& extra = {})
{
    return BuildAdminPageURL(page, L"report", UrlQuery().With(L"cmd", command).With(L"id", id).With(extra));
}

} // namespace

bool IsRelativeURL(std::wstring_view url)
{
    const auto misleads = [](wchar_t character) { return character <= L' ' || character == L'\\'; };
    const std::wstring_view firstSegment = url.substr(0, url.find_first_of(L"/?#"));
    return std::none_of(url.begin(), url.end(), misleads) && !url.starts_with(L"//") &&
           firstSegment.find(L':') == std::wstring_view::npos;
}

SWCharString ExtendURL(std::wstring_view url, const UrlQuery& more)
{
    return more.Text().empty() ? SWCharString(url) : Concat({url, L"&", more.Text()});
}

SWCharString GetAdminBaseURL(const PageContext& page)
{
    const SWCharString scriptName = page.Url().scriptName;
    return scriptName + page.Directory();
}

SWCharString AdminPageURL(std::wstring_view base, std::wstring_view name, const UrlQuery& parameters)
{
    return UrlQuery()
        .With(L"server", L"")
        .With(L"service", NativeChar_Services::ZRMa_KPQAdmin)
        .With(L"page", name)
        .With(parameters)
        .After(Concat({base, L"admin.dkp"}));
}

SWCharString BuildAdminPageURL(const PageContext& page, std::wstring_view name, const UrlQuery& parameters)
{
    return AdminPageURL(GetAdminBaseURL(page), name, parameters);
}

SWCharString BuildInfoObjectActionURL(LONG action, const UrlQuery& query)
{
    return UrlQuery().With(L"action", action).With(query).After(L"infoobject.dkp");
}

SWCharString BuildHomePageURL(const PageContext& page)
{
    const UrlInfo url = page.Url();
    return Concat({url.scriptName, url.pathInfo, L"?draw=contentframeset&contentsrc=homepage"});
}

SWCharString BuildRightsURL(const PageContext& page, LONG id)
{
    return ObjectCommandURL(page, L"rights", id);
}

SWCharString BuildRightsFramesetURL(const PageContext& page, LONG id)
{
    return ObjectCommandURL(page, L"rights_frmset", id);
}

SWCharString BuildCorporateAcfrmURL(const PageContext& page, LONG id)
{
    return ObjectCommandURL(page, L"acfrm", id, UrlQuery().With(L"accorp", L"true"));
}

SWCharString BuildPersonalAcfrmURL(const PageContext& page, LONG id)
{
    return ObjectCommandURL(page, L"acfrm", id, UrlQuery().With(L"accorp", L"false"));
}

SWCharString BuildInstanceLimitsURL(const PageContext& page, LONG id)
{
    return ObjectCommandURL(page, L"instance_limits", id);
}

SWCharString BuildSendCommandURL(const PageContext& page, std::wstring_view checkedItems, const UrlQuery& extra)
{
    return BuildAdminPageURL(page, L"report",
                             UrlQuery().With(L"cmd", L"sendcomm").With(L"checkedItems", checkedItems).With(extra));
}

SWCharString BuildGeneralFramesetURL(const PageContext& page, std::wstring_view frameset)
{
    return BuildAdminPageURL(page, L"general", UrlQuery().With(L"frameset", frameset));
}

SWCharString BuildNewObjectURL(const PageContext& page, LONG id)
{
    return BuildAdminPageURL(page, L"new_obj", UrlQuery().With(L"cmd", L"display").With(L"id", id));
}

SWCharString BuildFolderPageURL(const PageContext& page)
{
    return BuildAdminPageURL(page, L"folder");
}

SWCharString CBasicPage::BuildHomeFolderURL(const PageContext& page, LONG folderId)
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
        if (!IsRelativeURL(url))
            return refused();
        return ReturnTo{SWCharString(section), SWCharString(url)};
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
