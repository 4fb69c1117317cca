#include "vklib/Strings.h"

#include "com/Decimal.h"
#include "com/Unicode.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

inline namespace VKLib301 {

namespace {

SWCharString Mapped(std::wstring_view text, wchar_t (*map)(wchar_t))
{
    SWCharString mapped(text);
    std::ranges::transform(mapped, mapped.begin(), map);
    return mapped;
}

template <class... Format>
SWCharString NumberText(const Format&... format)
{
    char digits[2 * std::numeric_limits<double>::max_exponent10];
    const auto [end, error] = std::to_chars(digits, std::end(digits), format...);
    return error == std::errc() ? SWCharString(digits, end) : SWCharString();
}

} // namespace

SAnsiString ToUtf8(std::wstring_view text)
{
    return unicode::Encode(text);
}

SWCharString FromUtf8(std::string_view text)
{
    return unicode::Decode(text);
}

SWCharString Concat(std::initializer_list<std::wstring_view> pieces)
{
    std::size_t length = 0;
    for (const std::wstring_view piece : pieces)
        length += piece.size();
    SWCharString text;
    text.reserve(length);
    for (const std::wstring_view piece : pieces)
        text += piece;
    return text;
}

void AppendSeparated(SWCharString& text, std::wstring_view separator, std::wstring_view piece)
{
    if (!text.empty())
        text += separator;
    text += piece;
}

int compareNoCase(std::wstring_view left, std::wstring_view right) noexcept
{
    return unicode::CompareFolded(left, right);
}

bool EqualsNoCase(std::wstring_view left, std::wstring_view right) noexcept
{
    return unicode::EqualFolded(left, right);
}

std::size_t FindNoCase(std::wstring_view text, std::wstring_view wanted) noexcept
{
    for (std::size_t position = 0; position + wanted.size() <= text.size(); ++position) {
        if (EqualsNoCase(text.substr(position, wanted.size()), wanted))
            return position;
    }
    return std::wstring_view::npos;
}

SWCharString FoldCase(std::wstring_view text)
{
    return Mapped(text, unicode::Fold);
}

SWCharString ToUpper(std::wstring_view text)
{
    return Mapped(text, [](wchar_t character) -> wchar_t {
        if (character >= 0x80)
            return u_toupper(character);
        return character >= L'a' && character <= L'z' ? character - L'a' + L'A' : character;
    });
}

std::wstring_view Trim(std::wstring_view text) noexcept
{
    return unicode::Trim(text);
}

SWCharString ReplaceAll(std::wstring_view text, std::wstring_view wanted, std::wstring_view replacement)
{
    SWCharString replaced;
    while (!wanted.empty()) {
        const std::size_t found = text.find(wanted);
        if (found == std::wstring_view::npos)
            break;
        replaced.append(text.substr(0, found)).append(replacement);
        text.remove_prefix(found + wanted.size());
    }
    replaced += text;
    return replaced;
}

namespace SWCharStringConv {

SWCharString ToString(LONG value)
{
    return NumberText(value);
}

SWCharString ToString(double value, int decimals)
{
    return NumberText(value, std::chars_format::fixed, decimals);
}

SWCharString ToString(const void* address)
{
    return L"0x" + NumberText(reinterpret_cast<std::uintptr_t>(address), 16);
}

template <class Number>
std::optional<Number> FromString(std::wstring_view text) noexcept
{
    Number number{};
    return ParseDecimal(text, number) == std::errc() ? std::optional(number) : std::nullopt;
}

template std::optional<SHORT> FromString(std::wstring_view) noexcept;
template std::optional<LONG> FromString(std::wstring_view) noexcept;
template std::optional<ULONG> FromString(std::wstring_view) noexcept;
template std::optional<double> FromString(std::wstring_view) noexcept;

} // namespace SWCharStringConv

std::wstring_view SStrTok::LeftStr() noexcept
{
    const std::wstring_view token = m_rest.substr(0, m_rest.find(m_separator));
    m_rest.remove_prefix(std::min(m_rest.size(), token.size() + 1));
    return token;
}

} // namespace VKLib301
