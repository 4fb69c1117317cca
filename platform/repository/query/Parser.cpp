/*
 * Parses query text by recursive descent straight from the characters, with no separate list of
 * tokens. All reading goes through one position: the Accept functions move it past a token when
 * that token comes next and otherwise leave it alone, so alternatives are tried in turn without
 * backing up. The grammar methods call one another from the whole query down to single values, and
 * each returns the part of the tree it read. A quoted filter gets a parser of its own that carries
 * on the nesting depth. The first mismatch throws, so no partial tree gets out.
 */
#include "repository/query/Parser.h"

#include "com/Boundary.h"
#include "vklib/FunctionRef.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace repository::query {
namespace {

using Kind = Filter::Kind;

template <class Meaning>
using Spelling = std::pair<std::wstring_view, Meaning>;

// Words are compared whole, so neither spelling of the system objects can match part of the other,
// and the order here is free.
constexpr Spelling<Table> TABLES[] = {
    {L"DX_INFOOBJECTS", Table::InfoObjects},
    {L"DX_SYSTEMOBJECTS", Table::SystemObjects},
    {L"DX_SYSTEMOBJS", Table::SystemObjects},
    {L"DX_APPOBJECTS", Table::AppObjects},
};

constexpr Spelling<Kind> RELATIONS[] = {
    {L"PARENTS", Kind::Parents},
    {L"CHILDREN", Kind::Children},
    {L"ANCESTORS", Kind::Ancestors},
    {L"DESCENDENTS", Kind::Descendents},
};

// A sign stands before those that it begins with.
constexpr Spelling<Kind> COMPARISONS[] = {
    {L"!=", Kind::NotEqual}, {L"<>", Kind::NotEqual}, {L"<=", Kind::LessOrEqual}, {L">=", Kind::GreaterOrEqual},
    {L"=", Kind::Equal},     {L"<", Kind::Less},      {L">", Kind::Greater},
};

// None of these can be a property, so a missing name is reported where it is missing. COUNT and
// the relation names are not listed: they can still be properties where the grammar does not try
// them first, such as in ORDER BY.
constexpr std::wstring_view RESERVED_WORDS[] = {L"SELECT", L"TOP", L"FROM", L"WHERE", L"ORDER", L"BY",  L"AND",
                                                L"OR",     L"NOT", L"IN",   L"LIKE",  L"ASC",   L"DESC"};

constexpr bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Changes ASCII letters only, one character for one, so the result depends on no locale and a
// capitalised word keeps its length.
constexpr wchar_t Capital(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c;
}

// The dot counts, so a path such as A.B is one word. So is 1.5, which Digits then refuses as a
// whole.
constexpr bool IsWordCharacter(wchar_t c)
{
    return (Capital(c) >= L'A' && Capital(c) <= L'Z') || IsDigit(c) || c == L'_' || c == L'.';
}

Filter Negated(Filter operand)
{
    Filter negation{Kind::Not};
    negation.operands.push_back(std::move(operand));
    return negation;
}

/// Reads a query, or one quoted filter of a query. Between two steps it stands at the start of a token.
class Parser {
public:
    /// `place` says what the text is, for error descriptions.
    Parser(std::wstring_view text, std::wstring place) : m_text(text), m_place(std::move(place)) { Advance(0); }

    Query WholeQuery()
    {
        Query query;
        Expect(L"SELECT");
        if (Accept(L"TOP"))
            query.top = RowLimit();
        ReadColumns(query);

        Expect(L"FROM");
        do
            query.tables.push_back(Required(AcceptOneOf(TABLES), L"a table"));
        while (Accept(L","));

        if (Accept(L"WHERE"))
            query.where = Alternatives(0);
        if (Accept(L"ORDER")) {
            Expect(L"BY");
            // Braces evaluate from left to right, so the property is read before its direction.
            // Without a direction the key is ascending.
            do
                query.order.push_back({Property(), !Accept(L"ASC") && Accept(L"DESC")});
            while (Accept(L","));
        }
        ExpectEnd();
        return query;
    }

private:
    void ReadColumns(Query& query)
    {
        if (Accept(L"*"))
            return;
        // A first column named COUNT is always taken for the function and needs the parenthesis.
        query.count = Accept(L"COUNT");
        if (query.count) {
            Expect(L"(");
            query.properties.push_back(Property());
            Expect(L")");
            return;
        }
        do
            query.properties.push_back(Property());
        while (Accept(L","));
    }

