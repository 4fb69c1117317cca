// Paging through the directory by name at a cost that follows the page and not the directory.
//
// SQLite counts by visiting every match, and no index finds a part of a name. The lists of users and groups ask for a
// count with each page, and the searches for a principal for any part of a name, so they are cut from a listing
// instead: a kind's rows in name order, or those of them whose names match a pattern, which the store keeps and brings
// up to date.
#pragma once

#include "repository/query/Compiler.h"

namespace repository::query {

struct Hits {
    /// In the query's order.
    Ids page;
    LONG matches = 0;
};

/// Answers a query of DX_SYSTEMOBJECTS that is ordered by name, or by kind and name, and whose filter leaves of each
/// kind a range of names that match some LIKE patterns, without some IDs. Nothing for any other query.
std::optional<Hits> FindInListings(Transaction& transaction, const Query& query, LONG pageSize);

} // namespace repository::query
