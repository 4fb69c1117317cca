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
    std::int64_t bound = INT64_MIN;
    std::erase_if(conditions, [&](const Filter* condition) {
        const bool isBound = condition->kind == Filter::Kind::Greater && condition->property == WP_PX_ID_W;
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

Hits FindSorted(Transaction& transaction, Compiler& compiler, const Query& query, const Conditions& conditions,
                LONG pageSize)
{
    if (std::optional<Hits> hits = FindInListings(transaction, query, pageSize))
        return std::move(*hits);

    std::wstring key = L"first " + std::to_wstring(pageSize);
    for (const SortKey& sortKey : query.order)
        key += (sortKey.descending ? L" -" : L" +") + sortKey.property;
    const IdsPtr page = compiler.Remembered(key, query.tables, conditions, [&] {
        Sql sql = "SELECT o.id" + compiler.Source(query.tables, conditions) + Compiler::Order(query.order) +
                  Sql(" LIMIT ?", {pageSize});
        return transaction.Data().SelectOnce(sql.text, std::move(sql.values)).Column();
    });
    const auto found = static_cast<LONG>(page->size());
    return {*page, found < pageSize ? found : Count(transaction, compiler, query, conditions)};
}

} // namespace

Answer Search(Store& store, LONG user, std::wstring_view text)
{
    const Query query = Parse(text);
    const Conditions conditions = query.where ? ConditionsOf(*query.where) : Conditions();
    Transaction transaction(store);
    Compiler compiler(transaction, user);

    if (query.count) {
        if (query.properties.at(0) != WP_PX_ID_W)
            throw ComError(E_INVALIDARG, L"The query cannot be run: only PX_ID can be counted.");
        return {std::make_shared<const Page>(Count(transaction, compiler, query, conditions)), 1};
    }

    const LONG pageSize = query.top.value_or(DEFAULT_PAGE_SIZE);
    const bool inIdOrder = query.order.empty() || (query.order[0].property == WP_PX_ID_W && !query.order[0].descending);
    const Hits hits = inIdOrder ? FindInIdOrder(compiler, query, conditions, pageSize)
                                : FindSorted(transaction, compiler, query, conditions, pageSize);
    return {std::make_shared<const Page>(transaction, hits.page, Selection{query.properties}), hits.matches};
}

} // namespace repository::query
