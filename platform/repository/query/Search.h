// Runs a query. Any thread may.
#pragma once

#include "repository/store/Page.h"

#include <functional>
#include <mutex>

namespace repository::query {

/// How many objects a query matches. Where counting them costs more than the page, they are counted when first asked
/// for, in a view of the store of its own. Threads may share one.
class Matches {
public:
    explicit Matches(LONG known) : m_count(known) {}
    explicit Matches(std::function<LONG()> count) : m_counter(std::move(count)) {}

    LONG Count();

private:
    std::mutex m_mutex;
    std::optional<LONG> m_count;
    std::function<LONG()> m_counter;
};

struct Answer {
    std::shared_ptr<const Page> page;
    /// However few of them are on the page.
    std::shared_ptr<Matches> matches;
};

/// What the query gives that user. Throws ComError with a description for one that is malformed.
Answer Search(Store& store, LONG user, std::wstring_view text);

} // namespace repository::query
