/*
 * Pins the exact output of the text helpers: conversion to and from UTF-8 and numbers, message
 * markers, resources, encoders for web pages and queries, paths, scrambled passwords and registry
 * values. Inputs are chosen at the borders, such as malformed bytes, embedded NULs, overflow and
 * missing parts. The ErrorReporter test depends on the order of its calls, because reading an
 * error description uses it up.
 */
#include "com/ErrorInfo.h"
#include "vklib/ErrorReporter.h"
#include "vklib/Paths.h"
#include "vklib/QueryString.h"
#include "vklib/Registry.h"
#include "vklib/Resources.h"
#include "vklib/Scrambler.h"
#include "vklib/WebEncode.h"

#include <gmock/gmock.h>

#include <limits>

namespace {

using namespace std::literals;
using SWCharStringConv::FromString;

TEST(Strings, Utf8GoesBothWaysAndReplacesWhatIsMalformed)
{
    EXPECT_EQ(ToUtf8(L"a\u00E9\u20AC\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(FromUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), L"a\u00E9\u20AC\U0001F600");
    // C0 BC is an overlong form of "<" and must not decode to it; both bytes are replaced one by
    // one. The cut-off sequence at the end gives a single replacement.
    EXPECT_EQ(FromUtf8("\xC0\xBCz\xE2\x82"), L"\uFFFD\uFFFDz\uFFFD");
    // wchar_t has 32 bits here, so it can hold values that are no character: a lone surrogate, one
    // beyond 0x10FFFF and a negative one.
    EXPECT_EQ(FromUtf8(ToUtf8(std::wstring{0xD800, 0x110000, -1})), L"\uFFFD\uFFFD\uFFFD");
    // The explicit lengths keep the NUL inside the text: 5 characters become 4 + 1 + 1 + 1 + 2 = 9
    // bytes.
    EXPECT_EQ(ToUtf8(std::wstring(L"\U0001F600<\0>\u00E9", 5)), std::string("\xF0\x9F\x98\x80<\0>\xC3\xA9", 9));
    EXPECT_EQ(FromUtf8(std::string("\xC3\xA9<\0>\xF0\x9F\x98\x80", 9)), std::wstring(L"\u00E9<\0>\U0001F600", 5));

    // A long text is written a block at a time, and a character beyond ASCII may stand anywhere in one.
    std::wstring longText(200, L'a');
    longText[63] = L'\u00E9';
    longText[64] = static_cast<wchar_t>(0xD800);
    longText[199] = L'\U0001F600';
    std::wstring expected = longText;
    expected[64] = L'\uFFFD';
    EXPECT_EQ(ToUtf8(longText).size(), 197 + 2 + 3 + 4);
    EXPECT_EQ(FromUtf8(ToUtf8(longText)), expected);
}

TEST(Strings, CaseIsIgnoredBeyondAscii)
{
    EXPECT_TRUE(EqualsNoCase(L"\u039F\u0394\u039F\u03A3", L"\u03BF\u03B4\u03BF\u03C2"));
    // By code, "a" (97) would come after "B" (66).
    EXPECT_LT(compareNoCase(L"a", L"B"), 0);
    EXPECT_GT(compareNoCase(L"ab", L"A"), 0);
    EXPECT_EQ(FindNoCase(L"Caf\u00C9", L"f\u00E9"), 2U);
    EXPECT_EQ(FindNoCase(L"a", L"ab"), std::wstring_view::npos);
    EXPECT_EQ(ToUpper(L"px_\u00E9"), L"PX_\u00C9");
}

TEST(Strings, ANumberIsTheWholeTextOrNothing)
{
    EXPECT_EQ(FromString(L"-2147483648"), INT32_MIN);
    EXPECT_EQ(FromString<double>(L"1.5e3"), 1500);
    // The conversion accepts no blanks, plus sign or trailing characters, and a value one above
    // the 32-bit range fails where it could have wrapped.
    for (const auto* text : {L"", L" 1", L"1 ", L"+1", L"1x", L"1.0", L"0x10", L"2147483648", L"\u0131"})
        EXPECT_FALSE(FromString(text)) << text;
    EXPECT_FALSE(FromString<SHORT>(L"32768"));
    EXPECT_FALSE(FromString<ULONG>(L"-1"));
    EXPECT_FALSE(FromString<double>(L"nan"));
    EXPECT_EQ(SWCharStringConv::ToString(1234.5, 2), L"1234.50");
}

TEST(Strings, TheTokenizerYieldsEmptyTokens)
{
    std::vector<std::wstring_view> tokens;
    // The collected views are read after the tokenizer is gone, so they have to point into the
    // literal and not into the tokenizer.
    for (SStrTok list(L"12++9", L'+'); !list.AtEnd();)
        tokens.push_back(list.LeftStr());
    EXPECT_THAT(tokens, testing::ElementsAre(L"12", L"", L"9"));
}

TEST(Markers, AreFilledInOnePass)
{
    // The first insert is itself "%2"; a second pass would turn it into 200. %10 must be read as
    // ten and not as %1 followed by 0. Markers without an insert, with a leading zero or with a
    // number too large stay as they are.
    SResString text(L"%1|%10|%2%2|%11|%0A|%01|%99999999999|100%");
    text << L"%2";
    for (LONG number = 2; number <= 10; ++number)
        text << number * 100;
    EXPECT_EQ(text.Text(), L"%2|1000|200200|%11|%0A|%01|%99999999999|100%");
}

TEST(Markers, WriteACountWithThousandsSeparatorsAndANumberAsItIs)
{
    const std::pair<long long, const wchar_t*> counts[] = {
        {0, L"0"},
        {999, L"999"},
        {1'000, L"1,000"},
        {50'000, L"50,000"},
        {4'194'304, L"4,194,304"},
        {-1'234, L"-1,234"},
        {std::numeric_limits<long long>::min(), L"-9,223,372,036,854,775,808"},
    };
    for (const auto& [value, written] : counts)
        EXPECT_EQ(Count{value}.Text(), written) << value;
    SResString text(L"ID %1, %2 characters");
    text << LONG{4711} << Count{50'000};
    EXPECT_EQ(text.Text(), L"ID 4711, 50,000 characters");
}

TEST(Resources, KeepQuotedBlanksAndNameWhatIsMissing)
{
    // The blank at the end belongs to the text, since a variable's name is meant to follow it.
    EXPECT_EQ(SResManager::LoadStringW(47310), L"The request lacks a required variable: ");
    EXPECT_FALSE(SResManager::HasString(7654321));
    // A missing string still yields a text with its number, so a message can be shown; missing
    // HTML throws instead.
    EXPECT_THAT(SResManager::LoadStringW(7654321), testing::HasSubstr(L"7654321"));
    EXPECT_THROW(SResManager::LoadHTML(7654321), ComError);
}

TEST(ErrorReporter, LeavesADescriptionThatServesOnceAndOnlyForItsOwnFailure)
{
    EXPECT_EQ(ReportBrenlowError(GUID_NULL, GUID_NULL, 42208, {L"%1"}, E_ABORT), E_ABORT);
    // The first call returns the description and uses it up, so the second falls back to the
    // general text for the code.
    EXPECT_EQ(GetCOMError(E_ABORT), L"The collection has no item \"%1\".");
    EXPECT_EQ(GetCOMError(E_ABORT), L"The operation was stopped. Error code 0x80004004");

    // This description belongs to E_ABORT, so a query for another code must ignore it.
    SetErrorInfo({E_ABORT, L"Stale"});
    EXPECT_EQ(GetCOMError(MakeResult(0x80041234)), L"The operation failed. Error code 0x80041234");
}

TEST(WebEncode, NothingEscapesFromItsContext)
{
    // Input that is already encoded is encoded again: &amp; turns into &amp;amp; and so displays
    // exactly as it was given.
    EXPECT_EQ(SWebEncode::HTMLEncode(L"<a b=\"c\" d='e'>&amp;\u00E9"),
              L"&lt;a b=&quot;c&quot; d=&#39;e&#39;&gt;&amp;amp;\u00E9");
    EXPECT_EQ(SWebEncode::JavaScriptEncode(L"'\"\\</s>&%27\n\u2028\u00E9"),
              L"\\u0027\\u0022\\u005C\\u003C/s\\u003E\\u0026\\u002527\\u000A\\u2028\u00E9");
    // The sv suffix keeps the final NUL in the text; as a plain literal it would end before it. A
    // blank becomes %20 here but + in URLStrEncode.
    EXPECT_EQ(SWebEncode::URLEncodeSimple(L"a b+&=/'\u00E9~\0"sv), L"a%20b%2B%26%3D%2F%27%C3%A9~%00");
    EXPECT_EQ(CNameValuePairs::URLStrEncode(L"a b+"), L"a+b%2B");
    // Alternating blanks keep the width of a run while the line can still break there.
    EXPECT_EQ(SWebEncode::HTMLNonBreakableSpaceStippled(L"a b   c"), L"a b &nbsp; c");
}

TEST(WebEncode, UsesTheClientsCodeSet)
{
    using CNameValuePairs::URLStrEncodeBytewise;
    EXPECT_EQ(URLStrEncodeBytewise(L"\u20AC\u3042", ExplicitCodeSet::Windows1252, false), L"%80%3F");
    EXPECT_EQ(URLStrEncodeBytewise(L"\u3042", ExplicitCodeSet::ShiftJis, false), L"%82%A0");
    EXPECT_EQ(URLStrEncodeBytewise(L"", ExplicitCodeSet::ShiftJis, false), L"");
}

TEST(QueryString, GivesOneLiteralInEitherOrder)
{
    SWCharString validatedFirst = L"O'Neil 5%_[x]";
    SWCharString wrappedFirst = SQueryString::WrapWildCardCharsFromString(validatedFirst);
    // ValidateAStringValue changes its argument in place by doubling quotes. Wrapping touches only
    // %, _ and [, so neither step disturbs the other and both orders end in the same text.
    EXPECT_TRUE(SInfoQueryString::ValidateAStringValue(validatedFirst));
    EXPECT_TRUE(SInfoQueryString::ValidateAStringValue(wrappedFirst));
    EXPECT_EQ(wrappedFirst, L"O''Neil 5[%][_][[]x]");
    EXPECT_EQ(SQueryString::WrapWildCardCharsFromString(validatedFirst), wrappedFirst);

    SWCharString withNul = L"'\0'"s;
    // A NUL makes the call return false, yet the text is still cleaned: the NUL is dropped and
    // both quotes are doubled.
    EXPECT_FALSE(SInfoQueryString::ValidateAStringValue(withNul));
    EXPECT_EQ(withNul, L"''''");
}

TEST(Paths, SplitAtEitherSlashAndTheLastDot)
{
    // Only a dot after the last slash starts an extension, so "a.b/c" has none.
    const std::array<std::wstring_view, 4> cases[] = {
        {L"/admin/infoobject.dkp", L"/admin/", L"infoobject", L".dkp"},
        {L"a.b\\c.tar.gz", L"a.b\\", L"c.tar", L".gz"},
        {L"a.b/c", L"a.b/", L"c", L""},
        {L"c", L"", L"c", L""},
    };
    for (const auto& expected : cases) {
        const PathParts parts = SplitPath(expected[0]);
        EXPECT_EQ((std::array{expected[0], parts.directory, parts.name, parts.extension}), expected);
    }
    EXPECT_EQ(AppendSlashToDir(UnifyAllSlashes(L"a\\b/c", L'/'), L'/'), L"a/b/c/");
    EXPECT_EQ(AppendSlashToDir(L"a/", L'/'), L"a/");
}

TEST(Paths, AnAddressNeedsAStoreAndAName)
{
    EXPECT_EQ(LVQUrl(L"lvq://Output/a/b/Sales.pdf").GetFileName(), L"Sales.pdf");
    EXPECT_EQ(LVQUrl(L"LVQ://Output/Sales").GetFileName(), L"Sales");
    for (const auto* text : {L"", L"Sales.pdf", L"http://Output/a", L"lvq://Output", L"lvq://Output/", L"lvq:///a"})
        EXPECT_THROW(LVQUrl{text}, LVQUrlException) << text;
}

TEST(Scrambler, GivesThePasswordBackAndKeepsATextOfAnotherForm)
{
    SWCharString password;
    EXPECT_TRUE(SScrambler::DecryptPasswordDB(L"~db~c6a6", password));
    EXPECT_EQ(password, L"ab");
    EXPECT_TRUE(SScrambler::DecryptPasswordDB(SScrambler::EncryptPasswordDB(L"p\u00E4ssw\u20ACrd"), password));
    EXPECT_EQ(password, L"p\u00E4ssw\u20ACrd");

    for (const auto* text : {L"c6a6", L"~db~c6a", L"~db~zz"}) {
        EXPECT_FALSE(SScrambler::DecryptPasswordDB(text, password));
        // On failure the output receives the input unchanged, replacing the password left from the
        // round trip above.
        EXPECT_EQ(password, text);
    }
}

TEST(VantorRegistry, AppendsNoEmptyLevel)
{
    VantorRegistry(true, L"Tests").WriteValue(L"Size", L"5");
    VantorRegistry key(true);
    // An empty name adds no level, so the next one still lands directly below the root. "tests"
    // finds "Tests", as key names ignore case.
    key.appendKey(L"");
    key.appendKey(L"tests");
    EXPECT_EQ(key.ReadValue(L"Size"), L"5");
    // The flag selects separate trees: what was written with true is not visible with false.
    EXPECT_EQ(VantorRegistry(false, L"Tests").ReadValue(L"Size"), L"");
}

} // namespace
