// The grammar of the query language: text in, a small tree out. What the names mean is the compiler's business.
//
//     query      SELECT [TOP number] columns FROM table {, table} [WHERE filter] [ORDER BY key {, key}]
//     columns    * | COUNT(property) | property {, property}
//     key        property [ASC | DESC]
//     filter     term {OR term}
//     term       factor {AND factor}
//     factor     NOT factor | (filter) | relation('filter', 'filter')
//                | property (= | != | <> | < | <= | > | >=) value
//                | property [NOT] IN ([value {, value}]) | property [NOT] LIKE 'text'
//     relation   PARENTS | CHILDREN | ANCESTORS | DESCENDENTS
//     value      number | 'text'
//
// Keywords and names may be in any letter case. Texts stand in single or double quotes, and hold their own quote
// doubled. Any thread may parse.
#pragma once

#include "com/Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace repository::query {

/// How deep parentheses, NOT and relation functions may nest, all counted together.
inline constexpr int MAX_DEPTH = 40;

/// A whole number, or a text without its quotes.
using Value = std::variant<std::int64_t, std::wstring>;

enum class Table { InfoObjects, SystemObjects, AppObjects };

/// One node of a filter. Property names are in capitals; a name with dots is a path into nested bags.
struct Filter {
    enum class Kind {
        // `property` against the one entry of `values`, which for Like is the pattern as it was written.
        Equal,
        NotEqual,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
        Like,
        // `property` against any number of `values`.
        In,
        // One of `operands` for Not, which also stands for NOT IN and NOT LIKE; two or more for And and Or.
        Not,
        And,
        Or,
        // Two `operands`: the filter that names the relation, and the filter of the objects to start from.
        Parents,
        Children,
        Ancestors,
        Descendents,
    };

    Kind kind = Kind::Equal;
    std::wstring property;
    std::vector<Value> values;
    std::vector<Filter> operands;

    friend bool operator==(const Filter&, const Filter&) = default;
};

struct SortKey {
    std::wstring property;
    bool descending = false;
};

struct Query {
    std::optional<LONG> top;
    /// SELECT COUNT(…): `properties` holds the one that is counted.
    bool count = false;
    /// Empty for SELECT *.
    std::vector<std::wstring> properties;
    std::vector<Table> tables;
    std::optional<Filter> where;
    std::vector<SortKey> order;
};

/// Throws ComError with a description that says what was expected, and at which character.
Query Parse(std::wstring_view text);

} // namespace repository::query
