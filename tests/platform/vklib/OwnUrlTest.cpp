/*
 * Checks which texts OwnUrl::Checked accepts as an address within this site, and how an accepted
 * address grows. UrlQuery encodes the parameters, and With, At, Path and + derive new addresses
 * from a given one without changing it.
 */
#include "vklib/OwnUrl.h"

#include <gmock/gmock.h>

namespace {

TEST(OwnUrl, ATextFromOutsideIsTakenOnlyAsAPathOfThisSite)
{
    // A colon or a double slash counts only before the query, so page=a:b passes. Browsers read a
    // backslash like a slash and drop tabs, line breaks and leading blanks, so such texts could
    // still lead to another site and are refused.
    const std::pair<std::wstring_view, bool> cases[] = {
        {L"", true},
        {L"home", true},
        {L"/admin/AdminFrameset.jsp?id=1900&seltab=History", true},
        {L"admin.dkp?page=a:b&next=http://elsewhere.test/", true},
        {L"../static/a%20b.css#top", true},
        {L"?id=7", true},
        {L"javascript:alert(1)", false},
        {L"JavaScript:alert(1)", false},
        {L"http://elsewhere.test/", false},
        {L"//elsewhere.test/admin/", false},
        {L"\\\\elsewhere.test", false},
        {L"/\\elsewhere.test", false},
        {L" //elsewhere.test", false},
        {L"java\tscript:alert(1)", false},
        {L"/admin/\nhome", false},
        {L"/admin/home\x7f", false},
        {L"/admin/home\u0085", false},
        {L"/admin/a b", false},
    };
    for (const auto& [text, taken] : cases) {
        const Result<OwnUrl> url = OwnUrl::Checked(text);
        EXPECT_EQ(url.hr, taken ? S_OK : E_INVALIDARG) << ToUtf8(text);
        // Value is read only after success, as a refused text has no address to give.
        if (taken) {
            EXPECT_EQ(url.Value().Text(), text);
        }
    }
}

TEST(OwnUrl, GrowsByParametersAFragmentAndWhatFollowsItsPath)
{
    const OwnUrl page = UrlQuery().With(L"id", 7).After(L"infoobject.dkp");
    EXPECT_EQ(page.Text(), L"infoobject.dkp?id=7");
    // With joins by & because the page already has a query; "home" below has none and gets a
    // question mark.
    EXPECT_EQ(page.With(UrlQuery().With(L"tab", L"a&b")).Text(), L"infoobject.dkp?id=7&tab=a%26b");
    EXPECT_EQ(OwnUrl(L"home").With(UrlQuery().With(L"folder", 3)).Text(), L"home?folder=3");
    EXPECT_EQ(page.With({}).Text(), page.Text());
    EXPECT_EQ(page.At(L"a b").Text(), L"infoobject.dkp?id=7#a%20b");
    EXPECT_EQ(page.At(L"x").Path().Text(), L"infoobject.dkp");
    EXPECT_EQ((OwnUrl(L"/admin/") + page).Text(), L"/admin/infoobject.dkp?id=7");
    // Each part is valid alone, but joined they would read "//elsewhere.test", which names another
    // host. The result is therefore checked again.
    EXPECT_THROW(OwnUrl(L"/") + OwnUrl(L"/elsewhere.test"), ComError);
}

} // namespace
