#include "repository/query/Compiler.h"

#include "com/Boundary.h"
#include "repository/store/Codec.h"
#include "vklib/Strings.h"

#include <algorithm>
#include <utility>

namespace repository::query {
namespace {

using Op = Filter::Kind;

constexpr wchar_t PX_ANCESTOR[] = L"PX_ANCESTOR";
constexpr Table ALL_TABLES[] = {Table::InfoObjects, Table::SystemObjects, Table::AppObjects};
constexpr Table DIRECTORY[] = {Table::SystemObjects};
/// SQLite limits the depth of an expression, and a chain is as deep as it is long.
constexpr std::size_t LONGEST_CHAIN = 64;
/// As many kinds as a folder's listing of folders names.
constexpr std::size_t FEW_KINDS = 3;
/// How far the names of a trigram are counted to tell the rarest of a text's trigrams. Past it, the one further on in
/// the text is taken, which is mostly the more telling.
constexpr LONG MOST_COUNTED_NAMES = 256;

struct Column {
    std::wstring_view property;
    const char* sql;
    enum { Integer, Moment, Text } type;
};

constexpr Column COLUMNS[] = {
    {WP_PX_ID_W, "o.id", Column::Integer},
    {WP_PX_PARENTID_W, "o.parent", Column::Integer},
    {WP_PX_PARENT_FOLDER_W, "o.parent", Column::Integer},
    {WP_PX_OWNERID_W, "o.owner", Column::Integer},
    {WP_PX_INSTANCE_W, "o.instance", Column::Integer},
    {WP_PX_UPDATE_TS_W, "o.updated", Column::Moment},
    {WP_PX_NAME_W, "o.name_key", Column::Text},
    {WP_PX_OWNER_W, "ifnull((SELECT name_key FROM objects WHERE id = o.owner), x'00')", Column::Text},
};

struct Comparison {
    Op op;
    const char* sql;
    /// Whether it holds when the left side is less, equal and greater.
    bool holds[3];
};

constexpr Comparison COMPARISONS[] = {
    {Op::Equal, " = ?", {false, true, false}},   {Op::NotEqual, " <> ?", {true, false, true}},
    {Op::Less, " < ?", {true, false, false}},    {Op::LessOrEqual, " <= ?", {true, true, false}},
    {Op::Greater, " > ?", {false, false, true}}, {Op::GreaterOrEqual, " >= ?", {false, true, true}},
    {Op::In, nullptr, {false, true, false}},
};

[[noreturn]] void Refuse(std::wstring_view property, std::wstring_view reason)
{
    throw ComError(E_INVALIDARG, Concat({L"The query cannot be run: ", property, L" ", reason, L"."}));
}

const Comparison& ComparisonOf(const Filter& filter)
{
    const Comparison* found = std::ranges::find(COMPARISONS, filter.kind, &Comparison::op);
    if (found == std::end(COMPARISONS))
        Refuse(filter.property, L"is a number, and LIKE needs a text");
    return *found;
}

const Column* FindColumn(std::wstring_view property) noexcept
{
    const Column* found = std::ranges::find(COLUMNS, property, &Column::property);
    return found == std::end(COLUMNS) ? nullptr : found;
}

std::wstring TextOf(const Value& value)
{
    const auto* text = std::get_if<std::wstring>(&value);
    return text ? *text : std::to_wstring(std::get<std::int64_t>(value));
}

std::optional<double> NumberOf(const Value& value) noexcept
{
    const auto* number = std::get_if<std::int64_t>(&value);
    return number ? static_cast<double>(*number) : SWCharStringConv::FromString<double>(*std::get_if<1>(&value));
}

double RequiredNumber(const Filter& filter, const Value& value)
{
    const std::optional<double> number = NumberOf(value);
    if (!number)
        Refuse(filter.property, Concat({L"is a number, and '", TextOf(value), L"' is none"}));
    return *number;
}

/// A time stamp is written in UTC, as 2030-12-31 23:59:59.999.
double RequiredMoment(const Filter& filter, const Value& value)
{
    const std::string text = ToUtf8(TextOf(value));
    std::tm parts{};
    const char* rest = strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &parts);
    const std::optional<double> fraction =
        rest ? SWCharStringConv::FromString<double>(L'0' + FromUtf8(rest)) : std::nullopt;
    if (!fraction)
        Refuse(filter.property, Concat({L"is a time stamp, and '", TextOf(value), L"' is none"}));
    return static_cast<double>(timegm(&parts)) + *fraction;
}

bool IsMembership(const Filter& filter) noexcept
{
    return filter.kind == Op::Equal || filter.kind == Op::In;
}

bool NamesParents(const Filter* filter) noexcept
{
    return IsMembership(*filter) && filter->property == WP_PX_PARENTID_W;
}

Sql Joined(std::span<Sql> parts, const char* separator)
{
    if (parts.size() > LONGEST_CHAIN) {
        const std::size_t half = parts.size() / 2;
        return "(" + Joined(parts.first(half), separator) + separator + Joined(parts.subspan(half), separator) + ")";
    }
    Sql joined = "(";
    for (Sql& part : parts)
        joined += (&part == parts.data() ? "" : separator) + std::move(part);
    return std::move(joined) + ")";
}

Sql InList(const std::string& expression, std::vector<SqlValue> values)
{
    std::string marks;
    for (std::size_t i = 0; i < values.size(); ++i)
        marks += i == 0 ? "?" : ",?";
    return {expression + " IN (" + marks + ")", std::move(values)};
}

/// The filter's test of an expression, with the values as `convert` makes them.
template <class Convert>
Sql Test(const std::string& expression, const Filter& filter, Convert convert)
{
    std::vector<SqlValue> values;
    for (const Value& value : filter.values)
        values.emplace_back(convert(value));
    const char* comparison = ComparisonOf(filter).sql;
    return comparison ? Sql(expression + comparison, std::move(values)) : InList(expression, std::move(values));
}

Sql TestText(const std::string& expression, const Filter& filter)
{
    if (filter.kind == Op::Like)
        return {"like_key(" + expression + ", ?)", {Blob{FoldedPattern(TextOf(filter.values.at(0)))}}};
    return Test(expression, filter, [](const Value& value) { return repository::SortKey(TextOf(value)); });
}

/// The name of a property in the table `properties`.
std::string StoredName(const std::wstring& property)
{
    const bool isList =
        std::ranges::find(AllLinkProperties(), property, &LinkProperty::name) != AllLinkProperties().end();
    if (isList || IsComputed(property) || property == PX_ANCESTOR || property.find(L'.') != std::wstring::npos)
        Refuse(property, L"cannot be compared or sorted by");
    return PropertyKey(property);
}

/// A stored property may be a text in one object and a number in the next.
Sql TestStored(const Filter& filter)
{
    const auto asNumber = [](const Value& value) {
        const std::optional<double> number = NumberOf(value);
        return number ? SqlValue(*number) : SqlValue();
    };
    return Sql("EXISTS (SELECT 1 FROM properties WHERE object = o.id AND name = ?", {StoredName(filter.property)}) +
           " AND iif(typeof(comparable) = 'blob', " + TestText("comparable", filter) + ", " +
           (filter.kind == Op::Like ? "0" : Test("comparable", filter, asNumber)) + "))";
}

Sql TestColumn(const Column& column, const Filter& filter)
{
    if (column.type == Column::Text)
        return TestText(column.sql, filter);
    if (column.type == Column::Moment)
        return Test(column.sql, filter, [&](const Value& value) { return RequiredMoment(filter, value); });
    if (!IsMembership(filter))
        return Test(column.sql, filter, [&](const Value& value) { return RequiredNumber(filter, value); });

    Ids ids = IdsOf(filter);
    if (column.sql == std::string_view("o.parent"))
        AddRootSynonyms(ids);
    if (ids.size() <= LONGEST_CHAIN)
        return InList(column.sql, {ids.begin(), ids.end()});
    return {std::string(column.sql) + " IN (SELECT value FROM json_each(?))", {IdTable(ids)}};
}

template <class Accepts>
KindSet KindsWhere(Accepts accepts)
{
    KindSet kinds;
    for (std::size_t i = 0; i < AllKinds().size(); ++i)
        kinds.set(i, accepts(AllKinds()[i]));
    return kinds;
}

KindSet KindsOf(std::span<const Table> tables)
{
    return KindsWhere([&](const Kind& kind) { return std::ranges::find(tables, kind.table) != tables.end(); });
}

/// A kind's name or ProgID as a test of kinds compares it: as it is, and its sort key.
struct KindText {
    std::wstring text;
    std::string key;

