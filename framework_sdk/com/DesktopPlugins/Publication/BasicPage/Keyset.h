// What the builders of a paged query take and give. A list is paged by the sort keys of its rows, never by an offset.
#pragma once

#include "vklib/Containers.h"
#include "vklib/Strings.h"

#include <optional>
#include <span>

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

/// A property by which a list is sorted, and whether the list runs down by it. A list sorted by such keys is sorted by
/// its IDs last, in the way of its last key, so that every row has a place of its own and every page can go on exactly
/// after its last row or before its first.
struct OrderKey {
    std::wstring_view name;
    bool descending = false;
};

/// The place of a row in such a list: its values of the sort keys, in their order, and its ID. A link of an older page
/// may lack the ID; then the rows that share the values count as beyond the place, so that a page may show a row
/// again but never leaves one out.
struct RowPlace {
    std::vector<SWCharString> values;
    std::optional<LONG> id;
};

/// The end of a query that reads a page of such a list.
struct Continuation {
    /// Empty, or a condition that begins with " AND ".
    SWCharString where;
    /// Begins with " ORDER BY ".
    SWCharString orderBy;
    /// Whether the query runs against the list's order, so that the rows come last first.
    bool reversed = false;
};

/// For the rows after `place`, or before it when `backwards`; for all rows, in the list's order, without a place.
/// `place` holds a value for each key; the values are taken as texts and made fit for the query here.
Continuation ContinueList(std::span<const OrderKey> keys, const std::optional<RowPlace>& place, bool backwards);

/// A row's ID as a link carries it; nothing for a text that is no number.
std::optional<LONG> PlaceID(const std::optional<SWCharString>& text);

// The direction words.
inline constexpr std::wstring_view DIRECTION_PREVIOUS = L"prev";
inline constexpr std::wstring_view DIRECTION_NEXT = L"next";
