/*
 * Runs tables of raw URL-encoded and cookie texts through the two parsers of Values, then asks the
 * result by field name. The form parser decodes and notes the first field with broken UTF-8; the
 * cookie parser leaves values as they came.
 */
#include "console/Http.h"

#include <gtest/gtest.h>

namespace {

using console::Values;

// Fields are split before they are decoded, so %26 ends no field. Names are decoded too: %61=b=c
// is the field a with the value b=c, as the first = divides them.
TEST(Values, DecodesQueriesAndForms)
{
    const struct {
        const char* text;
        std::optional<std::wstring_view> value;
    } cases[] = {
        {"a=two+words%2B%26", L"two words+&"},
        {"x=1&a=%C3%a9%F0%9F%98%80", L"é\U0001F600"},
        {"%61=b=c", L"b=c"},
        {"&&a", L""},
        {"a=first&a=second", L"first"},
        {"a=%zz%-1%4", L"%zz%-1%4"},
        {"a=%FF", L"\uFFFD"},
        {"a=x%00y", std::wstring_view(L"x\0y", 3)},
        {"A=1&aa=2", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(Values::FromUrlEncoded(text).Find(L"a"), value) << text;
}

// %C0%BC and %E0%80%BC are overlong forms of <, %ED%A0%80 is a surrogate and %F4%90%80%80 lies
// beyond U+10FFFF. %EF%BF%BD is a real U+FFFD and not reported.
TEST(Values, KnowTheFirstFieldThatIsNoUtf8)
{
    const struct {
        const char* text;
        std::optional<std::wstring> unreadable;
    } cases[] = {
        {"a=%C3%A9%F0%9F%98%80&b=%EF%BF%BD", std::nullopt},
        {"a=1&b=x%FF&c=%FF", L"b"},
        {"a=%C0%BC", L"a"},
        {"a=%E0%80%BC", L"a"},
        {"a=%ED%A0%80", L"a"},
        {"a=%ED%B0%80", L"a"},
        {"a=%F4%90%80%80", L"a"},
        {"a=%E2%82", L"a"},
        {"a=\xC3", L"a"},
        {"%FF=1", L"\uFFFD"},
    };
    for (const auto& [text, unreadable] : cases) {
        Values values = Values::FromUrlEncoded(text);
        EXPECT_EQ(values.Unreadable(), unreadable) << text;
        values.Remove(L"a");
        EXPECT_EQ(values.Unreadable(), unreadable) << "a field that is taken away stays known: " << text;
    }
}

TEST(Values, SplitsCookiesWithoutDecodingThem)
{
    const Values cookies = Values::FromCookieHeader("EMBED=1; other=a+b=%20;last=");
    EXPECT_EQ(cookies.Find(L"EMBED"), L"1");
    EXPECT_EQ(cookies.Find(L"other"), L"a+b=%20");
    EXPECT_EQ(cookies.Find(L"last"), L"");
}

} // namespace
