// Runs a query. Any thread may.
#pragma once

#include "repository/store/Page.h"

namespace repository::query {

struct Answer {
    std::shared_ptr<const Page> page;
    /// How many objects match, however few of them are on the page.
    LONG matches = 0;
};

/// What the query gives that user. Throws ComError with a description for one that is malformed.
Answer Search(Store& store, LONG user, std::wstring_view text);

} // namespace repository::query
