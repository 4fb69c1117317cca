#include "repository/query/Listing.h"

#include "vklib/Strings.h"

#include <algorithm>
#include <span>

namespace repository::query {
namespace {

using Op = Filter::Kind;

/// A place in a listing, which runs by sort key and then by ID: after or before every row of the key, or only after
/// or before the rows of the key up to an ID.
struct Place {
    std::string key;
    std::optional<std::int64_t> id;

    /// Whether a row of that key and ID lies before the place, in the listing's order. The rows of the place's own
    /// key whose IDs do not decide it lie before it when `rowsOfKeyBefore`.
    bool HasBefore(std::string_view rowKey, LONG rowId, bool rowsOfKeyBefore) const
    {
        if (rowKey != key)
            return rowKey < key;
        return id ? rowId < *id || (rowId == *id && rowsOfKeyBefore) : rowsOfKeyBefore;
    }
};

/// The tighter of two bounds: the one further along, or on one key the one that leaves out more of its rows.
Place Tighter(const Place& a, const Place& b, bool lower)
{
    if (a.key != b.key)
        return (a.key < b.key) == lower ? b : a;
    if (!a.id || !b.id)
        return {a.key};
    return {a.key, lower ? std::max(*a.id, *b.id) : std::min(*a.id, *b.id)};
}

/// What a filter leaves of one kind: the rows strictly between two places, without some IDs.
struct NameRange {
    const Kind* kind;
    bool empty = false;
    Place after;
    /// No UTF-8 has this byte.
    Place before{"\xFF"};
    Ids excluded;

    bool IsWhole() const noexcept
    {
        return !empty && after.key.empty() && !after.id && before.key == "\xFF" && !before.id && excluded.empty();
    }

    /// Whether a row lies between the two places.
    bool Holds(std::string_view key, LONG id) const
    {
        return !after.HasBefore(key, id, true) && before.HasBefore(key, id, false);
    }

