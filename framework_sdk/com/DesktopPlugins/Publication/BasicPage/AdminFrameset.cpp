/*
 * Builds the link to an object's administration frame set when the object's kind is not in a fixed
 * list. BuildAdminFramesetURL picks the Java or the .NET page by the session cookie, joins it to
 * the path from a server variable, has OwnUrl check the result and then appends the query. A step
 * that fails ends the build, and its HRESULT is returned.
 */
#include "BasicPage/AdminFrameset.h"

#include "api/Access.h"
#include "api/Constants.h"
#include "vklib/Locale.h"
#include "vklib/Trace.h"

#include <algorithm>

namespace {

constexpr std::wstring_view BUILT_IN_KINDS[] = {
    PROGID_REPORT_W,
    PROGID_FOLDER_W,
    PROGID_SHORTCUT_W,
    PROGID_SERVER_W,
    PROGID_SERVER_GROUP_W,
    PROGID_FAVORITES_FOLDER_W,
    PROGID_USER_W,
    PROGID_USER_GROUP_W,
    PROGID_EVENT_W,
    PROGID_CALENDAR_W,
    L"QuarlinVantor.Inbox",
    L"QuarlinVantor.Txt",
    L"QuarlinVantor.Excel",
    L"QuarlinVantor.Word",
    L"QuarlinVantor.Pdf",
    L"QuarlinVantor.Rtf",
    L"QuarlinVantor.Connection",
    L"QuarlinVantor.Analysis",
    PROGID_OBJECT_PACKAGE_W,
    L"QuarlinVantor.AdHoc",
    L"QuarlinVantor.TRV",
    L"QuarlinVantor.Kelvorn",
    L"QuarlinVantor.Stavel",
    PROGID_PROGRAM_W,
    L"QuarlinVantor.Powerpoint",
    L"QuarlinVantor.Hyperlink",
    L"secVantor",
    L"secLDAP",
    L"secWindowsNT",
    L"secWinAD",
    L"QuarlinVantor.QJDashboardPage",
    L"QuarlinVantor.MyStavel",
};

bool ContainsNoCase(std::wstring_view text, std::wstring_view wanted)
{
    return FindNoCase(text, wanted) != std::wstring_view::npos;
}

bool IsJavaHost(std::wstring_view sessionCookie)
{
    // Tested first, so a cookie text that holds both names counts as .NET.
    if (ContainsNoCase(sessionCookie, L"asp.net_sessionid"))
        return false;
    return SVerify(ContainsNoCase(sessionCookie, L"jsessionid"),
                   "websrvtype == DOTNET_NBW_HOST || websrvtype == JAVA_NBW_HOST");
}

/// The folder above the console's own, where the .NET pages begin.
std::wstring_view ApplicationRoot(std::wstring_view basePath)
{
    const std::size_t console = basePath.find(L"/admin/");
    // Keeps the slash before "admin": "/console/admin/page/" is found at 8, and the first 9
    // characters give "/console/". The search is case-sensitive, and a path without a match is
    // returned whole. The result is a view into `basePath`, which has to outlive it.
    return console == std::wstring_view::npos ? basePath : basePath.substr(0, console + 1);
}

} // namespace

bool IsPluginObjectKind(std::wstring_view progId)
{
    // Compares whole ProgIDs with regard to case, so a built-in name in other letter case, or an
    // empty one, counts as a plug-in kind.
    return std::ranges::count(BUILT_IN_KINDS, progId) == 0;
}

Result<SWCharString> GetCustomURLPath(IWASRequest* request)
{
    return Then(GetInterface<IWASServerVariables>(request), &IWASServerVariables::GetVariable,
                CComBSTR(L"TRV_CUSTOMURL_PATH"));
}

Result<SWCharString> GetSessionCookieText(IWASRequest* request)
{
    return Then(GetInterface<IWASSessionData>(request), &IWASSessionData::GetCookieText);
}

Result<OwnUrl> BuildAdminFramesetURL(IWASRequest* request, std::wstring_view progId, const OwnUrl& basePath, LONG id,
                                     std::wstring_view javaPage, std::wstring_view dotNetPage)
{
    // Success without a URL, so callers must look at the value as well as the HRESULT. The request
    // is not read in this case.
    if (!IsPluginObjectKind(progId))
        return {S_OK};
    const Result<SWCharString> cookie = GetSessionCookieText(request);
    if (!cookie)
        return {cookie.hr};
    // The parts are joined with no separator, so this value must bring its own slashes:
    // "/console/", "x/" and "Common/admin.aspx" give "/console/x/Common/admin.aspx".
    const Result<SWCharString> customPath = GetCustomURLPath(request);
    if (!customPath)
        return {customPath.hr};

    // The adapter's path comes from the platform.
    const Result<OwnUrl> path = OwnUrl::Checked(
        IsJavaHost(cookie.Value()) ? Concat({customPath.Value(), javaPage})
                                   : Concat({ApplicationRoot(basePath.Text()), customPath.Value(), dotNetPage}));
    if (!path)
        return {path.hr};
    // Added after the check, which therefore sees the path alone.
    const UrlQuery query = UrlQuery().With(L"parenturl", basePath.Text());
    return Success((id > 0 ? query.With(L"id", id) : query).After(path.Value()));
}

Result<OwnUrl> GetAdminFramesetURL(IWASRequest* request, std::wstring_view progId, const OwnUrl& basePath, LONG id)
{
    return BuildAdminFramesetURL(request, progId, basePath, id, L"AdminFrameset.jsp", L"Common/admin.aspx");
}
