/*
 * Turns a query's text into a page of objects and a count of its matches, for one user. The page
 * is read in the same transaction that finds its IDs. In ID order it is cut from the full list of
 * matching IDs, so the count comes with it; other orders try the listings first and then an SQL
 * query with a limit, which can leave the count open. An open count becomes a function that
 * Matches::Count runs when asked. A query for the count itself takes neither way and gives a page
 * made from the number.
 */
#include "repository/query/Search.h"

#include "com/Boundary.h"
#include "repository/query/Listing.h"

#include <algorithm>

namespace repository::query {
namespace {

constexpr LONG DEFAULT_PAGE_SIZE = 1000;

/// Takes every "PX_ID > n" out of the conditions, and gives the greatest n.
std::int64_t TakeLowerBound(Conditions& conditions)
{
    // With no bound this stays the least value, so FindInIdOrder starts at the front of the list.
    std::int64_t bound = INT64_MIN;
    std::erase_if(conditions, [&](const Filter* condition) {
        const bool isBound = condition->kind == Filter::Kind::Greater && condition->property == WP_PX_ID_W;
        // A bound whose value is not a 64-bit integer stays among the conditions, for the compiler
        // to handle.
        const auto* id = isBound ? std::get_if<std::int64_t>(&condition->values.at(0)) : nullptr;
        if (id)
            bound = std::max(bound, *id);
        return id != nullptr;
    });
    return bound;
}

/// The pages of a query in ID order differ only in their lower bound, so they are all cut from one search.
Hits FindInIdOrder(Compiler& compiler, const Query& query, Conditions conditions, LONG pageSize)
{
    const std::int64_t bound = TakeLowerBound(conditions);
    const IdsPtr ids = compiler.Matches(query.tables, conditions);
    // The IDs must be in ascending order here. With IDs 3, 5, 8, 9 and a bound of 5, the page
    // starts at 8 and there are 2 matches.
    const auto first = std::upper_bound(ids->begin(), ids->end(), bound);
    const auto matches = static_cast<LONG>(ids->end() - first);
    return {Ids(first, first + std::min(matches, pageSize)), matches};
}

LONG Count(Transaction& transaction, Compiler& compiler, const Query& query, const Conditions& conditions)
{
    const auto count = [&] {
        Sql sql = "SELECT count(*)" + compiler.Source(query.tables, conditions);
        return transaction.Data().SelectOnce(sql.text, std::move(sql.values)).Column();
    };
    return compiler.Remembered(L"count", query.tables, conditions, count)->at(0);
}

/// A query that is parsed again where it is counted.
struct Parsed {
    explicit Parsed(std::wstring_view text)
        : query(Parse(text)), conditions(query.where ? ConditionsOf(*query.where) : Conditions())
    {
    }

    // Declared before the conditions because they are initialised from its where part.
    const Query query;
    const Conditions conditions;
};

/// The first page of the matches, in the query's order, and nothing of their count unless there are no more.
Hits FindSorted(Transaction& transaction, Compiler& compiler, const Query& query, const Conditions& conditions,
                LONG pageSize)
{
    if (std::optional<Hits> hits = FindInListings(transaction, query, pageSize))
        return std::move(*hits);
    if (std::optional<Hits> hits = FindAlongListing(transaction, compiler, query, conditions, pageSize))
        return std::move(*hits);

    // The key holds the page size and the order: 50 objects by descending PX_ID give "first 50
    // -PX_ID".
    std::wstring key = L"first " + std::to_wstring(pageSize);
    for (const SortKey& sortKey : query.order)
        key += (sortKey.descending ? L" -" : L" +") + sortKey.property;
    const IdsPtr page = compiler.Remembered(
        key, query.tables, conditions,
        [&] {
            Sql sql = "SELECT o.id" + compiler.Source(query.tables, conditions);
            sql += compiler.Order(query.order) + Sql(" LIMIT ?", {pageSize});
            return transaction.Data().SelectOnce(sql.text, std::move(sql.values)).Column();
        },
        query.order);
    const auto found = static_cast<LONG>(page->size());
    // A page that is not full holds every match: 30 found of 50 wanted means 30 in all. A full
    // page may have been cut short, so its count stays open.
    return {*page, found < pageSize ? std::optional(found) : std::nullopt};
}

} // namespace

LONG Matches::Count()
{
    // Held while counting, so threads that ask meanwhile wait for one result. If the counter
    // throws, nothing is stored and the next call counts again.
    const std::lock_guard lock(m_mutex);
    if (!m_count)
        m_count = m_counter();
    return *m_count;
}

Answer Search(Store& store, LONG user, std::wstring_view text)
{
    const Parsed parsed(text);
    const Query& query = parsed.query;
    const Conditions& conditions = parsed.conditions;
    Transaction transaction(store);
    Compiler compiler(transaction, user);

    if (query.count) {
        if (query.properties.at(0) != WP_PX_ID_W)
            throw ComError(E_INVALIDARG, L"The query cannot be run: only PX_ID can be counted.");
        return {std::make_shared<const Page>(Count(transaction, compiler, query, conditions)),
                std::make_shared<Matches>(1)};
    }

    const LONG pageSize = query.top.value_or(DEFAULT_PAGE_SIZE);
    // No order at all counts as ID order.
    const bool inIdOrder = query.order.empty() || (query.order[0].property == WP_PX_ID_W && !query.order[0].descending);
    const Hits hits = inIdOrder ? FindInIdOrder(compiler, query, conditions, pageSize)
                                : FindSorted(transaction, compiler, query, conditions, pageSize);
    // The text is copied because the view passed in may be gone by the time of the count. The
    // store is held by reference and must outlive the matches.
    auto matches = hits.matches ? std::make_shared<Matches>(*hits.matches)
                                : std::make_shared<Matches>([&store, user, text = std::wstring(text)] {
                                      const Parsed again(text);
                                      Transaction counting(store);
                                      Compiler counter(counting, user);
                                      return Count(counting, counter, again.query, again.conditions);
                                  });
    return {ReadPage(transaction, hits.page, Selection{query.properties}), std::move(matches)};
}

} // namespace repository::query
