/*
 * Checks how query text becomes a Query: its clauses, the tree of its filter, the errors for
 * faulty text and the bounds on nesting. Most filters are parsed behind a fixed beginning, and
 * their trees are turned back into prefix notation, so that an expected tree is one readable
 * string. Errors are compared by their description, including the character at which parsing
 * stopped.
 */
#include "repository/query/Parser.h"

#include "com/Boundary.h"
#include "vklib/Strings.h"

#include <gmock/gmock.h>

namespace repository::query {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// 35 characters long, so a filter starts at character 36 of the query. The positions expected in
// the error cases depend on this length.
constexpr std::wstring_view HEAD = L"SELECT * FROM DX_INFOOBJECTS WHERE ";

// Throws if the query has no filter, because value() is called on an empty optional.
Filter ParseFilter(std::wstring_view filter)
{
    return Parse(Concat({HEAD, filter})).where.value();
}

/// The tree in prefix notation.
std::wstring Show(const Filter& filter)
{
    // Indexed by the numeric value of the filter's kind, so the order must follow that
    // enumeration.
    constexpr const wchar_t* kinds[] = {L"=",  L"!=",      L"<",        L"<=",        L">",
                                        L">=", L"like",    L"in",       L"not",       L"and",
                                        L"or", L"parents", L"children", L"ancestors", L"descendents"};
    std::wstring parts = filter.property;
    for (const Value& value : filter.values) {
        // Numbers stand bare and texts in angle brackets, which keeps 2 and '2' apart: a list of
        // both kinds shows as in(A 1 <2>).
        const auto* number = std::get_if<std::int64_t>(&value);
        AppendSeparated(parts, L" ", number ? std::to_wstring(*number) : L'<' + std::get<std::wstring>(value) + L'>');
    }
    for (const Filter& operand : filter.operands)
        AppendSeparated(parts, L" ", Show(operand));
    return Concat({kinds[static_cast<int>(filter.kind)], L"(", parts, L")"});
}

std::string ErrorOf(std::wstring_view text)
{
    try {
        Parse(text);
    } catch (const ComError& error) {
        return ToUtf8(error.Description());
    }
    // Returned when the text parses, so a test that expects an error fails with a telling message.
    return "no error";
}

std::wstring Repeated(std::wstring_view piece, int times)
{
    std::wstring text;
    while (times-- > 0)
        text += piece;
    return text;
}

TEST(Parser, ReadsEveryClauseInAnyLetterCase)
{
    const Query query = Parse(L" Select top 15 px_id,PX_Name from DX_SYSTEMOBJS, dx_infoobjects\n"
                              L"order by px_name DESC, PX_KIND asc, PX_ID ");
    EXPECT_EQ(query.top, 15);
    EXPECT_FALSE(query.count);
    EXPECT_THAT(query.properties, ElementsAre(L"PX_ID", L"PX_NAME"));
    EXPECT_THAT(query.tables, ElementsAre(Table::SystemObjects, Table::InfoObjects));
    EXPECT_FALSE(query.where);
    // The flag is true for descending; a property without a direction, like the last one, sorts
    // ascending.
    EXPECT_THAT(query.order, ElementsAre(testing::FieldsAre(L"PX_NAME", true), testing::FieldsAre(L"PX_KIND", false),
                                         testing::FieldsAre(L"PX_ID", false)));

    EXPECT_TRUE(Parse(L"SELECT COUNT(PX_ID)  FROM DX_APPOBJECTS").count);
    EXPECT_TRUE(Parse(L"SELECT*FROM DX_APPOBJECTS").properties.empty());
}

TEST(Parser, BuildsTheFilterTree)
{
    // The cases fix that AND binds closer than OR, that <> and != are one comparison and that a
    // doubled quote stands for one quote inside a text. NOTES and INDEX stay names although they
    // begin with NOT and IN. Filters quoted inside PARENTS and its kin are parsed into operands of
    // their own.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"a=1 OR b<>-2 AND c!='x' OR d<=4", L"or(=(A 1) and(!=(B -2) !=(C <x>)) <=(D 4))"},
        {L"((a>1) or b>=2)and not c<3", L"and(or(>(A 1) >=(B 2)) not(<(C 3)))"},
        {L"NOTES = 1 AND INDEX IN(2)", L"and(=(NOTES 1) in(INDEX 2))"},
        {L"a.b in () or a not in ( 1,'2' )", L"or(in(A.B) not(in(A 1 <2>)))"},
        {LR"(a NOT LIKE '%[_]''"%' AND b = '' AND c = '''')", LR"(and(not(like(A <%[_]'"%>)) =(B <>) =(C <'>)))"},
        {L"a = ''' OR 1=1 --'", L"=(A <' OR 1=1 -->)"},
        {LR"x(PARENTS( "PX_NAME='Category-Document'", "PX_ID=7" ) AND PX_ANCESTOR=45 )x",
         L"and(parents(=(PX_NAME <Category-Document>) =(PX_ID 7)) =(PX_ANCESTOR 45))"},
        {LR"x(Descendents("n = 'A'",  "DESCENDENTS('n = ''B''', 'i IN (1,2)')") OR Ancestors('n=1', 'i in ()'))x",
         L"or(descendents(=(N <A>) descendents(=(N <B>) in(I 1 2))) ancestors(=(N 1) in(I)))"},
    };
    for (const auto& [text, tree] : cases)
        EXPECT_EQ(Show(ParseFilter(text)), tree);
}