    Filter Alternatives(int depth)
    {
        // OR is the outer chain, so AND binds tighter: "a OR b AND c" becomes Or(a, And(b, c)).
        return Chain(Kind::Or, L"OR", [&] { return Chain(Kind::And, L"AND", [&] { return Factor(depth); }); });
    }

    Filter Chain(Kind kind, std::wstring_view keyword, FunctionRef<Filter()> operand)
    {
        Filter chain{kind};
        do
            chain.operands.push_back(operand());
        while (Accept(keyword));
        // A lone operand is returned without a wrapper, which is why And and Or nodes always have
        // at least two.
        return chain.operands.size() == 1 ? std::move(chain.operands.front()) : std::move(chain);
    }

    Filter Factor(int depth)
    {
        // The text decides how deep the recursion goes, so it is bounded here, where every nested
        // form passes. The outermost factors have depth 0.
        if (depth > MAX_DEPTH)
            Fail(L"The filter is nested too deeply");
        if (Accept(L"NOT"))
            return Negated(Factor(depth + 1));
        if (Accept(L"(")) {
            Filter inner = Alternatives(depth + 1);
            Expect(L")");
            return inner;
        }
        if (const auto relation = AcceptOneOf(RELATIONS)) {
            Filter call{*relation};
            Expect(L"(");
            call.operands.push_back(QuotedFilter(depth + 1));
            Expect(L",");
            call.operands.push_back(QuotedFilter(depth + 1));
            Expect(L")");
            return call;
        }
        return Test();
    }

    Filter QuotedFilter(int depth)
    {
        // Taken before the text is read, while the position is still at its opening quote.
        std::wstring place = L"the quoted filter at " + Here();
        const std::wstring text = Required(AcceptText(), L"a quoted filter");
        // The inner parser only views the text, which therefore has to outlive it. Its error
        // positions count characters after doubled quotes have been made single.
        Parser inner(text, std::move(place));
        Filter filter = inner.Alternatives(depth);
        inner.ExpectEnd();
        return filter;
    }

    Filter Test()
    {
        Filter test{.property = Property()};
        if (const auto comparison = AcceptOneOf(COMPARISONS)) {
            test.kind = *comparison;
            test.values.push_back(Literal());
            return test;
        }

        // After a property, NOT goes only with IN or LIKE; "x NOT = 1" is an error.
        const bool negated = Accept(L"NOT");
        if (Accept(L"LIKE")) {
            test.kind = Kind::Like;
            test.values.emplace_back(Required(AcceptText(), L"a quoted pattern"));
        } else if (Accept(L"IN")) {
            test.kind = Kind::In;
            test.values = LiteralList();
        } else {
            FailExpecting(negated ? L"IN or LIKE" : L"a comparison");
        }
        return negated ? Negated(std::move(test)) : std::move(test);
    }

    std::vector<Value> LiteralList()
    {
        std::vector<Value> values;
        Expect(L"(");
        // An empty list is valid and gives no values, but after a comma another value must follow.
        if (Accept(L")"))
            return values;
        do
            values.push_back(Literal());
        while (Accept(L","));
        Expect(L")");
        return values;
    }

    Value Literal()
    {
        if (auto text = AcceptText())
            return std::move(*text);
        const bool negative = Accept(L"-");
        const std::int64_t number = Digits(std::numeric_limits<std::int64_t>::max(), L"a number or a quoted text");
        // The digits are limited before the sign is applied, so negation cannot overflow; the
        // lowest 64-bit number is refused as too large.
        return negative ? -number : number;
    }

    LONG RowLimit() { return static_cast<LONG>(Digits(std::numeric_limits<LONG>::max(), L"a number of objects")); }