    void Narrow(const NameRange& other)
    {
        empty = empty || other.empty;
        after = Tighter(after, other.after, true);
        before = Tighter(before, other.before, false);
        excluded.insert(excluded.end(), other.excluded.begin(), other.excluded.end());
        SortIds(excluded);
    }
};

const std::wstring* NameIn(const Filter& filter, Op kind)
{
    return filter.kind == kind && filter.property == WP_PX_NAME_W ? std::get_if<std::wstring>(&filter.values.at(0))
                                                                  : nullptr;
}

/// "PX_NAME > 'x' OR (PX_NAME = 'x' AND PX_ID > n)", or the same with "<": the rows beyond the row x, n.
std::optional<NameRange> ContinuedRange(const Kind& kind, const Filter& filter)
{
    if (filter.kind != Op::Or || filter.operands.size() != 2 || filter.operands[1].kind != Op::And ||
        filter.operands[1].operands.size() != 2)
        return std::nullopt;
    const Filter& beyond = filter.operands[0];
    const Filter& same = filter.operands[1].operands[0];
    const Filter& byId = filter.operands[1].operands[1];
    const bool upwards = beyond.kind == Op::Greater;
    const std::wstring* name = NameIn(beyond, upwards ? Op::Greater : Op::Less);
    const std::wstring* sameName = NameIn(same, Op::Equal);
    const auto* id = byId.kind == beyond.kind && byId.property == WP_PX_ID_W
                         ? std::get_if<std::int64_t>(&byId.values.at(0))
                         : nullptr;
    if (!name || !sameName || *name != *sameName || !id)
        return std::nullopt;

    NameRange range{&kind};
    Place bound{repository::SortKey(*name).bytes, *id};
    (upwards ? range.after : range.before) = std::move(bound);
    return range;
}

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
        Place bound{repository::SortKey(*name).bytes, std::nullopt};
        (filter.kind == Op::Greater ? range.after : range.before) = std::move(bound);
        return range;
    }
    if (std::optional<NameRange> continued = ContinuedRange(kind, filter))
        return continued;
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

/// The ranges that are not empty, in the query's order of kinds; by name alone, their rows are merged.
struct Ranges {
    std::vector<NameRange> ofKinds;
    bool merged = false;
};

/// Whether the query is ordered by name, or by kind and name.
std::optional<bool> ByKindAndName(const Query& query)
{
    const std::span<const SortKey> order = OrderOf(query);
    const bool byKind = order.size() == 2 && order[0].property == WP_PX_KIND_W;
    const bool byName = (byKind || order.size() == 1) && order.back().property == WP_PX_NAME_W;
    return byName && query.where ? std::optional(byKind) : std::nullopt;
}

std::optional<Ranges> RangesOf(const Query& query)
{
    const std::optional<bool> byKind = ByKindAndName(query);
    if (!byKind || query.tables != std::vector{Table::SystemObjects})
        return std::nullopt;
    const std::span<const SortKey> order = OrderOf(query);

    Ranges ranges{.merged = !*byKind};
    for (const Kind& kind : AllKinds()) {
        if (kind.table != Table::SystemObjects)
            continue;
        std::optional<NameRange> range = RangeOf(kind, *query.where);
        if (!range)
            return std::nullopt;
        if (!range->empty)
            ranges.ofKinds.push_back(std::move(*range));
    }
    std::ranges::sort(ranges.ofKinds, {}, [](const NameRange& range) { return range.kind->name; });
    if (order[0].descending)
        std::ranges::reverse(ranges.ofKinds);
    return ranges;
}

/// Where the rows that do not lie before a place start in a listing.
std::size_t PlaceIn(Database& data, const Listing& listing, const Place& place, bool rowsOfKeyBefore)
{
    return listing.PlaceOf(data,
                           [&](std::string_view key, LONG id) { return place.HasBefore(key, id, rowsOfKeyBefore); });
}

/// What one range holds: how many rows, and the first of them in the query's direction.
struct Part {
    Ids first;
    LONG matches = 0;
};

Part Collect(Transaction& transaction, const NameRange& range, bool descending, std::size_t pageSize)
{
    const ListingPtr listing = transaction.ListingOf(range.kind->name);
    const std::size_t begin = PlaceIn(transaction.Data(), *listing, range.after, true);
    const std::size_t end = std::max(begin, PlaceIn(transaction.Data(), *listing, range.before, false));

    Ids excluded;
    Statement candidates = transaction.Data().Select(
        "SELECT o.id, o.name_key FROM json_each(?) i CROSS JOIN objects o NOT INDEXED ON o.id = i.value "
        "WHERE o.kind = ? AND o.name_key >= ? AND o.name_key <= ?",
        IdTable(range.excluded), ToUtf8(range.kind->name), Blob{range.after.key}, Blob{range.before.key});
    while (candidates.Step()) {
        if (range.Holds(candidates.Bytes(1), candidates.Long(0)))
            excluded.push_back(candidates.Long(0));
    }
    SortIds(excluded);

    Part part{{}, static_cast<LONG>(end - begin - excluded.size())};
    const std::span<const LONG> ids = listing->IdsInOrder();
    for (std::size_t i = 0; i < end - begin && part.first.size() < pageSize; ++i) {
        const LONG id = ids[descending ? end - 1 - i : begin + i];
        if (!std::ranges::binary_search(excluded, id))
            part.first.push_back(id);
    }
    return part;
}

/// The rows of several kinds merged in the order of listings.
Ids Merged(Database& data, const std::vector<Part>& parts, bool descending)
{
    std::vector<std::pair<std::string, LONG>> rows;
    for (const Part& part : parts) {
        for (const LONG id : part.first)
            rows.emplace_back(NameKeyOf(data, id), id);
    }
    std::ranges::sort(rows, [&](const auto& a, const auto& b) { return descending ? b < a : a < b; });
    Ids ids;
    for (const auto& row : rows)
        ids.push_back(row.second);
    return ids;
}

/// A listing is walked for known IDs only where they are at least this share of its rows, so that a page of them
/// comes after a few of the others; fewer are sorted faster than the listing is walked.
constexpr std::size_t LEAST_SHARE_OF_ROWS = 16;

/// Of the candidates, those that pass the sieve's test, in their order.
Ids Passing(Database& data, const Compiler::Sieve& sieve, const Ids& candidates)
{
    if (candidates.empty())
        return {};
    Sql sql = Sql("SELECT o.id FROM json_each(?) i CROSS JOIN objects o NOT INDEXED ON o.id = i.value WHERE ",
                  {IdTable(candidates)}) +
              sieve.test;
    Ids passed = data.SelectOnce(sql.text, std::move(sql.values)).Column();
    SortIds(passed);
    Ids inOrder;
    for (const LONG id : candidates) {
        if (std::ranges::binary_search(passed, id))
            inOrder.push_back(id);
    }
    return inOrder;
}

} // namespace

