/*
 * Fills numbered markers from left to right; inserted text goes straight to the result, so a "%1"
 * inside it is not replaced.
 */
#include "vklib/Markers.h"

#include <algorithm>

inline namespace VKLib301 {

SWCharString FillMarkers(std::wstring_view pattern, MarkerFiller fill, std::size_t expected)
{
    SWCharString text;
    text.reserve(std::max(pattern.size(), expected));
    for (std::size_t start = pattern.find(L'%'); start != std::wstring_view::npos; start = pattern.find(L'%')) {
        text += pattern.substr(0, start);
        pattern.remove_prefix(start);
        const std::wstring_view marker = pattern.substr(0, pattern.find_first_not_of(L"0123456789", 1));
        pattern.remove_prefix(marker.size());

        const auto number = SWCharStringConv::FromString<ULONG>(marker.substr(1));
        // A bare "%" has no digit at marker[1], so the number is tested first. It stays as
        // written, as does a number too large for ULONG.
        text += number && marker[1] != L'0' ? fill(*number).value_or(marker) : marker;
    }
    text += pattern;
    return text;
}

} // namespace VKLib301