    explicit KindText(std::wstring given) : text(std::move(given)), key(repository::SortKey(text).bytes) {}
};

struct KindTexts {
    KindText name;
    KindText progId;
};

/// Of each kind in the order of AllKinds(), made once: a test of kinds compares its values with all of them.
const std::vector<KindTexts>& TextsOfKinds()
{
    static const std::vector<KindTexts> texts = [] {
        std::vector<KindTexts> made;
        for (const Kind& kind : AllKinds())
            made.push_back({KindText(std::wstring(kind.name)), KindText(kind.ProgID())});
        return made;
    }();
    return texts;
}

/// The kinds that pass a test of PX_KIND, PX_PROGID or PX_OBTYPE.
KindSet KindsPassing(const Filter& filter)
{
    const bool byNumber = filter.property == WP_PX_OBTYPE_W;
    const auto textOf = [&](std::size_t kind) -> const KindText& {
        return filter.property == WP_PX_KIND_W ? TextsOfKinds()[kind].name : TextsOfKinds()[kind].progId;
    };
    KindSet passing;
    if (filter.kind == Op::Like && !byNumber) {
        const std::wstring pattern = TextOf(filter.values.at(0));
        for (std::size_t kind = 0; kind < AllKinds().size(); ++kind)
            passing.set(kind, MatchesPattern(textOf(kind).text, pattern));
        return passing;
    }

    const Comparison& comparison = ComparisonOf(filter);
    for (const Value& value : filter.values) {
        const std::optional<double> number = byNumber ? std::optional(RequiredNumber(filter, value)) : std::nullopt;
        const std::string key = byNumber ? std::string() : repository::SortKey(TextOf(value)).bytes;
        for (std::size_t kind = 0; kind < AllKinds().size(); ++kind) {
            const std::partial_ordering order =
                number ? AllKinds()[kind].objectType <=> *number : textOf(kind).key <=> key;
            passing[kind] = passing[kind] || comparison.holds[std::is_gteq(order) + std::is_gt(order)];
        }
    }
    return passing;
}

bool IsKindProperty(std::wstring_view property) noexcept
{
    return property == WP_PX_KIND_W || property == WP_PX_PROGID_W || property == WP_PX_OBTYPE_W;
}

/// A unary plus keeps SQLite from using the index on kinds.
Sql TestKinds(const KindSet& kinds, bool indexed = false)
{
    std::vector<SqlValue> names;
    for (std::size_t i = 0; i < AllKinds().size(); ++i) {
        if (kinds[i])
            names.emplace_back(ToUtf8(AllKinds()[i].name));
    }
    return InList(indexed ? "o.kind" : "+o.kind", std::move(names));
}

Sql SortExpression(const std::wstring& property)
{
    if (const Column* column = FindColumn(property))
        return column->sql;
    if (property == WP_PX_OBTYPE_W) {
        Sql types = "CASE o.kind";
        for (const Kind& kind : AllKinds())
            types += {" WHEN ? THEN ?", {ToUtf8(kind.name), kind.objectType}};
        return std::move(types) + " END";
    }
    if (IsKindProperty(property))
        return "o.kind";
    return {"(SELECT comparable FROM properties WHERE object = o.id AND name = ?)", {StoredName(property)}};
}

bool IsRelation(const Filter& filter) noexcept
{
    return filter.kind == Op::Parents || filter.kind == Op::Children || filter.kind == Op::Ancestors ||
           filter.kind == Op::Descendents;
}

/// Whether the directory alone decides which system objects pass.
bool StaysInDirectory(const Filter& filter)
{
    if (IsRelation(filter)) {
        const std::vector<Value>& names = filter.operands.at(0).values;
        if (names.empty() || !IsDirectoryRelation(TextOf(names.front())))
            return false;
    }
    return filter.property != PX_ANCESTOR && std::ranges::all_of(filter.operands, StaysInDirectory);
}

/// How far an answer reaches beyond the kinds of the objects that it is about: it reads only where they lie and whose
/// they are, or also what they hold, or also other objects, such as those related to them, their owners' names or the
/// user's rights.
enum class Reach { Placement, Content, Beyond };

Reach ReachOf(std::wstring_view property)
{
    // Sorted or tested by the owner's name.
    if (property == WP_PX_OWNER_W)
        return Reach::Beyond;
    const bool placement = IsKindProperty(property) || property == PX_ANCESTOR || property == WP_PX_ID_W ||
                           property == WP_PX_PARENTID_W || property == WP_PX_PARENT_FOLDER_W ||
                           property == WP_PX_OWNERID_W;
    return placement ? Reach::Placement : Reach::Content;
}

Reach ReachOf(const Filter& filter)
{
    if (IsRelation(filter))
        return Reach::Beyond;
    Reach reach = filter.operands.empty() ? ReachOf(filter.property) : Reach::Placement;
    for (const Filter& operand : filter.operands)
        reach = std::max(reach, ReachOf(operand));
    return reach;
}

/// The kinds whose objects may pass the filter, as far as its tests of kinds tell.
KindSet KindsThatMayPass(const Filter& filter)
{
    if (filter.kind == Op::And || filter.kind == Op::Or) {
        KindSet kinds = filter.kind == Op::And ? ~KindSet() : KindSet();
        for (const Filter& operand : filter.operands)
            kinds = filter.kind == Op::And ? kinds & KindsThatMayPass(operand) : kinds | KindsThatMayPass(operand);
        return kinds;
    }
    const auto isTestOfKinds = [](const Filter& test) {
        return test.operands.empty() && IsKindProperty(test.property);
    };
    if (filter.kind == Op::Not)
        return isTestOfKinds(filter.operands.at(0)) ? ~KindsPassing(filter.operands.at(0)) : ~KindSet();
    return isTestOfKinds(filter) ? KindsPassing(filter) : ~KindSet();
}

void Describe(const Filter& filter, std::wstring& key)
{
    key += L'(' + SWCharStringConv::ToString(static_cast<int>(filter.kind)) + L' ' + filter.property;
    for (const Value& value : filter.values) {
        // A list may hold many thousands of IDs, and long keys push the walks out of the store's memory.
        if (const auto* number = std::get_if<std::int64_t>(&value);
            number && *number == static_cast<wchar_t>(*number)) {
            key += {L'#', static_cast<wchar_t>(*number)};
            continue;
        }
        const std::wstring text = TextOf(value);
        key += L' ' + std::to_wstring(text.size()) + L':' + text;
    }
    for (const Filter& operand : filter.operands)
        Describe(operand, key);
    key += L')';
}

} // namespace

