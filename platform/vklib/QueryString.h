// Makes a text match itself, and nothing else, in a repository query. The two steps may be taken in either order.
#pragma once

#include "vklib/Strings.h"

inline namespace VKLib301 {

namespace SInfoQueryString {

/// Makes the text fit to stand between single quotes, by doubling its own. False when it had to drop a NUL.
bool ValidateAStringValue(SWCharString& value);

} // namespace SInfoQueryString

namespace SQueryString {

/// Puts each of LIKE's special characters, "%", "_" and "[", between square brackets.
SWCharString WrapWildCardCharsFromString(std::wstring_view value);

} // namespace SQueryString

} // namespace VKLib301
