/*
 * Opens a SQLite store, gives it the SQL functions that queries and triggers call, and runs
 * statements whose failures become exceptions through Check. A Statement binds its values when it
 * is made, is stepped row by row, and at its end is either finalized or rewound for the next use.
 * Text is compared through sort keys, the folded text, a zero byte and then the text itself;
 * matching and trigrams use the part before the zero. Connections are opened without SQLite's own
 * mutex, so one must not be used by two threads at once.
 */
#include "repository/store/Database.h"

#include "com/Boundary.h"
#include "repository/store/NameWalk.h"
#include "vklib/Strings.h"

#include <sqlite3.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <charconv>

namespace repository {
namespace {

// SQLite hands a bound pointer out again when the type names match, so Bind and InIds have to use
// the same one.
constexpr char IDS_POINTER_TYPE[] = "repository::Ids";
constexpr int LONGEST_WAIT_FOR_A_WRITER_MS = 60'000;

// Row and done count as success, so the result of a step can be passed too. The codes compared are
// primary ones; with extended result codes switched on, these comparisons would miss.
void Check(sqlite3* connection, int code)
{
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE)
        return;
    // Comes before the message is fetched, since converting that takes memory as well.
    if (code == SQLITE_NOMEM)
        throw std::bad_alloc();
    const std::wstring reason = FromUtf8(sqlite3_errmsg(connection));
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
        ThrowDamagedStore(reason);
    throw ComError(E_FAIL, Concat({L"The store failed: ", reason, L"."}));
}

bool OnReadOnlyMount(const std::filesystem::path& file)
{
    struct statvfs mount {};
    // A failed statvfs counts as a mount that can be written.
    return statvfs(file.c_str(), &mount) == 0 && (mount.f_flag & ST_RDONLY) != 0;
}

/// The URI of a file that nobody changes while it is open.
std::string ImmutableFile(const std::filesystem::path& file)
{
    std::string uri = "file:";
    for (const char c : std::filesystem::absolute(file).string()) {
        // These three have a meaning of their own in a URI. The path /data/a?b becomes
        // file:/data/a%3fb?immutable=1.
        if (c == '%' || c == '?' || c == '#')
            uri += c == '%' ? "%25" : c == '?' ? "%3f" : "%23";
        else
            uri += c;
    }
    return uri + "?immutable=1";
}

// Text and blobs are bound without a copy and ID sets as bare pointers, so the values have to stay
// in place while they are bound. Statement keeps them for that reason. An SqlValue that holds none
// of these is bound as NULL.
int Bind(sqlite3_stmt* statement, int index, const SqlValue& value) noexcept
{
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return sqlite3_bind_int64(statement, index, *integer);
    if (const auto* number = std::get_if<double>(&value))
        return sqlite3_bind_double(statement, index, *number);
    if (const auto* text = std::get_if<std::string>(&value))
        return sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
    if (const auto* blob = std::get_if<Blob>(&value))
        return sqlite3_bind_blob64(statement, index, blob->bytes.data(), blob->bytes.size(), SQLITE_STATIC);
    if (const auto* ids = std::get_if<IdsPtr>(&value))
        return sqlite3_bind_pointer(statement, index, const_cast<Ids*>(ids->get()), IDS_POINTER_TYPE, nullptr);
    return sqlite3_bind_null(statement, index);
}

// Has the signature of sqlite3_finalize, so either can be a Statement's deleter. The result of the
// reset is ignored because it repeats the error of the last step. Clearing the bindings drops the
// pointers into values that are about to go.
int Rewind(sqlite3_stmt* statement)
{
    sqlite3_reset(statement);
    return sqlite3_clear_bindings(statement);
}

std::string_view BytesOf(sqlite3_value* value) noexcept
{
    const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
    return {bytes, bytes ? static_cast<std::size_t>(sqlite3_value_bytes(value)) : 0};
}

void InIds(sqlite3_context* context, int /*count*/, sqlite3_value** arguments)
{
    const auto* ids = static_cast<const Ids*>(sqlite3_value_pointer(arguments[0], IDS_POINTER_TYPE));
    // The binary search needs ascending IDs, as SortIds leaves them. A missing pointer matches
    // nothing.
    sqlite3_result_int(context, ids && std::ranges::binary_search(*ids, sqlite3_value_int(arguments[1])));
}

/// Matches the element that the pattern starts with against a character; the element's length, or 0 for no match.
std::size_t MatchElement(std::string_view pattern, std::string_view character) noexcept
{
    // One byte of the pattern; the caller takes the whole character off the text. The pattern must
    // not be empty.
    if (pattern.front() == '_')
        return 1;
    // The search starts at 2, so a bracket right after the opening one belongs to the set: "[]]"
    // matches "]". Without a closing bracket the "[" stands for itself.
    const std::size_t close = pattern.front() == '[' ? pattern.find(']', 2) : std::string_view::npos;
    // The set is a plain list of characters: "[a-c]" matches a, the hyphen and c, but not b.
    if (close != std::string_view::npos)
        return pattern.substr(1, close - 1).find(character) != std::string_view::npos ? close + 1 : 0;
    return pattern.starts_with(character) ? character.size() : 0;
}

std::string_view FirstCharacter(std::string_view utf8) noexcept
{
    // Starts at 1, so even a stray continuation byte moves the caller forward.
    std::size_t length = 1;
    while (length < utf8.size() && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80)
        ++length;
    return utf8.substr(0, length);
}

/// Both are folded UTF-8. Only the last "%" is ever tried again, so no pattern takes exponential time.
bool MatchesFolded(std::string_view text, std::string_view pattern) noexcept
{
    // A character's bytes never start inside another's, so finding the bytes finds the characters.
    if (const std::optional<std::string_view> held = HeldText(pattern))
        return text.find(*held) != std::string_view::npos;
    // On a mismatch the last "%" swallows one more character and matching restarts behind it. For
    // "aab" and "%ab", the first a matches, the second fails against b, so the "%" takes the first
    // a and "ab" then matches.
    std::optional<std::string_view> afterWildcard;
    std::string_view unconsumed;
    while (!text.empty()) {
        const std::string_view character = FirstCharacter(text);
        if (pattern.starts_with('%')) {
            pattern.remove_prefix(1);
            afterWildcard = pattern;
            unconsumed = text;
        } else if (const std::size_t length = pattern.empty() ? 0 : MatchElement(pattern, character); length > 0) {
            pattern.remove_prefix(length);
            text.remove_prefix(character.size());
        } else if (afterWildcard) {
            unconsumed.remove_prefix(FirstCharacter(unconsumed).size());
            text = unconsumed;
            pattern = *afterWildcard;
        } else {
            return false;
        }
    }
    // The text is used up, so the rest of the pattern may hold nothing but "%", which matches no
    // characters as well.
    return pattern.find_first_not_of('%') == std::string_view::npos;
}

/// The pattern is folded already.
void LikeKey(sqlite3_context* context, int /*count*/, sqlite3_value** arguments)
{
    // Sort keys are stored as blobs, so a number or NULL gives no match.
    const bool isText = sqlite3_value_type(arguments[0]) == SQLITE_BLOB;
    sqlite3_result_int(context, isText && KeyMatches(BytesOf(arguments[0]), BytesOf(arguments[1])));
}

void TrigramsOf(sqlite3_context* context, int /*count*/, sqlite3_value** arguments)
{
    std::string list = "[";
    try {
        const std::string_view key = BytesOf(arguments[0]);
        // The list is text such as [12,34], or [] for a key of fewer than three characters. An
        // exception must not pass through SQLite's C code, so running out of memory is reported as
        // an SQL error.
        for (const std::int64_t trigram : Trigrams(key.substr(0, key.find('\0')))) {
            list += list.size() == 1 ? "" : ",";
            list += std::to_string(trigram);
        }
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
        return;
    }
    list += ']';
    // SQLITE_TRANSIENT makes SQLite copy the text, which goes away on return.
    sqlite3_result_text64(context, list.data(), list.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

} // namespace

std::vector<std::int64_t> Trigrams(std::string_view folded)
{
    const std::wstring characters = FromUtf8(folded);
    std::vector<std::int64_t> trigrams;
    // The highest code point, 0x10FFFF, fits in 21 bits, and three of them take 63, so a trigram
    // is not negative. "abcd" gives two, for "abc" and "bcd"; fewer than three characters give
    // none.
    constexpr int BITS_PER_CHARACTER = 21;
    for (std::size_t i = 2; i < characters.size(); ++i) {
        std::int64_t trigram = 0;
        for (std::size_t j = i - 2; j <= i; ++j)
            trigram = trigram << BITS_PER_CHARACTER | static_cast<std::int64_t>(characters[j]);
        trigrams.push_back(trigram);
    }
    return trigrams;
}

void SortIds(Ids& ids)
{
    // Catches the empty set too, which minmax below must not be given.
    if (std::ranges::is_sorted(ids)) {
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        return;
    }
    // What a walk reaches mostly lies close together, often each ID several times: marking them sorts in one pass.
    const auto [lowest, highest] = std::ranges::minmax(ids);
    // Counted in 64 bits, since the distance between two LONGs may not fit in one.
    const std::int64_t span = std::int64_t{highest} - lowest + 1;
    // Marking costs at most four bits an ID. For 7, 5, 7, 9 the span is 5, not above 16, so they
    // are marked; for 1000, 1, 2 it is 1000, above 12, so they are sorted.
    if (span > 4 * std::ssize(ids)) {
        std::ranges::sort(ids);
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        return;
    }
    std::vector<bool> present(static_cast<std::size_t>(span));
    for (const LONG id : ids)
        present[static_cast<std::size_t>(id - lowest)] = true;
    ids.clear();
    for (std::size_t offset = 0; offset < present.size(); ++offset) {
        if (present[offset])
            ids.push_back(static_cast<LONG>(lowest + static_cast<std::int64_t>(offset)));
    }
}

std::string IdTable(std::span<const LONG> ids)
{
    std::string text = "[";
    for (const LONG id : ids) {
        // The comma is in front of the digits and the first ID leaves it out, so 3 and 5 give
        // [3,5]. A 32-bit ID needs 12 of the 16 places at most.
        char digits[16] = {','};
        char* const end = std::to_chars(digits + 1, std::end(digits), id).ptr;
        text.append(text.size() == 1 ? digits + 1 : digits, end);
    }
    return text += ']';
}

std::optional<IdRange> CloseRange(std::span<const LONG> ids) noexcept
{
    if (ids.empty() || !std::ranges::is_sorted(ids) || std::ranges::adjacent_find(ids) != ids.end())
        return std::nullopt;
    // For 4, 5, 6 there are 3 keys and the range is exact. For 4, 6, 8 there are 5, within twice
    // the count, so the range is given as one with gaps. For 4, 9 there are 6, above 4, and no
    // range is given.
    const std::int64_t keys = std::int64_t{ids.back()} - ids.front() + 1;
    if (keys > 2 * std::ssize(ids))
        return std::nullopt;
    return IdRange{ids.front(), ids.back(), keys == std::ssize(ids)};
}

// Keys order by the folded text first, and the text itself settles ties. The zero byte puts "ab"
// before "abc", and KeyMatches and TrigramsOf cut the key there.
Blob SortKey(std::wstring_view text)
{
    return {ToUtf8(FoldCase(text)) + '\0' + ToUtf8(text)};
}

bool MatchesPattern(std::wstring_view text, std::wstring_view pattern)
{
    return MatchesFolded(ToUtf8(FoldCase(text)), FoldedPattern(pattern));
}

std::optional<std::string_view> HeldText(std::string_view foldedPattern) noexcept
{
    // The length is checked because a lone "%" would count as both the first and the last
    // character. "%abc%" holds "abc", "%%" holds the empty text, and "%a_c%" holds none. The
    // result is a view into the pattern.
    if (foldedPattern.size() < 2 || !foldedPattern.starts_with('%') || !foldedPattern.ends_with('%'))
        return std::nullopt;
    const std::string_view held = foldedPattern.substr(1, foldedPattern.size() - 2);
    if (held.find_first_of("%_[") != std::string_view::npos)
        return std::nullopt;
    return held;
}

std::string FoldedPattern(std::wstring_view pattern)
{
    return ToUtf8(FoldCase(pattern));
}

/// A sort key starts with the folded text.
bool KeyMatches(std::string_view sortKey, std::string_view foldedPattern) noexcept
{
    return MatchesFolded(sortKey.substr(0, sortKey.find('\0')), foldedPattern);
}

void ThrowDamagedStore(std::wstring_view reason)
{
    throw ComError(E_FAIL, Concat({L"The store is damaged: ", reason, L"."}));
}

// A kept statement still belongs to the Database, so it is rewound at the end instead of
// finalized. It is in m_statement before the values are bound, so a failed binding releases it
// too.
Statement::Statement(sqlite3_stmt* statement, bool kept, std::vector<SqlValue> values)
    : m_values(std::move(values)), m_statement(statement, kept ? Rewind : sqlite3_finalize)
{
    int index = 0;
    for (const SqlValue& value : m_values)
        Check(sqlite3_db_handle(statement), Bind(statement, ++index, value));
}

bool Statement::Step()
{
    const int code = sqlite3_step(m_statement.get());
    if (code != SQLITE_ROW)
        Check(sqlite3_db_handle(m_statement.get()), code);
    return code == SQLITE_ROW;
}

LONG Statement::Long(int column) const noexcept
{
    return sqlite3_column_int(m_statement.get(), column);
}

std::int64_t Statement::Integer(int column) const noexcept
{
    return sqlite3_column_int64(m_statement.get(), column);
}

std::string_view Statement::Bytes(int column) const
{
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement.get(), column));
    // A null blob may be an empty value or a failed allocation, and the error code tells which.
    if (!bytes && sqlite3_errcode(sqlite3_db_handle(m_statement.get())) == SQLITE_NOMEM)
        throw std::bad_alloc();
    return {bytes, static_cast<std::size_t>(sqlite3_column_bytes(m_statement.get(), column))};
}