/// A compiled filter: an object passes when it is of one of `kinds`, is among `ids`, and meets `sql`. Each of the
/// three may be missing.
struct Compiler::Predicate {
    std::optional<KindSet> kinds;
    IdsPtr ids;
    std::vector<Sql> sql;

    bool OnlyKinds() const noexcept { return kinds && !ids && sql.empty(); }
    bool OnlyIds() const noexcept { return ids && !kinds && sql.empty(); }

    Sql ToSql() &&
    {
        if (kinds)
            sql.push_back(TestKinds(*kinds));
        // A short list lets SQLite seek its IDs, also as one of the alternatives of an OR.
        if (ids && ids->size() <= LONGEST_CHAIN)
            sql.push_back(InList("o.id", {ids->begin(), ids->end()}));
        else if (ids)
            sql.push_back({"in_ids(?, o.id)", {ids}});
        return sql.size() == 1 ? std::move(sql.front()) : Joined(sql, " AND ");
    }
};

Sql& Sql::operator+=(Sql more)
{
    text += more.text;
    std::ranges::move(more.values, std::back_inserter(values));
    return *this;
}

Conditions ConditionsOf(const Filter& filter)
{
    if (filter.kind != Op::And)
        return {&filter};
    Conditions conditions;
    for (const Filter& operand : filter.operands)
        std::ranges::copy(ConditionsOf(operand), std::back_inserter(conditions));
    return conditions;
}

