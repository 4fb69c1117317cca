#include "repository/store/NameWalk.h"

#include "repository/store/Database.h"

#include <sqlite3.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

namespace repository {
namespace {

enum Column { NAME_KEY, OBJECT, TRIGRAM, TEXT };

constexpr char SCHEMA[] = "CREATE TABLE x(name_key BLOB, object INTEGER, trigram HIDDEN, text HIDDEN)";

/// From a place on, in either direction. No sort key starts with the byte 0xFF, which UTF-8 never holds, so it
/// stands after all of them for a walk that starts at the end.
constexpr const char* FROM_PLACE[] = {
    "SELECT name_key, object FROM name_trigrams WHERE trigram = ?1 AND (name_key, object) >= (?2, ?3) "
    "ORDER BY name_key, object",
    "SELECT name_key, object FROM name_trigrams WHERE trigram = ?1 AND (name_key, object) <= (?2, ?3) "
    "ORDER BY name_key DESC, object DESC",
};
constexpr std::string_view BEFORE_ALL_KEYS;
constexpr std::string_view AFTER_ALL_KEYS = "\xFF";

/// A seek costs several steps. Where the next name that may match lies this close, the walk steps to it.
constexpr int STEPS_BEFORE_A_SEEK = 4;

std::string_view FoldedText(std::string_view sortKey) noexcept
{
    return sortKey.substr(0, sortKey.find('\0'));
}

/// The names of one trigram, and the one that the walk stands at.
class Names {
public:
    Names(std::int64_t trigram, std::string text) noexcept : m_trigram(trigram), m_text(std::move(text)) {}

    /// The three characters, folded.
    std::string_view Text() const noexcept { return m_text; }
    bool Started() const noexcept { return m_statement != nullptr; }
    bool AtEnd() const noexcept { return m_atEnd; }
    std::string_view Key() const noexcept
    {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement.get(), 0));
        return {bytes, bytes ? static_cast<std::size_t>(sqlite3_column_bytes(m_statement.get(), 0)) : 0};
    }
    std::int64_t Object() const noexcept { return sqlite3_column_int64(m_statement.get(), 1); }

    /// Whether the row it stands at comes before the place, in the walk's direction.
    bool Before(std::string_view key, std::int64_t object, bool backward) const noexcept
    {
        const int order = Key().compare(key);
        const bool less = order < 0 || (order == 0 && Object() < object);
        const bool equal = order == 0 && Object() == object;
        return backward ? !less && !equal : less;
    }

    /// Goes to the first row at the place or after it.
    int Seek(sqlite3* connection, std::string_view key, std::int64_t object, bool backward)
    {
        if (!m_statement) {
            sqlite3_stmt* statement = nullptr;
            if (const int code = sqlite3_prepare_v2(connection, FROM_PLACE[backward], -1, &statement, nullptr))
                return code;
            m_statement.reset(statement);
        }
        sqlite3_reset(m_statement.get());
        // The place may be a row of another statement, which moves on before this one does. A blob at no address
        // would be bound as NULL.
        int code = sqlite3_bind_int64(m_statement.get(), 1, m_trigram);
        code = code ? code
                    : sqlite3_bind_blob64(m_statement.get(), 2, key.empty() ? "" : key.data(), key.size(),
                                          SQLITE_TRANSIENT);
        code = code ? code : sqlite3_bind_int64(m_statement.get(), 3, object);
        return code ? code : Step();
    }

    int Step()
    {
        const int code = sqlite3_step(m_statement.get());
        m_atEnd = code != SQLITE_ROW;
        return code == SQLITE_ROW || code == SQLITE_DONE ? SQLITE_OK : code;
    }

private:
    std::int64_t m_trigram;
    std::string m_text;
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> m_statement{nullptr, sqlite3_finalize};
    bool m_atEnd = true;
};

struct Cursor : sqlite3_vtab_cursor {
    explicit Cursor(sqlite3* db) noexcept : sqlite3_vtab_cursor{}, connection(db) {}

