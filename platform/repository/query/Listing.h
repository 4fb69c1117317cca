// Paging through the directory by name at a cost that follows the page and not the directory.
//
// SQLite counts by visiting every match. The lists of users and groups ask for a count with each page, so they are
// cut from a listing instead: a kind's IDs in name order, which the store keeps and brings up to date, and in which a
// place is found by a binary search over the keys of a few rows.
#pragma once

#include "repository/query/Compiler.h"

namespace repository::query {

struct Hits {
    /// In the query's order.
    Ids page;
    /// Nothing where counting them costs more than the page.
    std::optional<LONG> matches;
};

/// Answers a query of DX_SYSTEMOBJECTS that is ordered by name, or by kind and name, and whose filter leaves of each
/// kind a range of names that match some LIKE patterns, without some IDs. Nothing for any other query.
std::optional<Hits> FindInListings(Transaction& transaction, const Query& query, LONG pageSize);

/// Answers a query of one kind that is ordered by name, and whose filter limits it to many known IDs, such as those
/// below a folder, by walking the kind's listing and testing its rows until the page is full: SQLite would read and
/// sort all of those objects for any page. Nothing for any other query, or where the IDs are too few to be worth it.
std::optional<Hits> FindAlongListing(Transaction& transaction, Compiler& compiler, const Query& query,
                                     const Conditions& conditions, LONG pageSize);

} // namespace repository::query
