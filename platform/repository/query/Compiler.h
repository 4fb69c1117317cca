// Turns a query's tree into SQL over the table `objects o`. No text of the query gets into the SQL: values are bound.
//
// What SQLite would plan badly is worked out here: relation walks become sets of IDs, tests of the kind become sets
// of kinds, and where the filter limits the result to known IDs the statement visits only those.
#pragma once

#include "repository/query/Parser.h"
#include "repository/store/Rights.h"

namespace repository::query {

/// A piece of SQL with the values of its parameters.
struct Sql {
    Sql(std::string sql = {}, std::vector<SqlValue> bound = {}) noexcept
        : text(std::move(sql)), values(std::move(bound))
    {
    }
    Sql(const char* sql) : text(sql) {}

    Sql& operator+=(Sql more);
    friend Sql operator+(Sql left, Sql right) { return std::move(left += std::move(right)); }

    std::string text;
    std::vector<SqlValue> values;
};

/// Filters that must all hold.
using Conditions = std::vector<const Filter*>;

/// The filter itself or, for an AND, its operands at any depth.
Conditions ConditionsOf(const Filter& filter);

/// Whether the objects of a kind of AllKinds() pass a filter; nothing when the filter is not one test of the kind.
std::optional<bool> PassesByKind(const Kind& kind, const Filter& filter);
/// Those of a comparison's values that can be IDs.
Ids IdsOf(const Filter& filter);

/// Compiles for one user, in one transaction. A name or a value that makes no sense is a ComError that says so.
class Compiler {
public:
    Compiler(Transaction& transaction, LONG user) : m_transaction(transaction), m_rights(transaction, user) {}

    /// The FROM and WHERE clauses for the objects of the tables that meet the conditions, and that the user may view.
    Sql Source(std::span<const Table> tables, const Conditions& conditions);
    /// The IDs of those objects, remembered.
    IdsPtr Matches(std::span<const Table> tables, const Conditions& conditions);
    /// What `compute` answers to a question about those objects, in that order where it has one, kept until a commit
    /// may have changed it.
    IdsPtr Remembered(std::wstring question, std::span<const Table> tables, const Conditions& conditions,
                      FunctionRef<Ids()> compute, std::span<const SortKey> order = {},
                      std::optional<Basis> basis = std::nullopt);

    /// The ORDER BY clause for the last Source. It ends with the ID, so that the order is total.
    Sql Order(std::span<const SortKey> keys) const;

    /// The conditions as a test of objects that are already known, such as the rows of a listing.
    struct Sieve {
        /// Sorted. No other object passes; where it is missing, any object may.
        IdsPtr among;
        /// What an object among them must meet besides, over `objects o`.
        Sql test;
    };
    /// A Sieve for the objects of the tables that meet the conditions and that the user may view.
    Sieve SieveOf(std::span<const Table> tables, const Conditions& conditions);

private:
    struct Predicate;

    Predicate Compile(const Filter& filter);
    Predicate Combine(const Conditions& operands, bool all);
    IdsPtr Related(const Filter& filter);
    IdsPtr Below(const Filter& filter);
    /// The kinds of the objects whose content an answer about those objects, in that order, is worked out from besides
    /// the placement; nothing where it reads more, such as relations, owners' names or what the user may view.
    std::optional<KindSet> KindsRead(std::span<const Table> tables, const Conditions& conditions,
                                     std::span<const SortKey> order) const;
    /// Adds to a predicate whose kinds are known that the user may view its objects, unless they may view all.
    void LimitToVisible(Predicate& predicate);
    Sql Visibility();
    /// A search for a part of a name: the folded text, and the one of its trigrams that the fewest names hold.
    struct Search {
        std::int64_t trigram;
        std::string text;
    };
    /// The first search for a part of a name among the conditions.
    std::optional<Search> RarestTrigram(const Conditions& conditions);

    Transaction& m_transaction;
    const Rights m_rights;
    /// Whether the last Source walks the names of a trigram, which come in the order of listings.
    bool m_byTrigram = false;
};

} // namespace repository::query