    std::int64_t Digits(std::int64_t limit, std::wstring_view expected)
    {
        const std::wstring_view word = NextWord();
        if (word.empty() || !std::all_of(word.begin(), word.end(), IsDigit))
            FailExpecting(expected);

        std::int64_t number = 0;
        for (const wchar_t c : word) {
            const int digit = c - L'0';
            // Tests before multiplying, so nothing overflows. With a limit of 2147483647 and
            // 214748364 read so far, a 7 passes, since (limit - 7) / 10 is 214748364, but an 8
            // gives 214748363 and fails.
            if (number > (limit - digit) / 10)
                Fail(L"The number is too large");
            number = number * 10 + digit;
        }
        Advance(word.size());
        return number;
    }

    std::wstring Property()
    {
        std::wstring name(NextWord());
        std::transform(name.begin(), name.end(), name.begin(), Capital);
        const bool wellFormed = !name.empty() && !IsDigit(name.front()) && name.front() != L'.' &&
                                name.back() != L'.' && name.find(L"..") == std::wstring::npos;
        if (!wellFormed || std::ranges::count(RESERVED_WORDS, name) > 0)
            FailExpecting(L"a property");
        Advance(name.size());
        return name;
    }

    std::optional<std::wstring> AcceptText()
    {
        const std::wstring_view rest = Rest();
        if (!rest.starts_with(L'\'') && !rest.starts_with(L'"'))
            return std::nullopt;

        const wchar_t quote = rest.front();
        std::wstring text;
        for (std::size_t i = 1; i < rest.size() && rest[i] != L'\0'; ++i) {
            // At a quote, the index moves on to the next character. If that is a quote too, it is
            // added once below, so 'it''s' gives it's; otherwise the index is just past the
            // closing quote.
            if (rest[i] == quote && !rest.substr(++i).starts_with(quote)) {
                Advance(i);
                return text;
            }
            text += rest[i];
        }
        Fail(L"The quoted text has no end");
    }

    /// Takes a keyword, given in capitals, or a sign.
    bool Accept(std::wstring_view token)
    {
        // A word must match up to its end, so ORDER does not match ORDERS. A sign only has to come
        // next, whatever follows it.
        const std::wstring_view next = IsWordCharacter(token.front()) ? NextWord() : Rest().substr(0, token.size());
        if (!std::ranges::equal(next, token, {}, Capital))
            return false;
        Advance(token.size());
        return true;
    }

    template <class Meaning, std::size_t Size>
    std::optional<Meaning> AcceptOneOf(const Spelling<Meaning> (&spellings)[Size])
    {
        for (const auto& [token, meaning] : spellings) {
            if (Accept(token))
                return meaning;
        }
        return std::nullopt;
    }

    template <class T>
    T Required(std::optional<T> found, std::wstring_view expected) const
    {
        if (!found)
            FailExpecting(expected);
        return std::move(*found);
    }

    void Expect(std::wstring_view token)
    {
        if (!Accept(token))
            FailExpecting(L'"' + std::wstring(token) + L'"');
    }

    void ExpectEnd() const
    {
        if (!Rest().empty())
            FailExpecting(L"the end");
    }

    std::wstring_view Rest() const { return m_text.substr(m_position); }

    std::wstring_view NextWord() const
    {
        const std::wstring_view rest = Rest();
        return {rest.begin(), std::find_if_not(rest.begin(), rest.end(), IsWordCharacter)};
    }

    void Advance(std::size_t length)
    {
        // Skipping the blanks here keeps the position at a token or at the end of the text, never
        // beyond it, as Rest needs.
        m_position = std::min(m_text.find_first_not_of(L" \t\r\n", m_position + length), m_text.size());
    }

    std::wstring Here() const { return L"character " + std::to_wstring(m_position + 1) + L" of " + m_place; }

    [[noreturn]] void FailExpecting(std::wstring_view expected) const { Fail(L"Expected " + std::wstring(expected)); }

    [[noreturn]] void Fail(const std::wstring& problem) const
    {
        // The position is that of the token not yet taken: the opening quote of an unfinished
        // text, or the first digit of a number that is too large.
        throw ComError(E_INVALIDARG, problem + L" at " + Here() + L'.');
    }

    std::wstring_view m_text;
    std::wstring m_place;
    std::size_t m_position = 0;
};

} // namespace

Query Parse(std::wstring_view text)
{
    // The tree owns its strings, so the text need not outlive this call.
    return Parser(text, L"the query").WholeQuery();
}

} // namespace repository::query
