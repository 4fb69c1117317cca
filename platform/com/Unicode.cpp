#include "com/Unicode.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

// ICU's inline UTF-8 macros narrow their operands on purpose.
#pragma GCC diagnostic ignored "-Wconversion"

namespace unicode {

std::string Encode(std::wstring_view text)
{
    std::string encoded;
    encoded.reserve(text.size());
    for (const wchar_t character : text) {
        if (character >= 0 && character < 0x80) {
            encoded.push_back(static_cast<char>(character));
            continue;
        }
        const bool valid = character > 0 && character <= UCHAR_MAX_VALUE && !U_IS_SURROGATE(character);
        char bytes[U8_MAX_LENGTH];
        std::size_t length = 0;
        U8_APPEND_UNSAFE(bytes, length, valid ? character : REPLACEMENT_CHARACTER);
        encoded.append(bytes, length);
    }
    return encoded;
}

std::wstring Decode(std::string_view text)
{
    std::wstring decoded(text.size(), L'\0');
    std::size_t length = 0;
    for (std::size_t next = 0; next < text.size();) {
        UChar32 character = 0;
        U8_NEXT_OR_FFFD(text, next, text.size(), character);
        decoded[length++] = character;
    }
    decoded.resize(length);
    return decoded;
}

wchar_t Fold(wchar_t character) noexcept
{
    if (character >= 0x80)
        return u_foldCase(character, U_FOLD_CASE_DEFAULT);
    return character >= L'A' && character <= L'Z' ? character - L'A' + L'a' : character;
}

int CompareFolded(std::wstring_view left, std::wstring_view right) noexcept
{
    const std::size_t shared = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < shared; ++i) {
        if (left[i] != right[i] && Fold(left[i]) != Fold(right[i]))
            return Fold(left[i]) < Fold(right[i]) ? -1 : 1;
    }
    if (left.size() == right.size())
        return 0;
    return left.size() < right.size() ? -1 : 1;
}

bool EqualFolded(std::wstring_view left, std::wstring_view right) noexcept
{
    return left.size() == right.size() && CompareFolded(left, right) == 0;
}

std::wstring_view Trim(std::wstring_view text) noexcept
{
    constexpr std::wstring_view whiteSpace = L" \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(whiteSpace);
    if (first == std::wstring_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(whiteSpace) - first + 1);
}

} // namespace unicode
