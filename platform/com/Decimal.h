// Reads decimal numbers from wide text, whatever the locale and without allocating.
#pragma once

#include <algorithm>
#include <charconv>
#include <string_view>

/// Takes the whole text or nothing: no blanks, no leading plus sign, no words such as "inf". A failure is
/// `invalid_argument` or `result_out_of_range`.
template <class Number>
std::errc ParseDecimal(std::wstring_view text, Number& number) noexcept
{
    char narrow[128];
    if (text.empty() || text.size() > std::size(narrow) ||
        text.find_first_not_of(L"0123456789+-.eE") != std::wstring_view::npos)
        return std::errc::invalid_argument;
    const char* end = std::copy(text.begin(), text.end(), narrow);
    const auto [stop, error] = std::from_chars(narrow, end, number);
    return stop == end ? error : std::errc::invalid_argument;
}
