// The library's texts and the operations on them. Text is wide inside the process and UTF-8 at its edges.
//
// The namespace carries the library's version and is inline, so callers need not spell it.
#pragma once

#include "com/Types.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline namespace VKLib301 {

using SWCharString = std::wstring;
using SAnsiString = std::string;

/// Malformed input becomes U+FFFD.
SAnsiString ToUtf8(std::wstring_view text);
SWCharString FromUtf8(std::string_view text);

/// Joins the pieces with nothing in between.
SWCharString Concat(std::initializer_list<std::wstring_view> pieces);
/// Appends `piece`, after `separator` unless `text` is empty.
void AppendSeparated(SWCharString& text, std::wstring_view separator, std::wstring_view piece);

/// Negative, 0 or positive; letters are compared by their Unicode case folding.
int compareNoCase(std::wstring_view left, std::wstring_view right) noexcept;
bool EqualsNoCase(std::wstring_view left, std::wstring_view right) noexcept;
/// The position of the first occurrence without regard to case, or npos.
std::size_t FindNoCase(std::wstring_view text, std::wstring_view wanted) noexcept;
/// Texts that are equal without regard to case fold to the same text.
SWCharString FoldCase(std::wstring_view text);
SWCharString ToUpper(std::wstring_view text);

std::wstring_view Trim(std::wstring_view text) noexcept;
/// Replaces every occurrence in one pass.
SWCharString ReplaceAll(std::wstring_view text, std::wstring_view wanted, std::wstring_view replacement);

/// Numbers and addresses as plain text, whatever the locale.
namespace SWCharStringConv {

SWCharString ToString(LONG value);
SWCharString ToString(double value, int decimals);
SWCharString ToString(const void* address);

/// Reads the whole text as a decimal SHORT, LONG, ULONG or double. Nothing for an empty text, blanks, a plus sign,
/// trailing characters or a value out of range.
template <class Number = LONG>
std::optional<Number> FromString(std::wstring_view text) noexcept;

} // namespace SWCharStringConv

/// Splits a text at a separator. It refers to the text, which must outlive it.
class SStrTok {
public:
    SStrTok(std::wstring_view text, wchar_t separator) noexcept : m_rest(text), m_separator(separator) {}

    bool AtEnd() const noexcept { return m_rest.empty(); }
    /// Takes the next token. It is empty between two separators in a row, and at the end.
    std::wstring_view LeftStr() noexcept;

private:
    std::wstring_view m_rest;
    wchar_t m_separator;
};

} // namespace VKLib301
