#include "adminhelper/AdminBasics.h"

#include "vklib/Locale.h"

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

constexpr std::wstring_view DOCUMENT_KINDS[] = {
    PROGID_REPORT_W,           PROGID_PELM_W,
    L"QuarlinVantor.Txt",      L"QuarlinVantor.Excel",
    L"QuarlinVantor.Word",     L"QuarlinVantor.Pdf",
    L"QuarlinVantor.Rtf",      L"QuarlinVantor.Powerpoint",
    PROGID_PROGRAM_W,          L"QuarlinVantor.Hyperlink",
    L"QuarlinVantor.MyStavel", L"QuarlinVantor.Analysis",
    PROGID_FULLCLIENT_T,
};

constexpr std::wstring_view TRADITIONAL_CHINESE_TAGS[] = {L"zh-tw", L"zh-hk", L"zh-mo", L"zh-my", L"zh-cht"};

bool ContainsNoCase(std::wstring_view text, std::wstring_view wanted)
{
    return FindNoCase(text, wanted) != std::wstring_view::npos;
}

bool IsJavaHost(std::wstring_view sessionCookie)
{
    if (ContainsNoCase(sessionCookie, L"asp.net_sessionid"))
        return false;
    return SVerify(ContainsNoCase(sessionCookie, L"jsessionid"),
                   "websrvtype == DOTNET_NBW_HOST || websrvtype == JAVA_NBW_HOST");
}

/// The folder above the console's own, where the .NET pages begin.
std::wstring_view ApplicationRoot(std::wstring_view basePath)
{
    const std::size_t console = basePath.find(L"/admin/");
    return console == std::wstring_view::npos ? basePath : basePath.substr(0, console + 1);
}

} // namespace

void ReportAdminError(IWASErrorLog* log, std::string_view function, std::wstring_view message, SourceLocation where)
{
    ReportPageError(log, function, message, where);
}

bool IsPluginObjectKind(std::wstring_view progId)
{
    return std::ranges::count(BUILT_IN_KINDS, progId) == 0;
}

bool IsDocumentKind(std::wstring_view progId)
{
    return std::ranges::count(DOCUMENT_KINDS, progId) != 0;
}

SWCharString CompleteKindProgID(std::wstring_view kind)
{
    return ContainsNoCase(kind, PROGID_PREFIX) ? SWCharString(kind) : Concat({PROGID_PREFIX, kind});
}

FileNameOptions GetFileNameOptionFlags(std::wstring_view fileName, bool editable, bool withIdOption)
{
    FileNameOptions options{
        Mark(fileName.empty() || fileName.ends_with(L".%EXT%"), L"CHECKED"), Flag(withIdOption), {}};
    if (withIdOption) {
        const bool hasId = fileName.empty() || fileName.find(L"%PX_ID%") != std::wstring_view::npos;
        options.idOption =
            FillTemplate(HTML_FILE_NAME_ID_OPTION, Mark(hasId, L"CHECKED"), Mark(!editable, L"DISABLED"));
    }
    return options;
}

Markup BuildCheckboxRowHTML(LONG value, std::wstring_view name, bool checked, Message<> label, bool enabled)
{
    return FillTemplate(HTML_CHECKBOX_ROW, value, Html(name), Mark(checked, L"checked"), Html(label),
                        Mark(!enabled, L"DISABLED"));
}

SWCharString FormatByteSize(std::wstring_view bytes, LCID locale)
{
    constexpr std::wstring_view units[] = {L" ", L" K", L" M", L" G", L" T"};
    constexpr int decimals = 2;
    const std::optional<double> number = SWCharStringConv::FromString<double>(bytes);
    if (!number)
        return SWCharString(bytes);
    if (*number == 0)
        return Concat({L"0", units[0]});

    double value = *number;
    std::size_t unit = 0;
    for (; value >= 1024 && unit + 1 < std::size(units); ++unit)
        value /= 1024;
    return Concat(
        {SStringConvByLocale::ToString(value, decimals, locale).value_or(SWCharStringConv::ToString(value, decimals)),
         units[unit]});
}

SWCharString FormatLocaleInteger(LONG value, LCID locale)
{
    const std::optional<SWCharString> text = SStringConvByLocale::ToString(value, 0, locale);
    if (!text)
        return SWCharStringConv::ToString(value);
    return text->substr(0, text->find(SLocale::GetDecimalSeparatorForNumber(locale)));
}

bool IsTraditionalChineseLocale(std::wstring_view languageTag)
{
    return std::ranges::any_of(TRADITIONAL_CHINESE_TAGS,
                               [&](std::wstring_view tag) { return EqualsNoCase(tag, languageTag); });
}

SWCharString URLEncodeValue(std::wstring_view text)
{
    return CNameValuePairs::URLStrEncode(text);
}

SAnsiString ToAnsiString(std::wstring_view text)
{
    SAnsiString narrow = ToUtf8(text);
    return FromUtf8(narrow) == text ? narrow : "?";
}

void ObjectRelativeIDsToString(const PageContext& caller, SWCharString& text, ISObjectRelativeIDs* ids)
{
    if (!ids)
        return;
    const PageContext page = caller.For("ObjectRelativeIDsToString");
    page.Check(ids->Reset());
    for (LONG left = page.Require(GetCount(ids)); left > 0; --left) {
        LONG id = -1;
        LONG fetched = 0;
        page.Check(ids->Next(1, &id, &fetched));
        if (fetched != 1 || id == -1)
            page.Fail(E_ITEM_NOT_FOUND);
        AppendSeparated(text, L",", SWCharStringConv::ToString(id));
    }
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

Result<SWCharString> BuildAdminFramesetURL(IWASRequest* request, std::wstring_view progId, std::wstring_view basePath,
                                           LONG id, std::wstring_view javaPage, std::wstring_view dotNetPage)
{
    if (!IsPluginObjectKind(progId))
        return {S_OK};
    const Result<SWCharString> cookie = GetSessionCookieText(request);
    if (!cookie)
        return {cookie.hr};
    const Result<SWCharString> customPath = GetCustomURLPath(request);
    if (!customPath)
        return {customPath.hr};

    const SWCharString path = IsJavaHost(cookie.Value())
                                  ? Concat({customPath.Value(), javaPage})
                                  : Concat({ApplicationRoot(basePath), customPath.Value(), dotNetPage});
    const UrlQuery query = UrlQuery().With(L"parenturl", basePath);
    return Success((id > 0 ? query.With(L"id", id) : query).After(path));
}

Result<SWCharString> GetAdminFramesetURL(IWASRequest* request, std::wstring_view progId, std::wstring_view basePath,
                                         LONG id)
{
    return BuildAdminFramesetURL(request, progId, basePath, id, L"AdminFrameset.jsp", L"Common/admin.aspx");
}