    /// Moves the first names on to the next name that holds the text.
    int Settle()
    {
        Names& first = names.front();
        while (!first.AtEnd() && !done) {
            const std::string_view name = FoldedText(first.Key());
            if (name.find(text) != std::string_view::npos)
                return SQLITE_OK;
            const auto lacked = std::ranges::find_if(
                names, [&](const Names& other) { return name.find(other.Text()) == std::string_view::npos; });
            if (lacked == names.end()) {
                if (const int code = first.Step())
                    return code;
                continue;
            }
            // Names that lack the other trigram cannot match, up to the next one that holds it.
            if (!lacked->Started() || lacked->Before(first.Key(), first.Object(), backward)) {
                if (const int code = lacked->Seek(connection, first.Key(), first.Object(), backward))
                    return code;
            }
            if (lacked->AtEnd()) {
                done = true;
                return SQLITE_OK;
            }
            if (const int code = Overtake(*lacked))
                return code;
        }
        return SQLITE_OK;
    }

    /// Moves the first names on to the row that the other names stand at, or past it.
    int Overtake(const Names& other)
    {
        Names& first = names.front();
        for (int step = 0; step < STEPS_BEFORE_A_SEEK; ++step) {
            if (const int code = first.Step())
                return code;
            if (first.AtEnd() || !first.Before(other.Key(), other.Object(), backward))
                return SQLITE_OK;
        }
        return first.Seek(connection, other.Key(), other.Object(), backward);
    }

    sqlite3* connection;
    bool backward = false;
    /// Whether no further name can hold the text.
    bool done = false;
    /// The folded text.
    std::string text;
    /// Those of the walked trigram first, then those of each of the text's other trigrams, in the text's order.
    std::vector<Names> names;
};

/// The characters of a folded text, each a view of its bytes.
std::vector<std::string_view> Characters(std::string_view text)
{
    std::vector<std::string_view> characters;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = start + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        characters.push_back(text.substr(start, end - start));
        start = end;
    }
    return characters;
}

struct Table : sqlite3_vtab {
    explicit Table(sqlite3* db) noexcept : sqlite3_vtab{}, connection(db) {}

    sqlite3* connection;
};

int Failed(sqlite3_vtab* table, const char* reason) noexcept
{
    sqlite3_free(table->zErrMsg);
    table->zErrMsg = sqlite3_mprintf("%s", reason);
    return SQLITE_ERROR;
}

int Connect(sqlite3* connection, void* /*aux*/, int /*count*/, const char* const* /*arguments*/, sqlite3_vtab** table,
            char** /*error*/)
{
    if (const int code = sqlite3_declare_vtab(connection, SCHEMA))
        return code;
    sqlite3_vtab_config(connection, SQLITE_VTAB_DIRECTONLY);
    try {
        *table = new Table(connection);
    } catch (const std::bad_alloc&) {
        return SQLITE_NOMEM;
    }
    return SQLITE_OK;
}

int Disconnect(sqlite3_vtab* table)
{
    sqlite3_free(table->zErrMsg);
    delete static_cast<Table*>(table);
    return SQLITE_OK;
}

/// Both arguments must be given. The walk gives the order of name_key and object in either direction.
int BestIndex(sqlite3_vtab* /*table*/, sqlite3_index_info* info)
{
    int given[2] = {-1, -1};
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& constraint = info->aConstraint[i];
        if (constraint.iColumn < TRIGRAM || constraint.op != SQLITE_INDEX_CONSTRAINT_EQ)
            continue;
        if (!constraint.usable)
            return SQLITE_CONSTRAINT;
        given[constraint.iColumn - TRIGRAM] = i;
    }
    if (given[0] < 0 || given[1] < 0)
        return SQLITE_CONSTRAINT;
    for (int argument = 0; argument < 2; ++argument) {
        info->aConstraintUsage[given[argument]].argvIndex = argument + 1;
        info->aConstraintUsage[given[argument]].omit = 1;
    }
    // The query may name the object twice, since it ends every order with the ID.
    const std::span order(info->aOrderBy, static_cast<std::size_t>(info->nOrderBy));
    const bool walked =
        !order.empty() && order.front().iColumn == NAME_KEY && std::ranges::all_of(order, [&](const auto& term) {
            return (term.iColumn == NAME_KEY || term.iColumn == OBJECT) && term.desc == order.front().desc;
        });
    if (walked) {
        info->orderByConsumed = 1;
        info->idxNum = order.front().desc;
    }
    info->estimatedCost = 1000;
    return SQLITE_OK;
}