// Uses up the remaining rows. The IDs come in the query's order with duplicates kept, so they need
// SortIds before in_ids can search them.
Ids Statement::Column()
{
    Ids ids;
    while (Step())
        ids.push_back(Long(0));
    return ids;
}

// sqlite3_close_v2 accepts statements that are not finalized yet and closes once the last of them
// is.
Database::Database(const std::filesystem::path& file, bool readOnly) : m_connection(nullptr, sqlite3_close_v2)
{
    // SQLite counts the memory that it takes under one lock for all connections, which the readers would take turns
    // at. It can only be told before the first connection is opened.
    [[maybe_unused]] static const int uncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3* connection = nullptr;
    const int access = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    int code = sqlite3_open_v2(file.c_str(), &connection, access | SQLITE_OPEN_NOMUTEX, nullptr);
    // A reader needs the shared memory of the log beside the store, which it cannot make where it may not write.
    // When nobody has the store open, there is none, and the file holds all of it.
    if (const int read = readOnly && code == SQLITE_OK
                             ? sqlite3_exec(connection, "SELECT 1 FROM sqlite_schema", nullptr, nullptr, nullptr)
                             : SQLITE_OK;
        (read == SQLITE_CANTOPEN || read == SQLITE_READONLY) &&
        (OnReadOnlyMount(file) || !std::filesystem::exists(file.string() + "-shm"))) {
        // The failed attempt leaves a handle that has to be closed before the pointer is used
        // again. The second open reads without locks or a check for changes, hence the conditions
        // above.
        sqlite3_close_v2(connection);
        connection = nullptr;
        code = sqlite3_open_v2(ImmutableFile(file).c_str(), &connection,
                               SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    }
    // SQLite usually gives a handle even when opening fails. It is owned first, so the exception
    // from Check does not leak it, and the message can be read from it.
    m_connection.reset(connection);
    Check(connection, code);
    Check(connection, sqlite3_busy_timeout(connection, LONGEST_WAIT_FOR_A_WRITER_MS));

    // SQLITE_DIRECTONLY keeps these two functions out of triggers and views.
    constexpr int traits = SQLITE_UTF8 | SQLITE_DIRECTONLY;
    Check(connection, sqlite3_create_function(connection, "in_ids", 2, traits, nullptr, InIds, nullptr, nullptr));
    Check(connection, sqlite3_create_function(connection, "like_key", 2, traits, nullptr, LikeKey, nullptr, nullptr));
    // Called by the triggers that keep the table of trigrams, so the schema may use it.
    Check(connection, sqlite3_create_function(connection, "trigrams_of", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                              TrigramsOf, nullptr, nullptr));
    Check(connection, AddNameWalk(connection));
}

Statement Database::SelectOnce(std::string_view sql, std::vector<SqlValue> values)
{
    return {Prepare(sql), false, std::move(values)};
}

void Database::ExecuteScript(const std::string& sql)
{
    Check(m_connection.get(), sqlite3_exec(m_connection.get(), sql.c_str(), nullptr, nullptr, nullptr));
}

void Database::RollBack() noexcept
{
    // In autocommit mode no transaction is open, and ROLLBACK would be an error.
    if (sqlite3_get_autocommit(m_connection.get()))
        return;
    // Every reader ends so, and SQL run once is parsed each time; the statement is kept like the others.
    try {
        Execute("ROLLBACK");
    } catch (...) {
        // Reached when the kept statement could not be prepared or run. The result is dropped, as
        // nothing may leave this function.
        sqlite3_exec(m_connection.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

// The caller owns the statement: SelectOnce gives it to a Statement, Kept to the map.
sqlite3_stmt* Database::Prepare(std::string_view sql)
{
    sqlite3_stmt* statement = nullptr;
    Check(m_connection.get(),
          sqlite3_prepare_v2(m_connection.get(), sql.data(), static_cast<int>(sql.size()), &statement, nullptr));
    return statement;
}

// One SQL text has one statement, so a Statement on it has to end before the same text is used
// again; two at once would share bindings and position.
sqlite3_stmt* Database::Kept(std::string_view sql)
{
    auto found = m_kept.find(sql);
    if (found == m_kept.end()) {
        // Owned before it enters the map, so a failed insertion finalizes it.
        decltype(m_kept)::mapped_type statement(Prepare(sql), sqlite3_finalize);
        found = m_kept.emplace(sql, std::move(statement)).first;
    }
    return found->second.get();
}

} // namespace repository
