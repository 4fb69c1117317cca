// Reads every match of a query that is sorted by one property, however many answers of the repository that takes.
#pragma once

#include "BasicPage/PageContext.h"

/// A query that is continued after the last row read, by the row's sort value and then by its ID.
struct SortedQuery {
    /// Its filter ends in a comparison of the sort property with the marker %1, and an ORDER BY follows:
    /// "… AND PX_NAME > '%1' ORDER BY PX_NAME". In descending order the marker %2 is the comparison's operator, which
    /// is ">" for `start`. Each further answer keeps that filter and adds the continuation and its own ORDER BY.
    std::wstring_view pattern;
    /// Its values are texts or 32-bit integers.
    std::wstring_view sortProperty = WP_PX_NAME_W;
    std::wstring_view start = {};
    bool descending = false;
};

/// Every match once, in the query's order. When the first answer holds them all, that answer itself is returned.
/// A failure ends the handler with the error page.
CComPtr<ISObjectCollection> GetCompleteCollection(const PageContext& page, ISObjectRepository* repository,
                                                  const SortedQuery& query);

/// The system objects of one kind, by name. `properties` is the list to select.
std::vector<CComPtr<ISInfoObject>> GetSystemObjects(const PageContext& page, ISObjectRepository* repository,
                                                    std::wstring_view progId,
                                                    std::wstring_view properties = L"PX_ID, PX_NAME");
