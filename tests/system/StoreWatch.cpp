/*
 * Copies the store's tables into temporary ones, later compares the two sets, and writes the
 * copies back. The constructor makes the copies as saved_ tables, which live on the connection in
 * m_store. Undo first asks SQLite whether another connection has committed, then has Lines print
 * the rows that differ in either direction, and last refills the tables. Tables drives these
 * steps, so a table that is missing from it is neither compared nor restored.
 */
#include "system/StoreWatch.h"

#include "repository/store/Codec.h"
#include "repository/store/Relations.h"
#include "vklib/DateTime.h"

#include <algorithm>
#include <cmath>

using namespace repository;

namespace {

struct Table {
    std::string name;
    /// The SQL for a row's text.
    std::string row;
};

// An SQL expression that gives the ID, or 'new' for one that saved_objects lacks. It needs the
// constructor's temporary table.
std::string Id(const std::string& column)
{
    return "iif(" + column + " IN (SELECT id FROM saved_objects), " + column + ", 'new')";
}

const std::vector<Table>& Tables()
{
    static const std::vector<Table> tables = [] {
        std::vector<Table> all{
            {"objects", "format('%s %s in %d of %d %d %s', " + Id("id") + ", kind, parent, owner, instance, name)"},
            {"grants", "format('%d %d %d', object, access, principal)"},
            {"properties", Id("object")}};
        for (const LinkTable* links : AllLinkTables())
            all.push_back(
                {std::string(links->name), "format('%s %s %s', " + Id("parent") + ", " + Id("child") + ", value)"});
        return all;
    }();
    return tables;
}

/// A schedule without an end of its own lasts for ten years from now.
bool IsFromTheClock(DATE date)
{
    const DATE today =
        SDateTime::FromParts(SDate::Today(), 0, 0, 0, STimeZone::TZ_Local).value().ToDATE(STimeZone::TZ_Local);
    // DATE counts days and today is local midnight, so the present moment lies 0 to 1 above it,
    // and two days leave room for a run across midnight. Ten years are 3652 or 3653 days, against
    // 3652.5 here.
    return std::abs(date - today) < 2 || std::abs(date - today - 10 * 365.25) < 4;
}

void AddValues(const std::wstring& path, const Property& property, std::multiset<std::wstring>& lines)
{
    if (property.bag) {
        for (const Property& inner : property.bag->Properties())
            AddValues(path + L'.' + inner.name, inner, lines);
        return;
    }
    const bool isNow = property.value.vt == VT_DATE && IsFromTheClock(property.value.dblVal);
    lines.insert(Concat({path, L" (", std::to_wstring(property.flags), L") = ",
                         isNow ? L"now" : AsText(property.value).value_or(L"?")}));
}

/// The lines of the rows that the tables with the prefix `in` hold and those with the prefix `notIn` do not.
std::multiset<std::wstring> Lines(Transaction& transaction, const std::string& in, const std::string& notIn)
{
    std::multiset<std::wstring> lines;
    for (const auto& [name, row] : Tables()) {
        const bool encoded = name == "properties";
        // EXCEPT compares whole rows, so a changed row turns up in both directions, once as it was
        // and once as it is.
        Statement rows =
            transaction.Data().Select("SELECT " + row + (encoded ? ", data" : "") + " FROM (SELECT * FROM " + in +
                                      name + " EXCEPT SELECT * FROM " + notIn + name + ")");
        while (rows.Step()) {
            const std::wstring line = FromUtf8(name + ' ' + std::string(rows.Bytes(0)));
            if (encoded) {
                const Property property = Decode(rows.Bytes(1), transaction.Key());
                AddValues(line + L' ' + property.name, property, lines);
            } else {
                lines.insert(line);
            }
        }
    }
    return lines;
}

LONG Version(Transaction& transaction)
{
    // SQLite changes this number when another connection commits, but not for this connection's
    // own commits, so the restoring in Undo does not count as a change.
    return transaction.Data().Select("PRAGMA data_version").Column().at(0);
}

} // namespace

StoreWatch::StoreWatch(const std::filesystem::path& dataFolder) : m_store(dataFolder)
{
    Transaction transaction(m_store, Transaction::Mode::Write);
    for (const Table& table : Tables())
        transaction.Data().ExecuteScript("CREATE TEMP TABLE saved_" + table.name + " AS SELECT * FROM " + table.name);
    m_version = Version(transaction);
    transaction.Commit(DirectoryChange::Whole());
}

StoreChanges StoreWatch::Undo()
{
    Transaction transaction(m_store, Transaction::Mode::Write);
    if (const LONG version = Version(transaction); std::exchange(m_version, version) == version)
        return {};

    StoreChanges changes;
    // A bag with one changed value yields lines for its unchanged values on both sides too, and
    // these cancel out here. set_difference needs sorted input, which a multiset gives; a line
    // held three times here and twice there remains once.
    const auto add = [&](const wchar_t* sign, const auto& lines, const auto& others) {
        std::vector<std::wstring> own;
        std::ranges::set_difference(lines, others, std::back_inserter(own));
        for (const std::wstring& line : own)
            changes.insert(sign + line);
    };
    // Both have to be read before the loop below makes the tables equal again.
    const auto came = Lines(transaction, "", "saved_");
    const auto went = Lines(transaction, "saved_", "");
    add(L"+", came, went);
    add(L"-", went, came);

    for (const Table& table : Tables()) {
        transaction.Data().Execute("DELETE FROM " + table.name);
        transaction.Data().Execute("INSERT INTO " + table.name + " SELECT * FROM saved_" + table.name);
    }
    transaction.Commit(DirectoryChange::Whole());
    return changes;
}