std::optional<bool> PassesByKind(const Kind& kind, const Filter& filter)
{
    if (!IsKindProperty(filter.property))
        return std::nullopt;
    return KindsPassing(filter)[static_cast<std::size_t>(&kind - AllKinds().data())];
}

Ids IdsOf(const Filter& filter)
{
    Ids ids;
    for (const Value& value : filter.values) {
        const double number = RequiredNumber(filter, value);
        if (number >= INT32_MIN && number <= INT32_MAX && static_cast<LONG>(number) == number)
            ids.push_back(static_cast<LONG>(number));
    }
    SortIds(ids);
    return ids;
}

Sql Compiler::Source(std::span<const Table> tables, const Conditions& conditions)
{
    Predicate predicate = Combine(conditions, true);
    predicate.kinds = KindsOf(tables) & predicate.kinds.value_or(~KindSet());
    const KindSet kinds = *predicate.kinds;
    const std::optional<Search> trigram = predicate.ids ? std::nullopt : RarestTrigram(conditions);
    // Among a folder's objects, those of a few kinds are found by the index of parents and kinds; those of many are
    // better read in the order of their names.
    const bool byKind =
        !predicate.ids && !trigram && (kinds.count() <= FEW_KINDS || std::ranges::none_of(conditions, NamesParents));
    predicate.sql.push_back(TestKinds(kinds, byKind));
    LimitToVisible(predicate);

    m_byTrigram = trigram.has_value();
    Sql from = " FROM objects o";
    // Left to itself, SQLite would rather walk all of the folder's objects in the order of their names.
    if (byKind && kinds.any() && kinds.count() <= FEW_KINDS && std::ranges::any_of(conditions, NamesParents))
        from = " FROM objects o INDEXED BY objects_by_parent_and_kind";
    if (trigram) {
        // The names are found before their objects are read.
        from = {" FROM names_holding(?, ?) t CROSS JOIN objects o ON o.id = t.object",
                {trigram->trigram, Blob{std::string(trigram->text)}}};
    }
    if (const auto range = predicate.ids ? CloseRange(*predicate.ids) : std::nullopt) {
        // One pass over the range of the IDs costs less than a seek for each. No index may take the pass's place,
        // not even one that gives the order asked for.
        from = " FROM objects o NOT INDEXED";
        predicate.sql.insert(predicate.sql.begin(), Sql("o.id BETWEEN ? AND ?", {range->first, range->last}));
        if (!range->gapless)
            predicate.sql.push_back({"in_ids(?, o.id)", {predicate.ids}});
    } else if (predicate.ids) {
        from = {" FROM json_each(?) i CROSS JOIN objects o NOT INDEXED ON o.id = i.value", {IdTable(*predicate.ids)}};
    }
    return std::move(from) + " WHERE " + Joined(predicate.sql, " AND ");
}

