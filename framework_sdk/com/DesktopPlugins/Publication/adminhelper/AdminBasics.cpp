#include "adminhelper/AdminBasics.h"

#include "api/Kinds.h"
#include "vklib/Locale.h"

#include <algorithm>

namespace {

constexpr std::wstring_view TRADITIONAL_CHINESE_TAGS[] = {L"zh-tw", L"zh-hk", L"zh-mo", L"zh-my", L"zh-cht"};

} // namespace

void ReportAdminError(IWASErrorLog* log, std::string_view function, std::wstring_view message, SourceLocation where)
{
    ReportPageError(log, function, message, where);
}

bool IsDocumentKind(std::wstring_view progId)
{
    return HasKindRole(progId, KIND_ROLE_DOCUMENT);
}

SWCharString CompleteKindProgID(std::wstring_view kind)
{
    return FindNoCase(kind, PROGID_PREFIX) != std::wstring_view::npos ? SWCharString(kind)
                                                                      : Concat({PROGID_PREFIX, kind});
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
