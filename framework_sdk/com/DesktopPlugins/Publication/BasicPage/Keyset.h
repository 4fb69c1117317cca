// What the builders of a paged query take and give. A list is paged by the sort keys of its rows, never by an offset.
#pragma once

#include "vklib/Containers.h"
#include "vklib/Strings.h"

/// A property by which a list is sorted, and its value in one row. An empty value is not given.
struct KeyValue {
    std::wstring_view name;
    SWCharString value;
};

/// A sort key with the two ways to say where a page lies.
struct PageKey {
    std::wstring_view name;
    /// In the first row to show.
    SWCharString start;
    /// In the row after which the page begins, or for the direction word "prev" before which it ends.
    SWCharString end;
};

struct KeysetClause {
    /// Empty, or a condition that begins with " AND ".
    SWCharString where;
    /// Empty or "DESC": the order in which the query must run.
    SWCharString sortOrder;
    /// Whether that is against the order of the list, so that the rows come last first.
    bool reversed = false;
};

/// The keys of the pages in one window of a page index. Each list has two entries for a page: that of its first row
/// and that of its last. `sortKeys` is empty for a list that is sorted by its labels or its IDs.
struct PageIndex {
    PXArray<SWCharString> labels;
    PXArray<SWCharString> ids;
    PXArray<SWCharString> sortKeys;
};

// The direction words.
inline constexpr std::wstring_view DIRECTION_PREVIOUS = L"prev";
inline constexpr std::wstring_view DIRECTION_NEXT = L"next";