Compiler::Sieve Compiler::SieveOf(std::span<const Table> tables, const Conditions& conditions)
{
    Predicate predicate = Combine(conditions, true);
    Sieve sieve{std::exchange(predicate.ids, nullptr), {}};
    predicate.kinds = KindsOf(tables) & predicate.kinds.value_or(~KindSet());
    LimitToVisible(predicate);
    sieve.test = std::move(predicate).ToSql();
    return sieve;
}

IdsPtr Compiler::Matches(std::span<const Table> tables, const Conditions& conditions)
{
    return Remembered(L"matches", tables, conditions, [&] {
        Sql sql = "SELECT o.id" + Source(tables, conditions);
        Ids ids = m_transaction.Data().SelectOnce(sql.text, std::move(sql.values)).Column();
        SortIds(ids);
        return ids;
    });
}

IdsPtr Compiler::Remembered(std::wstring question, std::span<const Table> tables, const Conditions& conditions,
                            FunctionRef<Ids()> compute, std::span<const SortKey> order, std::optional<Basis> basis)
{
    const KindSet kinds = KindsOf(tables);
    bool inDirectory = kinds == KindsOf(DIRECTORY);
    question += L' ' + SWCharStringConv::ToString(m_rights.User()) + L' ' + std::to_wstring(kinds.to_ullong());
    for (const Filter* condition : conditions) {
        Describe(*condition, question);
        inDirectory = inDirectory && StaysInDirectory(*condition);
    }
    if (!basis && !inDirectory) {
        if (const std::optional<KindSet> read = KindsRead(tables, conditions, order))
            return m_transaction.Remembered(*read, std::move(question), compute);
    }
    return m_transaction.Remembered(basis.value_or(inDirectory ? Basis::Directory : Basis::AllObjects),
                                    std::move(question), compute);
}

