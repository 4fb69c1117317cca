// The catalogue's sentences about a recurrence. They read better without some of their parts for some values, and
// mark these with brackets. A part belongs to the last marker before its end. Nothing here keeps state.
//
// A sentence whose brackets do not pair, or whose part has no marker before its end, or belongs to a marker that is
// not one of the values, is malformed. That is asserted with the sentence's text, and the sentence is filled with all
// of its parts, so that a faulty catalogue never takes a page down.
#pragma once

#include "vklib/Resources.h"

#include <vector>

/// Fills a sentence with numbers. A part in [] is dropped for a 0, and one in {} for a 1:
/// "Every[ %1 day{s}][ %2 hour{s}]" gives "Every 3 days" or "Every 1 hour". Of nothing but zeros the last one stays.
SWCharString SentenceWithCounts(std::wstring_view sentence, const std::vector<LONG>& counts);
SWCharString SentenceWithCounts(ULONG message, const std::vector<LONG>& counts);

/// Starts to fill a sentence with the words for the ends of spans, where a word's counterpart at the span's start is
/// `distance` words before it. A part in [] is dropped when the two are the same: "in %1[ through %2]" gives
/// "in March", not "in March through March". Inserts after the words may follow; no part can belong to them.
SResString SentenceWithSpans(std::wstring_view sentence, const std::vector<SWCharString>& words, std::size_t distance);
SResString SentenceWithSpans(ULONG message, const std::vector<SWCharString>& words, std::size_t distance);