TEST(Parser, SaysWhatIsWrongAndWhere)
{
    const auto where = [](std::wstring_view filter) { return Concat({HEAD, filter}); };
    // The numbers called too large are one above the greatest 32-bit and 64-bit signed values. The
    // text with a null character is given with its length, 9, since it would otherwise end at that
    // character. Many expected pieces end in a blank after the position, so that 8 does not match
    // 80.
    const std::pair<std::wstring, const char*> cases[] = {
        {L"", R"(Expected "SELECT" at character 1 of the query.)"},
        {L"SELECT FROM DX_INFOOBJECTS", "Expected a property at character 8 "},
        {L"SELECT TOP -1 a FROM DX_INFOOBJECTS", "Expected a number of objects at character 12 "},
        {L"SELECT TOP 2147483648 a FROM DX_INFOOBJECTS", "too large at character 12 "},
        {L"SELECT a FROM objects", "Expected a table at character 15 "},
        {L"SELECT a FROM DX_INFOOBJECTS; DROP", "Expected the end at character 29 "},
        {where(L"a = "), "Expected a number or a quoted text at character 40 "},
        {where(L"a = 1x"), "Expected a number or a quoted text at character 40 "},
        {where(L"a = 9223372036854775808"), "too large"},
        {where(L"a = 'it''s"), "has no end at character 40 "},
        {where({L"a = 'x\0y'", 9}), "has no end"},
        {where(L"a'%x%'"), "Expected a comparison at character 37 "},
        {where(L"a IN (1,)"), "Expected a number or a quoted text"},
        {where(L"(a = 1"), R"x(Expected ")" at character 42 )x"},
        {where(L"PARENTS('a=1', 'b=2 c')"),
         "Expected the end at character 5 of the quoted filter at character 51 of the query."},
    };
    for (const auto& [text, error] : cases)
        EXPECT_THAT(ErrorOf(text), HasSubstr(error)) << ToUtf8(text);
}

TEST(Parser, BoundsDepthButNotLength)
{
    EXPECT_NO_THROW(ParseFilter(Repeated(L"(", MAX_DEPTH) + L"a=1" + Repeated(L")", MAX_DEPTH)));
    // Input this deep must end in an error and not exhaust the stack.
    for (const wchar_t* opening : {L"(", L"NOT "})
        EXPECT_THAT(ErrorOf(Concat({HEAD, Repeated(opening, 100'000)})), HasSubstr("nested too deeply"));
    // A quoted filter does not start counting anew: behind MAX_DEPTH NOTs, PARENTS goes beyond the
    // bound.
    EXPECT_THAT(ErrorOf(Concat({HEAD, Repeated(L"NOT ", MAX_DEPTH), L"PARENTS('a=1', 'b=2')"})),
                HasSubstr("nested too deeply"));

    // A chain of ORs becomes one node with 1 + 9,999 operands, not a nested tree, so its length
    // does not count as depth.
    EXPECT_EQ(ParseFilter(L"a=0" + Repeated(L" OR a=1", 9'999)).operands.size(), 10'000);
    EXPECT_EQ(ParseFilter(L"a IN (0" + Repeated(L",1234567", 99'999) + L")").values.size(), 100'000);
}

} // namespace
} // namespace repository::query
