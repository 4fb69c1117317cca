#include "BasicPage/RequestText.h"

#include "vklib/QueryString.h"
#include "vklib/Trace.h"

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