std::optional<KindSet> Compiler::KindsRead(std::span<const Table> tables, const Conditions& conditions,
                                           std::span<const SortKey> order) const
{
    Reach reach = Reach::Placement;
    for (const Filter* condition : conditions)
        reach = std::max(reach, ReachOf(*condition));
    for (const SortKey& key : order)
        reach = std::max(reach, ReachOf(key.property));
    if (reach == Reach::Beyond)
        return std::nullopt;

    KindSet passing = KindsOf(tables);
    for (const Filter* condition : conditions)
        passing &= KindsThatMayPass(*condition);
    // What a user may view changes with commits of any kind. An administrator views all, so an answer for one is
    // the same for every administrator, and is only ever asked for by one.
    if (!m_rights.IsAdministrator() && (passing & KindsOf({{Table::InfoObjects}})).any())
        return std::nullopt;
    return reach == Reach::Content ? passing : KindSet();
}

Sql Compiler::Order(std::span<const SortKey> keys) const
{
    // The same values, as the walk of a trigram's names has them in its order.
    const auto expression = [&](const std::wstring& property) -> Sql {
        if (m_byTrigram && property == WP_PX_NAME_W)
            return "t.name_key";
        if (m_byTrigram && property == WP_PX_ID_W)
            return "t.object";
        return SortExpression(property);
    };
    Sql order = " ORDER BY ";
    for (const SortKey& key : keys)
        order += expression(key.property) + (key.descending ? " DESC, " : ", ");
    // In the last key's direction, so that a list read backwards is the same list.
    return std::move(order) + expression(WP_PX_ID_W) + (!keys.empty() && keys.back().descending ? " DESC" : "");
}

Compiler::Predicate Compiler::Compile(const Filter& filter)
{
    if (filter.kind == Op::And)
        return Combine(ConditionsOf(filter), true);
    if (filter.kind == Op::Or) {
        Conditions operands;
        for (const Filter& operand : filter.operands)
            operands.push_back(&operand);
        return Combine(operands, false);
    }
    if (filter.kind == Op::Not) {
        Predicate operand = Compile(filter.operands.at(0));
        return operand.OnlyKinds() ? Predicate{~*operand.kinds}
                                   : Predicate{{}, {}, {"NOT (" + std::move(operand).ToSql() + ")"}};
    }

    if (IsRelation(filter))
        return {{}, Related(filter)};
    if (filter.property == PX_ANCESTOR && IsMembership(filter))
        return {{}, Below(filter)};
    if (filter.property == WP_PX_ID_W && IsMembership(filter))
        return {{}, std::make_shared<const Ids>(IdsOf(filter))};
    if (IsKindProperty(filter.property))
        return {KindsPassing(filter)};
    const Column* column = FindColumn(filter.property);
    return {{}, {}, {column ? TestColumn(*column, filter) : TestStored(filter)}};
}

Compiler::Predicate Compiler::Combine(const Conditions& operands, bool all)
{
    std::vector<Predicate> parts;
    for (const Filter* operand : operands)
        parts.push_back(Compile(*operand));

    Predicate whole;
    if (all) {
        for (Predicate& part : parts) {
            if (part.kinds)
                whole.kinds = *part.kinds & whole.kinds.value_or(~KindSet());
            if (part.ids && whole.ids) {
                Ids both;
                std::ranges::set_intersection(*whole.ids, *part.ids, std::back_inserter(both));
                whole.ids = std::make_shared<const Ids>(std::move(both));
            } else if (part.ids) {
                whole.ids = part.ids;
            }
            std::ranges::move(part.sql, std::back_inserter(whole.sql));
        }
        return whole;
    }

    // What all alternatives limit, the whole limits to their union.
    const auto every = [&](auto test) { return std::ranges::all_of(parts, test); };
    if (every([](const Predicate& part) { return part.kinds.has_value(); })) {
        whole.kinds.emplace();
        for (const Predicate& part : parts)
            *whole.kinds |= *part.kinds;
    }
    if (every([](const Predicate& part) { return part.ids != nullptr; })) {
        Ids any;
        for (const Predicate& part : parts) {
            const auto added = any.insert(any.end(), part.ids->begin(), part.ids->end());
            std::inplace_merge(any.begin(), added, any.end());
        }
        SortIds(any);
        whole.ids = std::make_shared<const Ids>(std::move(any));
    }
    if (!every(&Predicate::OnlyKinds) && !every(&Predicate::OnlyIds)) {
        std::vector<Sql> alternatives;
        alternatives.reserve(parts.size());
        for (Predicate& part : parts)
            alternatives.push_back(std::move(part).ToSql());
        whole.sql.push_back(Joined(alternatives, " OR "));
    }
    return whole;
}

