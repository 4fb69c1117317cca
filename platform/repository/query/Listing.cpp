#include "repository/query/Listing.h"

#include "vklib/Strings.h"

#include <algorithm>
#include <span>

namespace repository::query {
namespace {

using Op = Filter::Kind;

/// What a filter leaves of one kind: the names strictly between two sort keys, without some IDs.
struct NameRange {
    const Kind* kind;
    bool empty = false;
    std::string after;
    /// No UTF-8 has this byte.
    std::string before = "\xFF";
    Ids excluded;

    bool IsWhole() const noexcept { return !empty && after.empty() && before == "\xFF" && excluded.empty(); }

    void Narrow(const NameRange& other)
    {
        empty = empty || other.empty;
        after = std::max(after, other.after);
        before = std::min(before, other.before);
        excluded.insert(excluded.end(), other.excluded.begin(), other.excluded.end());
        SortIds(excluded);
    }
};

/// Nothing when the filter leaves something else than such a range.
std::optional<NameRange> RangeOf(const Kind& kind, const Filter& filter)
{
    NameRange range{&kind};
    if (const std::optional<bool> passes = PassesByKind(kind, filter)) {
        range.empty = !*passes;
        return range;
    }
    if (filter.property == WP_PX_NAME_W && (filter.kind == Op::Greater || filter.kind == Op::Less)) {
        const auto* name = std::get_if<std::wstring>(&filter.values.at(0));
        if (!name)
            return std::nullopt;
        (filter.kind == Op::Greater ? range.after : range.before) = repository::SortKey(*name).bytes;
        return range;
    }
    if (filter.kind == Op::Not) {
        const Filter& operand = filter.operands.at(0);
        if (operand.kind != Op::In || operand.property != WP_PX_ID_W)
            return std::nullopt;
        range.excluded = IdsOf(operand);
        return range;
    }
    if (filter.kind != Op::And && filter.kind != Op::Or)
        return std::nullopt;

    range.empty = filter.kind == Op::Or;
    for (const Filter& operand : filter.operands) {
        std::optional<NameRange> part = RangeOf(kind, operand);
        if (!part)
            return std::nullopt;
        if (filter.kind == Op::And)
            range.Narrow(*part);
        else if (range.empty || part->IsWhole())
            range = std::move(*part);
        else if (!part->empty && !range.IsWhole())
            return std::nullopt;
    }
    return range;
}

/// The sort keys without a last one by ID in the way of the key before it, which a listing implies.
std::span<const SortKey> OrderOf(const Query& query)
{
    std::span<const SortKey> order = query.order;
    if (order.size() > 1 && order.back().property == WP_PX_ID_W &&
        order.back().descending == order[order.size() - 2].descending)
        order = order.first(order.size() - 1);
    return order;
}

/// The ranges that are not empty, in the query's order of kinds.
std::optional<std::vector<NameRange>> RangesOf(const Query& query)
{
    const std::span<const SortKey> order = OrderOf(query);
    const bool byKind = order.size() == 2 && order[0].property == WP_PX_KIND_W;
    const bool byName = (byKind || order.size() == 1) && order.back().property == WP_PX_NAME_W;
    if (!byName || !query.where || query.tables != std::vector{Table::SystemObjects})
        return std::nullopt;

    std::vector<NameRange> ranges;
    for (const Kind& kind : AllKinds()) {
        if (kind.table != Table::SystemObjects)
            continue;
        std::optional<NameRange> range = RangeOf(kind, *query.where);
        if (!range || (!range->empty && !byKind && !ranges.empty()))
            return std::nullopt;
        if (!range->empty)
            ranges.push_back(std::move(*range));
    }
    std::ranges::sort(ranges, {}, [](const NameRange& range) { return range.kind->name; });
    if (order[0].descending)
        std::ranges::reverse(ranges);
    return ranges;
}

void Collect(Transaction& transaction, const NameRange& range, bool descending, std::size_t pageSize, Hits& hits)
{
    Database& database = transaction.Data();
    const std::string kind = ToUtf8(range.kind->name);
    const IdsPtr listing = transaction.Remembered(Basis::Directory, Concat({L"listing ", range.kind->name}), [&] {
        return database.Select("SELECT id FROM objects WHERE kind = ? ORDER BY name_key, id", kind).Column();
    });
    const auto keyOf = [&](LONG id) {
        Statement row = database.Select("SELECT name_key FROM objects WHERE id = ?", id);
        return std::string(row.Step() ? row.Bytes(0) : "");
    };
    const auto first = std::ranges::upper_bound(*listing, range.after, {}, keyOf);
    const std::span<const LONG> ids(first, std::ranges::lower_bound(first, listing->end(), range.before, {}, keyOf));

    const Ids excluded =
        database
            .Select("SELECT o.id FROM json_each(?) i CROSS JOIN objects o NOT INDEXED ON o.id = i.value "
                    "WHERE o.kind = ? AND o.name_key > ? AND o.name_key < ?",
                    IdTable(range.excluded), kind, Blob{range.after}, Blob{range.before})
            .Column();
    hits.matches += static_cast<LONG>(ids.size() - excluded.size());
    for (std::size_t i = 0; i < ids.size() && hits.page.size() < pageSize; ++i) {
        const LONG id = ids[descending ? ids.size() - 1 - i : i];
        if (!std::ranges::binary_search(excluded, id))
            hits.page.push_back(id);
    }
}

} // namespace

std::optional<Hits> FindInListings(Transaction& transaction, const Query& query, LONG pageSize)
{
    const std::optional<std::vector<NameRange>> ranges = RangesOf(query);
    if (!ranges)
        return std::nullopt;
    Hits hits;
    for (const NameRange& range : *ranges)
        Collect(transaction, range, query.order.back().descending, static_cast<std::size_t>(pageSize), hits);
    return hits;
}

} // namespace repository::query
