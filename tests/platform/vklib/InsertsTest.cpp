#include "vklib/Inserts.h"

#include <gmock/gmock.h>

namespace {

// Only a literal converts to markup. What else holds text must go through an encoder.
static_assert(std::is_convertible_v<decltype(L"<b>"), Markup>);
static_assert(!std::is_constructible_v<Markup, std::wstring> && !std::is_constructible_v<Markup, std::wstring_view> &&
              !std::is_constructible_v<Markup, const wchar_t*> && !std::is_constructible_v<Markup, wchar_t>);
static_assert(!Insert<std::wstring> && !Insert<const wchar_t*> && !Insert<ULONG> && Insert<Html> && Insert<LONG>);

template <class Text>
concept TakenAsItIs = requires(Text text)
{
    Markup::Trusted(text);
};
// clang before 16 does not check access inside a requirement, so only g++, which builds the code, can tell.
#ifndef __clang__
static_assert(!TakenAsItIs<SWCharString>, "markup as it is comes only from the encoders of the library");
#endif

#ifdef MARKUP_FROM_RUNTIME_ARRAY
// A build of this file with the macro set must fail: an array that is filled at run time is no literal, though its
// type is the same as a literal's.
[[maybe_unused]] Markup FromArray()
{
    wchar_t text[] = L"<b>";
    text[1] = L'i';
    return text;
}
#endif

#ifdef HTML_AMONG_ATTRIBUTES
// Encoded text is safe between tags and in a quoted value; among a tag's attributes a blank would start another one.
[[maybe_unused]] Markup AmongAttributes()
{
    constexpr HtmlTemplate<"value text tag"> option{1};
    return FillTemplate(option, LONG{1}, Html(L"a"), Html(L"onclick=go()"));
}
#endif

#ifdef TEXT_AS_URL
// Encoded text is no URL of our own: it could name any scheme.
[[maybe_unused]] Markup TextAsUrl()
{
    constexpr HtmlTemplate<"url text"> link{1};
    return FillTemplate(link, Html(L"javascript:go()"), Html(L"a"));
}
#endif

#ifdef MARKUP_IN_A_WORD
[[maybe_unused]] const Word quoted = L"a\" onclick=\"go()";
#endif

// A URL insert takes only a URL of our own: a text, such as one that a request holds, is no such URL.
static_assert(!std::is_constructible_v<OwnUrl, std::wstring> && !std::is_constructible_v<OwnUrl, std::wstring_view> &&
              !std::is_constructible_v<OwnUrl, const wchar_t*> && !std::is_constructible_v<Url, std::wstring_view>);

#ifdef URL_FROM_RUNTIME_TEXT
[[maybe_unused]] Url FromText(const std::wstring& text)
{
    return Url(text + L"?id=7");
}
#endif

#ifdef URL_LITERAL_TO_ANOTHER_SITE
[[maybe_unused]] const OwnUrl elsewhere = L"//elsewhere.test/admin/";
#endif

TEST(Markup, KeepsALiteralAndWhatIsAddedToIt)
{
    const Markup bold = L"<b>";
    Markup line = bold;
    line += Html(L"a < b");
    line += L"</b>";
    EXPECT_EQ(line.Text(), L"<b>a &lt; b</b>");
    EXPECT_EQ(bold.Text(), L"<b>");
    EXPECT_EQ((Markup() + L"" + Markup()).Text(), L"");
    EXPECT_TRUE(Markup(L"").IsEmpty());
}

TEST(Markup, EncodersSayWhereTheirTextGoes)
{
    const std::pair<Markup, std::wstring_view> cases[] = {
        {Html(L"a  <b> c"), L"a  &lt;b&gt; c"},
        {Html::OnOneLine(L"a  <b> c"), L"a&nbsp;&nbsp;&lt;b&gt;&nbsp;c"},
        {Html::KeepingBlanks(L"a  <b>   c"), L"a &nbsp;&lt;b&gt; &nbsp; c"},
        {Url(L"/a?b=1&c=\"2\""), L"/a?b=1&amp;c=&quot;2&quot;"},
        {UrlValue(L"a b&c"), L"a%20b%26c"},
    };
    for (const auto& [markup, expected] : cases)
        EXPECT_EQ(markup.Text(), expected);
}

TEST(Markup, APatternTakesItsInsertsInTurnAndLeavesMissingOnesAsTheyAre)
{
    const Markup pattern = L"<td id=\"%1\">%2%3</td>";
    EXPECT_EQ(FillPattern(pattern, LONG{7}, Html(L"%3&")).Text(), L"<td id=\"7\">%3&amp;%3</td>");
    EXPECT_EQ(FillPattern(pattern, LONG{1}, Word(), Html(), Html(L"unused")).Text(), L"<td id=\"1\"></td>");
}

} // namespace
