#include "vklib/QueryString.h"

inline namespace VKLib301 {

bool SInfoQueryString::ValidateAStringValue(SWCharString& value)
{
    value = ReplaceAll(value, L"'", L"''");
    return std::erase(value, L'\0') == 0;
}

SWCharString SQueryString::WrapWildCardCharsFromString(std::wstring_view value)
{
    SWCharString wrapped;
    for (const wchar_t character : value) {
        if (character == L'%' || character == L'_' || character == L'[')
            wrapped += {L'[', character, L']'};
        else
            wrapped += character;
    }
    return wrapped;
}

} // namespace VKLib301
