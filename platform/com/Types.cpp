/*
 * Writes a GUID as text by replacing a template's placeholders with each byte's two digits, high
 * half first: 0x3F becomes "3F".
 */
#include "com/Types.h"

std::wstring GuidToString(const GUID& guid)
{
    constexpr std::wstring_view digits = L"0123456789ABCDEF";
    std::wstring text = L"{########-####-####-####-############}";
    std::size_t place = 0;
    for (const BYTE byte : guid.bytes) {
        place = text.find(L'#', place);
        text[place++] = digits[byte / 16];
        text[place++] = digits[byte % 16];
    }
    return text;
}
