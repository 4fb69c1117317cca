#include "BasicPage/RequestText.h"

#include "vklib/QueryString.h"
#include "vklib/Trace.h"

namespace {

constexpr std::pair<LONG, ExplicitCodeSet> CODE_SETS[] = {
    {-1, ExplicitCodeSet::None},
    {932, ExplicitCodeSet::ShiftJis},
    {1252, ExplicitCodeSet::Windows1252},
    {65001, ExplicitCodeSet::Utf8},
};

} // namespace

std::vector<LONG> ReadIDs(std::wstring_view list, wchar_t separator, const char* condition)
{
    std::vector<LONG> ids;
    SStrTok pieces(list, separator);
    for (std::wstring_view piece = pieces.LeftStr(); !piece.empty(); piece = pieces.LeftStr()) {
        if (const std::optional<LONG> id = SWCharStringConv::FromString(piece))
            ids.push_back(*id);
        else if (condition)
            SVerify(false, condition);
    }
    return ids;
}

std::optional<std::vector<LONG>> ReadIDList(std::wstring_view list, wchar_t separator)
{
    std::vector<LONG> ids;
    if (list.empty())
        return ids;
    if (list.ends_with(separator))
        return std::nullopt;
    for (SStrTok pieces(list, separator); !pieces.AtEnd();) {
        const std::optional<LONG> id = SWCharStringConv::FromString(pieces.LeftStr());
        if (!id || *id < 0)
            return std::nullopt;
        ids.push_back(*id);
    }
    return ids;
}

SWCharString QueryValue(std::wstring_view text)
{
    SWCharString value(text);
    SInfoQueryString::ValidateAStringValue(value);
    return value;
}

SWCharString LikeValue(std::wstring_view text)
{
    return QueryValue(SQueryString::WrapWildCardCharsFromString(text));
}

SWCharString FormatQueryTimeStamp(DATE date, const STimeZone& zone)
{
    return sicDATEToSDateTime(date, zone).Format(L"yyyy-MM-dd HH:mm:ss.SSS", STimeZone::TZ_UTC);
}

ExplicitCodeSet GetClientCodeSet(IWASRequest* request)
{
    const auto client = InterfaceOf<IWASClientData>(request);
    if (!client)
        return ExplicitCodeSet::None;
    LONG codePage = -1;
    SVERIFY(SUCCEEDED(client->GetCodePage(&codePage)));
    for (const auto& [page, codeSet] : CODE_SETS) {
        if (page == codePage)
            return codeSet;
    }
    SAssertFailed("false", L"Unknown codepage!");
    return ExplicitCodeSet::None;
}

SWCharString URLEncodeBytewise(std::wstring_view text, ExplicitCodeSet codeSet, bool blankAsPlus)
{
    return CNameValuePairs::URLStrEncodeBytewise(text, codeSet, blankAsPlus);
}
