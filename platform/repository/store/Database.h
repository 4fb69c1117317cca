// SQLite behind owning types. One thread at a time may use a database. Every failure is a ComError with a
// description, or std::bad_alloc.
#pragma once

#include "com/Types.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace repository {

/// Object IDs. Unless something else is said they ascend, and each stands once.
using Ids = std::vector<LONG>;
using IdsPtr = std::shared_ptr<const Ids>;

/// Puts IDs in that order.
void SortIds(Ids& ids);
/// The argument of json_each(), which makes a table of the IDs: `key` is the index and `value` the ID.
std::string IdTable(std::span<const LONG> ids);

/// IDs that ascend and lie so close together that one pass over the keys from the first to the last costs less than a
/// seek for each. The pass also meets the keys between them that were not asked for, at most as many as were, unless
/// there are none.
struct IdRange {
    LONG first;
    LONG last;
    /// Whether every key from the first to the last was asked for, so that a pass needs no test of which were.
    bool gapless;
};

/// Nothing for IDs that are better sought one by one.
std::optional<IdRange> CloseRange(std::span<const LONG> ids) noexcept;

struct Blob {
    std::string bytes;
};

/// A text as it is compared and sorted: by its case folding, then exactly. like_key(key, pattern) matches it.
Blob SortKey(std::wstring_view text);
/// LIKE, without regard to case: "%" is any text, "_" any character, and "[" "]" enclose characters to choose from.
bool MatchesPattern(std::wstring_view text, std::wstring_view pattern);
/// A pattern as like_key(key, pattern) takes it.
std::string FoldedPattern(std::wstring_view pattern);
/// What like_key answers for a sort key.
bool KeyMatches(std::string_view sortKey, std::string_view foldedPattern) noexcept;
/// The text that a folded pattern "%text%" without other wildcards asks for, as a search for part of a name is: the
/// keys that match it are those whose folded text holds it.
std::optional<std::string_view> HeldText(std::string_view foldedPattern) noexcept;

/// The trigrams of a folded text, each three characters that follow each other as one number, in the order of the
/// text. A text that holds another holds all its trigrams, so a name that holds a text is among the names
/// that hold any one of them. trigrams_of(key) gives those of a sort key's folded text as a JSON array.
std::vector<std::int64_t> Trigrams(std::string_view folded);

/// The value of a parameter. IDs are bound as the first argument of in_ids(ids, id).
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string, Blob, IdsPtr>;

/// One run of a prepared statement.
class Statement {
public:
    Statement(sqlite3_stmt* statement, bool kept, std::vector<SqlValue> values);

    /// False after the last row.
    bool Step();

    // The columns of the current row, from 0.
    LONG Long(int column) const noexcept;
    std::int64_t Integer(int column) const noexcept;
    /// A text's or a blob's bytes, valid until the next step.
    std::string_view Bytes(int column) const;

    /// The first column of all remaining rows, in their order.
    Ids Column();

private:
    std::vector<SqlValue> m_values;
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> m_statement;
};

class Database {
public:
    /// Opens a file that exists. A reader that cannot make the shared memory of the store's log, on a read-only file
    /// system or in a folder where it may not write, reads the file as it is when nobody else has it open.
    explicit Database(const std::filesystem::path& file, bool readOnly = false);

    /// For SQL that comes again: it is prepared once, and must not run twice at the same time.
    template <class... Values>
    Statement Select(std::string_view sql, Values... values)
    {
        std::vector<SqlValue> bound;
        bound.reserve(sizeof...(values));
        (bound.emplace_back(std::move(values)), ...);
        return {Kept(sql), true, std::move(bound)};
    }

    template <class... Values>
    void Execute(std::string_view sql, Values... values)
    {
        Select(sql, std::move(values)...).Step();
    }

    /// For SQL that was made for one query.
    Statement SelectOnce(std::string_view sql, std::vector<SqlValue> values);
    void ExecuteScript(const std::string& sql);
    /// Ends the transaction, if one is open, without its changes.
    void RollBack() noexcept;

private:
    sqlite3_stmt* Prepare(std::string_view sql);
    sqlite3_stmt* Kept(std::string_view sql);

    std::unique_ptr<sqlite3, int (*)(sqlite3*)> m_connection;
    std::map<std::string, std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>, std::less<>> m_kept;
};

[[noreturn]] void ThrowDamagedStore(std::wstring_view reason);

} // namespace repository
