/*
 * Checks small helpers of the admin pages by their results: the address of the frameset, formatted
 * numbers, file name options, checkbox rows and lists of IDs. Most are called directly with
 * literals. The frameset tests pass an AdapterRequest, which supplies a cookie text and a path in
 * place of a web server, and the relation list runs on a test platform with a page call around it.
 */
#include "adminhelper/AdminBasics.h"

#include "com/Object.h"
#include "support/PageCall.h"
#include "support/Probes.h"
#include "vklib/Locale.h"

#include <gmock/gmock.h>

namespace {

// German writes a comma before decimals and a point between thousands, so a result formatted for
// the wrong locale cannot match.
constexpr LCID GERMAN = 0x0407;

/// A request that came through a web adapter with that session cookie and path prefix.
class AdapterRequest : public Implements<IWASRequest, IWASSessionData, IWASServerVariables> {
public:
    // Stores views and does not copy the texts, so they must outlive the request; the string
    // literals in these tests do.
    explicit AdapterRequest(std::wstring_view cookie, std::wstring_view path = L"custom/")
        : m_cookie(cookie), m_path(path)
    {
    }

    // The session's values are not needed to build the address, and a call to them would fail
    // here.
    HRESULT SetValue(BSTR /*name*/, VARIANT /*value*/) noexcept override { return E_NOTIMPL; }
    HRESULT GetValue(BSTR /*name*/, VARIANT* /*value*/) noexcept override { return E_NOTIMPL; }
    HRESULT GetCookieText(BSTR* text) noexcept override { return CopyToBstr(m_cookie, text); }
    // Answers with the path whichever variable is asked for.
    HRESULT GetVariable(BSTR /*name*/, BSTR* value) noexcept override { return CopyToBstr(m_path, value); }

private:
    std::wstring_view m_cookie;
    std::wstring_view m_path;
};

TEST(AdminBasics, TheFramesetIsOnThePageOfTheRequestsAdapter)
{
    // A jsessionid cookie of either case leads to the .jsp page, but not when a cookie of ASP.NET
    // stands beside it. The parent address is encoded, so its slashes become %2F. An ID is
    // appended when it is above zero: 7 is, -1 and 0 are not. A report has no frameset and gets an
    // empty address, which is not an error.
    const std::tuple<const wchar_t*, const wchar_t*, LONG, const wchar_t*> cases[] = {
        {L"JSESSIONID=1", PROGID_PUBLICATION_T, 7, L"custom/AdminFrameset.jsp?parenturl=%2Fapp%2Fadmin%2Fen%2F&id=7"},
        {L"jsessionid=1; ASP.NET_SessionId=2", PROGID_CATEGORY_W, -1,
         L"/app/custom/Common/admin.aspx?parenturl=%2Fapp%2Fadmin%2Fen%2F"},
        {L"other=1", L"quarlinvantor.report", 0, L"/app/custom/Common/admin.aspx?parenturl=%2Fapp%2Fadmin%2Fen%2F"},
        {L"jsessionid=1", PROGID_REPORT_W, 7, L""},
    };
    for (const auto& [cookie, kind, id, url] : cases)
        EXPECT_EQ(GetAdminFramesetURL(MakeObject<AdapterRequest>(cookie), kind, L"/app/admin/en/", id).OrThrow().Text(),
                  url);
}

TEST(AdminBasics, TheFramesetOfAnAdapterWhosePathLeadsElsewhereIsRefused)
{
    // A browser reads an address that begins with two slashes as one on another host, so such a
    // prefix has to end in an error and not in a link.
    const auto request = MakeObject<AdapterRequest>(L"JSESSIONID=1", L"//elsewhere.test/");
    EXPECT_EQ(GetAdminFramesetURL(request, PROGID_PUBLICATION_T, L"/app/admin/en/", 7).hr, E_INVALIDARG);
}

TEST(AdminBasics, NumbersAndTexts)
{
    // Sizes are divided by 1024 until a unit fits: 1536 gives 1.5 K, with the comma of the locale.
    // T is the last unit, so 1024 to the fifth power shows as 1,024.00 T. Zero gets no decimals,
    // and a text that is not a number comes back unchanged.
    const std::pair<SWCharString, const wchar_t*> cases[] = {
        {FormatByteSize(L"0", GERMAN), L"0 "},
        {FormatByteSize(L"1023", LOCALE_ENGLISH_US), L"1,023.00 "},
        {FormatByteSize(L"1536", GERMAN), L"1,50 K"},
        {FormatByteSize(L"1125899906842624", LOCALE_ENGLISH_US), L"1,024.00 T"},
        {FormatByteSize(L"many", GERMAN), L"many"},
        {FormatLocaleInteger(-1234567, GERMAN), L"-1.234.567"},
        {CompleteKindProgID(L"Folder"), PROGID_FOLDER_W},
        {CompleteKindProgID(L"quarlinvantor.Folder"), L"quarlinvantor.Folder"},
    };
    for (const auto& [built, expected] : cases)
        EXPECT_EQ(built, expected);

    EXPECT_EQ(ToAnsiString(L"é"), "é");
    // A surrogate without its partner is no character and has no counterpart to convert to, so a
    // question mark takes its place.
    EXPECT_EQ(ToAnsiString(SWCharString(1, 0xD800)), "?");
    EXPECT_TRUE(IsTraditionalChineseLocale(L"zh-TW"));
    EXPECT_FALSE(IsTraditionalChineseLocale(L"zh-cn"));
    EXPECT_TRUE(IsDocumentKind(PROGID_FULLCLIENT_T));
    EXPECT_FALSE(IsDocumentKind(PROGID_PUBLICATION_T));
}

TEST(AdminBasics, FileNameOptionsFollowThePlaceholdersInTheName)
{
    // The two flags say whether the extension mark is set and whether the ID option is checked. An
    // empty name counts as having both, and a single character after .%EXT% is enough to lose the
    // mark.
    const std::tuple<const wchar_t*, bool, bool> cases[] = {
        {L"", true, true}, {L".%EXT%", true, false}, {L"%PX_ID%.%ext%", false, true}, {L".%EXT%x", false, false}};
    for (const auto& [name, extension, id] : cases) {
        const FileNameOptions options = GetFileNameOptionFlags(name, false, true);
        EXPECT_EQ(!options.extensionMark.IsEmpty(), extension) << name;
        EXPECT_EQ(Captures(options.idOption, "(CHECKED)").size(), id) << name;
        // The ID option is disabled in each case, whether it is checked or not; with the second
        // argument true, as in the last check, there is no option at all.
        EXPECT_EQ(Captures(options.idOption, "(DISABLED)").size(), 1U);
    }
    EXPECT_TRUE(GetFileNameOptionFlags(L"", true, false).idOption.IsEmpty());
}

TEST(AdminBasics, ACheckboxRowCarriesItsStateAndItsNameAsText)
{
    const auto attributes = [](bool checked, bool enabled) {
        // Takes the text from the name up to the end of the tag, which leaves the label out of the
        // comparison.
        return Captures(BuildCheckboxRowHTML(7, L"a\"", checked, MSG_USERS, enabled), "name=(.*?) *>").at(0);
    };
    EXPECT_EQ(attributes(true, true), R"("a&quot;" value="7" checked)");
    // Two spaces stand before DISABLED because the place of "checked" stays empty between them.
    EXPECT_EQ(attributes(false, false), R"("a&quot;" value="7"  DISABLED)");
}

TEST(AdminBasics, ARelationListIsAppendedWholeEachTime)
{
    const TestPlatform platform(R"({"users": [{"id": 1200, "name": "a"}, {"id": 1201, "name": "b"}],
                                    "publications": [{"id": 1900, "name": "P", "principals": [1200, 1201]}]})");
    PageClient client(platform);
    const PageCall call(client);
    const auto principals = Get(platform.OpenPublication(1900), &ISPublication::get_Principals).OrThrow();

    // Starts with text in place to show that IDs are appended after a comma. The call without a
    // collection must add nothing, not even a comma, or the result would read 7,,1200.
    SWCharString text = L"7";
    ObjectRelativeIDsToString(call.page, text, nullptr);
    ObjectRelativeIDsToString(call.page, text, principals);
    EXPECT_EQ(text, L"7,1200,1201");

    SWCharString again;
    // Walks the same collection object a second time, so a position kept from the first walk would
    // leave this text empty or short.
    ObjectRelativeIDsToString(call.page, again, principals);
    EXPECT_EQ(again, L"1200,1201") << "from the list's start, wherever an earlier walk left it";
}

} // namespace
