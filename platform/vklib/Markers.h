// The markers %1, %2 and so on in messages, templates and trace formats.
#pragma once

#include "vklib/FunctionRef.h"
#include "vklib/Strings.h"

inline namespace VKLib301 {

/// Gives the text for a marker's number, or nothing to leave the marker as it is.
using MarkerFiller = FunctionRef<std::optional<std::wstring_view>(std::size_t number)>;

/// Replaces the markers in one pass. A marker is "%" and all the digits that follow it, of which the first is not 0.
/// `expected` is the length that the text will mostly have, so that it is made once.
SWCharString FillMarkers(std::wstring_view pattern, MarkerFiller fill, std::size_t expected = 0);

} // namespace VKLib301
