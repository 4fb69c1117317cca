#include "console/Http.h"

#include <gtest/gtest.h>

namespace {

using console::Values;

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

TEST(Values, SplitsCookiesWithoutDecodingThem)
{
    const Values cookies = Values::FromCookieHeader("EMBED=1; other=a+b=%20;last=");
    EXPECT_EQ(cookies.Find(L"EMBED"), L"1");
    EXPECT_EQ(cookies.Find(L"other"), L"a+b=%20");
    EXPECT_EQ(cookies.Find(L"last"), L"");
}

} // namespace
