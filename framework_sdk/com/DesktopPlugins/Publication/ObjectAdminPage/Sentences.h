// The catalogue's sentences about a recurrence. They read better without some of their parts for some values, and
// mark these with brackets. A part belongs to the last marker before its end. Nothing here keeps state.
#pragma once

#include "vklib/Resources.h"

#include <vector>

/// Fills a sentence with numbers. A part in [] is dropped for a 0, and one in {} for a 1:
/// "Every[ %1 day{s}][ %2 hour{s}]" gives "Every 3 days" or "Every 1 hour". Of nothing but zeros the last one stays.
SWCharString SentenceWithCounts(ULONG message, const std::vector<LONG>& counts);

/// Starts to fill a sentence with the words for the ends of spans, where a word's counterpart at the span's start is
/// `distance` words before it. A part in [] is dropped when the two are the same: "in %1[ through %2]" gives
/// "in March", not "in March through March".
SResString SentenceWithSpans(ULONG message, const std::vector<SWCharString>& words, std::size_t distance);