int Open(sqlite3_vtab* table, sqlite3_vtab_cursor** cursor)
{
    try {
        *cursor = new Cursor(static_cast<Table*>(table)->connection);
    } catch (const std::bad_alloc&) {
        return SQLITE_NOMEM;
    }
    return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* cursor)
{
    delete static_cast<Cursor*>(cursor);
    return SQLITE_OK;
}

int Filter(sqlite3_vtab_cursor* base, int backward, const char* /*index*/, int /*count*/, sqlite3_value** arguments)
{
    auto& cursor = *static_cast<Cursor*>(base);
    try {
        const std::int64_t walked = sqlite3_value_int64(arguments[0]);
        const auto* bytes = static_cast<const char*>(sqlite3_value_blob(arguments[1]));
        cursor.text.assign(bytes ? bytes : "", bytes ? static_cast<std::size_t>(sqlite3_value_bytes(arguments[1])) : 0);
        cursor.backward = backward != 0;
        cursor.done = false;
        cursor.names.clear();
        const std::vector<std::int64_t> trigrams = Trigrams(cursor.text);
        if (std::ranges::find(trigrams, walked) == trigrams.end())
            return Failed(cursor.pVtab, "names_holding() walks one of the text's trigrams");
        const std::vector<std::string_view> characters = Characters(cursor.text);
        cursor.names.emplace_back(walked, std::string());
        for (std::size_t i = 0; i < trigrams.size(); ++i) {
            const bool again = std::find(trigrams.begin(), trigrams.begin() + static_cast<std::ptrdiff_t>(i),
                                         trigrams[i]) != trigrams.begin() + static_cast<std::ptrdiff_t>(i);
            if (trigrams[i] == walked || again)
                continue;
            const std::string_view three(characters[i].data(),
                                         characters[i + 2].data() + characters[i + 2].size() - characters[i].data());
            cursor.names.emplace_back(trigrams[i], std::string(three));
        }
        const std::string_view start = cursor.backward ? AFTER_ALL_KEYS : BEFORE_ALL_KEYS;
        if (const int code = cursor.names.front().Seek(cursor.connection, start,
                                                       cursor.backward ? INT64_MAX : INT64_MIN, cursor.backward))
            return code;
        return cursor.Settle();
    } catch (const std::bad_alloc&) {
        return SQLITE_NOMEM;
    } catch (const std::exception&) {
        return Failed(cursor.pVtab, "names_holding() takes a folded text");
    }
}

int Next(sqlite3_vtab_cursor* base)
{
    auto& cursor = *static_cast<Cursor*>(base);
    if (const int code = cursor.names.front().Step())
        return code;
    return cursor.Settle();
}

int Eof(sqlite3_vtab_cursor* base)
{
    const auto& cursor = *static_cast<Cursor*>(base);
    return cursor.done || cursor.names.empty() || cursor.names.front().AtEnd();
}

int ColumnOf(sqlite3_vtab_cursor* base, sqlite3_context* context, int column)
{
    const Names& walked = static_cast<Cursor*>(base)->names.front();
    if (column == NAME_KEY) {
        const std::string_view key = walked.Key();
        sqlite3_result_blob64(context, key.data(), key.size(), SQLITE_TRANSIENT);
    } else if (column == OBJECT) {
        sqlite3_result_int64(context, walked.Object());
    } else {
        sqlite3_result_null(context);
    }
    return SQLITE_OK;
}

int RowId(sqlite3_vtab_cursor* base, sqlite3_int64* id)
{
    *id = static_cast<Cursor*>(base)->names.front().Object();
    return SQLITE_OK;
}

/// Eponymous: it needs no CREATE VIRTUAL TABLE, and a statement names it as a function.
constexpr sqlite3_module MODULE = {0,     nullptr, Connect, BestIndex, Disconnect, nullptr, Open,
                                   Close, Filter,  Next,    Eof,       ColumnOf,   RowId};

} // namespace

int AddNameWalk(sqlite3* connection)
{
    return sqlite3_create_module_v2(connection, "names_holding", &MODULE, nullptr, nullptr);
}

} // namespace repository