std::optional<Hits> FindAlongListing(Transaction& transaction, Compiler& compiler, const Query& query,
                                     const Conditions& conditions, LONG pageSize)
{
    const std::optional<bool> byKind = ByKindAndName(query);
    if (!byKind)
        return std::nullopt;
    // What limits the names and the kinds is the listing's to answer; the rest is tested on its rows.
    Conditions ranges;
    Conditions rest;
    for (const Filter* condition : conditions) {
        if (condition->kind == Op::Like && condition->property == WP_PX_NAME_W)
            return std::nullopt; // the names that hold a trigram are the shorter walk
        (RangeOf(AllKinds().front(), *condition) ? ranges : rest).push_back(condition);
    }
    std::optional<NameRange> range;
    for (const Kind& kind : AllKinds()) {
        if (std::ranges::find(query.tables, kind.table) == query.tables.end())
            continue;
        NameRange ofKind{&kind};
        for (const Filter* condition : ranges)
            ofKind.Narrow(*RangeOf(kind, *condition));
        if (ofKind.empty)
            continue;
        if (range)
            return std::nullopt;
        range = std::move(ofKind);
    }
    if (!range || rest.empty())
        return std::nullopt;
    const Compiler::Sieve sieve = compiler.SieveOf(query.tables, rest);
    const auto size = static_cast<std::size_t>(pageSize);
    if (!sieve.among || sieve.among->size() <= size)
        return std::nullopt;
    const ListingPtr listing = transaction.ListingOf(range->kind->name);
    if (sieve.among->size() * LEAST_SHARE_OF_ROWS < listing->Size())
        return std::nullopt;

    const std::size_t begin = PlaceIn(transaction.Data(), *listing, range->after, true);
    const std::size_t end = std::max(begin, PlaceIn(transaction.Data(), *listing, range->before, false));
    const std::span<const LONG> ids = listing->IdsInOrder();
    const bool descending = query.order.back().descending;
    Hits hits{{}, std::nullopt};
    std::size_t passed = 0;
    std::size_t walked = 0;
    while (hits.page.size() < size && walked < end - begin) {
        // Twice what the page still needs, since some of them may fail the test.
        const std::size_t wanted = std::max<std::size_t>(2 * (size - hits.page.size()), 64);
        Ids candidates;
        for (; walked < end - begin && candidates.size() < wanted; ++walked) {
            const LONG id = ids[descending ? end - 1 - walked : begin + walked];
            if (std::ranges::binary_search(*sieve.among, id) && !std::ranges::binary_search(range->excluded, id))
                candidates.push_back(id);
        }
        const Ids found = Passing(transaction.Data(), sieve, candidates);
        passed += found.size();
        hits.page.insert(hits.page.end(), found.begin(),
                         found.begin() + static_cast<std::ptrdiff_t>(std::min(found.size(), size - hits.page.size())));
    }
    if (walked == end - begin)
        hits.matches = static_cast<LONG>(passed);
    return hits;
}

std::optional<Hits> FindInListings(Transaction& transaction, const Query& query, LONG pageSize)
{
    const std::optional<Ranges> ranges = RangesOf(query);
    if (!ranges)
        return std::nullopt;
    const bool descending = query.order.back().descending;
    const auto size = static_cast<std::size_t>(pageSize);
    std::vector<Part> parts;
    Hits hits{{}, 0};
    for (const NameRange& range : ranges->ofKinds) {
        Part& part = parts.emplace_back(Collect(transaction, range, descending, size));
        *hits.matches += part.matches;
    }
    if (ranges->merged && parts.size() > 1) {
        hits.page = Merged(transaction.Data(), parts, descending);
    } else {
        for (const Part& part : parts)
            hits.page.insert(hits.page.end(), part.first.begin(), part.first.end());
    }
    if (hits.page.size() > size)
        hits.page.resize(size);
    return hits;
}

} // namespace repository::query