IdsPtr Compiler::Related(const Filter& filter)
{
    const Filter& relation = filter.operands.at(0);
    if (relation.kind != Op::Equal || relation.property != WP_PX_NAME_W)
        Refuse(L"a relation", L"must be given as PX_NAME = 'name'");

    const std::wstring name = TextOf(relation.values.at(0));
    const auto tables = IsDirectoryRelation(name) ? std::span<const Table>(DIRECTORY) : ALL_TABLES;
    return Remembered(L"walk", tables, {&filter}, [&] {
        // An ID that no object has leads nowhere, so a list of them needs no search unless some may be hidden.
        const Filter& from = filter.operands.at(1);
        const bool asListed = from.property == WP_PX_ID_W && IsMembership(from) && m_rights.IsAdministrator();
        const IdsPtr start = asListed ? Compile(from).ids : Matches(tables, ConditionsOf(from));
        const bool down = filter.kind == Op::Children || filter.kind == Op::Descendents;
        const bool allTheWay = filter.kind == Op::Ancestors || filter.kind == Op::Descendents;
        return Walk(m_transaction.Data(), name, *start, down ? Direction::Down : Direction::Up, allTheWay);
    });
}

IdsPtr Compiler::Below(const Filter& filter)
{
    // What lies below a folder stays so through every commit that places nothing, such as a save of a publication.
    return Remembered(
        L"walk", ALL_TABLES, {&filter}, [&] { return Descendants(m_transaction.Data(), IdsOf(filter)); }, {},
        Basis::Placement);
}

std::optional<Compiler::Search> Compiler::RarestTrigram(const Conditions& conditions)
{
    for (const Filter* condition : conditions) {
        const auto* pattern = condition->kind == Op::Like && condition->property == WP_PX_NAME_W
                                  ? std::get_if<std::wstring>(&condition->values.at(0))
                                  : nullptr;
        const std::string folded = pattern ? FoldedPattern(*pattern) : std::string();
        const std::optional<std::string_view> held = HeldText(folded);
        if (!held)
            continue;
        std::optional<std::int64_t> rarest;
        LONG fewest = MOST_COUNTED_NAMES;
        for (const std::int64_t trigram : Trigrams(*held)) {
            const LONG names =
                m_transaction.Data()
                    .Select("SELECT count(*) FROM (SELECT 1 FROM name_trigrams WHERE trigram = ? LIMIT ?)", trigram,
                            MOST_COUNTED_NAMES)
                    .Column()
                    .at(0);
            if (names <= fewest) {
                fewest = names;
                rarest = trigram;
            }
        }
        if (rarest)
            return Search{*rarest, std::string(*held)};
    }
    return std::nullopt;
}

void Compiler::LimitToVisible(Predicate& predicate)
{
    if (!m_rights.IsAdministrator() && (*predicate.kinds & KindsOf({{Table::InfoObjects}})).any())
        predicate.sql.push_back(Visibility());
}

Sql Compiler::Visibility()
{
    return "(" + TestKinds(~KindsOf({{Table::InfoObjects}})) +
           Sql(" OR in_ids(?, o.id) OR (o.owner = ? AND in_ids(?, o.id)))",
               {m_rights.ObjectsWith(RIGHT_VIEW), m_rights.User(),
                m_rights.ObjectsWith(RIGHT_VIEW | RIGHT_OWNER_FORM)});
}

} // namespace repository::query
