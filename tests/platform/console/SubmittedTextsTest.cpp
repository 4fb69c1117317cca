/*
 * Checks the console's rules for texts that a form submits: how long each field may be, how its
 * characters are counted, and which characters it may hold. Most tests go through Refusal, which
 * puts the field into a Values beside a harmless one and asks console::RefusalOf for the reason,
 * so an empty answer means the text is taken. RuleOf and LengthOf are also asked directly where
 * the exact number matters. The last test posts refused texts to the running console and checks
 * that nothing was stored.
 */
#include "console/SubmittedTexts.h"

#include "platform/console/Fixture.h"
#include "vklib/Resources.h"

namespace {

using console::Values;
using testing::HasSubstr;

/// Why the values are refused, with the field among others that are fine; empty when they are not.
std::string Refusal(const std::wstring& name, const std::wstring& value)
{
    // The harmless field goes in first, so a check that stopped after the first value would find
    // nothing to refuse.
    Values values;
    values.Add(L"other", L"fine");
    values.Add(name, value);
    return ToUtf8(console::RefusalOf(values).value_or(L""));
}

TEST(SubmittedTexts, EachKindHasItsLongestText)
{
    // Each pair is a field and the greatest length it may have. "unnamed" stands for names without
    // a rule of their own, which get 10,000.
    const std::pair<const wchar_t*, std::size_t> longest[] = {
        {L"user", 500},
        {L"title", 1'000},
        {L"desc", 50'000},
        {L"keywords", 2'000},
        {L"variable", 1'000},
        {L"find", 1'000},
        {L"findthis", 1'000},
        {L"userlist", 4'194'304},
        {L"subject_fail_hidden", 1'000},
        {L"msg", 50'000},
        {L"msg_success_hidden", 50'000},
        {L"sender", 10'000},
        {L"unnamed", 10'000},
    };
    for (const auto& [name, characters] : longest) {
        // The longest text is made of a character outside the 16-bit range, which takes four bytes
        // in UTF-8. A limit that counted bytes would refuse it at a quarter of the length.
        EXPECT_EQ(Refusal(name, std::wstring(characters, L'\U0001F600')), "") << ToUtf8(name);
        // One character more is refused, and the message writes the limit with thousands
        // separators, as in "at most 50,000 characters".
        EXPECT_THAT(Refusal(name, std::wstring(characters + 1, L'x')),
                    HasSubstr("at most " + ToUtf8(Count{static_cast<long long>(characters)}.Text()) + " characters"))
            << ToUtf8(name);
    }
    EXPECT_THAT(Refusal(L"title", std::wstring(1'001, L'x')), HasSubstr("A title may be"));
    EXPECT_THAT(Refusal(L"msg_fail_hidden", std::wstring(50'001, L'x')), HasSubstr("A text of an e-mail may be"));
    // The name is bounded as well as the value: here the value is empty and the name alone is one
    // character over 10,000.
    EXPECT_THAT(Refusal(std::wstring(10'001, L'n'), L""), HasSubstr("A submitted text may be"));
}

TEST(SubmittedTexts, AFieldIsBoundByWhatItsFormShowsBack)
{
    const std::wstring longest(10'000, L'x');
    // Three addresses, 9,998 characters as typed and 10,000 as shown.
    const std::wstring address(3'332, L'a');
    // The shown form adds a blank after each of the two semicolons, so one more letter makes
    // 10,001 and is refused.
    const std::wstring addresses = address + L';' + address + L';' + address;
    // A directory of 10,000 characters is taken with or without its final separator, for both are
    // shown as 10,001. With an x in that last place it would be shown as 10,002 and is refused.
    // The last "to" value has 10,001 characters as typed but is shown as "a; b", so it is taken:
    // the shown length decides, not the typed one.
    const std::tuple<const wchar_t*, std::wstring, bool> cases[] = {
        // A directory is shown with a separator at its end.
        {L"dir", longest, true},
        {L"dir", longest + L"/", true},
        {L"dir", longest + L"\\", true},
        {L"dir", longest + L"x", false},
        {L"specname", longest + L"x", false},
        // Addresses are shown without their blanks and empty pieces, joined by "; ".
        {L"to", addresses, true},
        {L"cc_fail_hidden", addresses + L"a", false},
        {L"to", L"  a  ;" + std::wstring(9'990, L' ') + L";  b ", true},
    };
    for (const auto& [name, value, taken] : cases)
        EXPECT_EQ(Refusal(name, value).empty(), taken) << ToUtf8(name) << ' ' << value.size();
    // The form's bound leaves room for the separator, while the check still refuses 10,001
    // characters that do not end in one.
    EXPECT_EQ(console::RuleOf(L"dir").longest, 10'001) << "the bound that the form writes";
    EXPECT_EQ(console::RuleOf(L"to").longest, 10'000);
}

/// `characters` as a text area counts them, with a line end after every 23, sent as the browser sends it.
std::wstring Typed(std::size_t characters, const std::wstring& lineEnd = L"\r\n")
{
    // With 50,000 characters there are 2,083 line ends, so the text sent with CR LF is 52,083
    // characters long and must still be taken.
    std::wstring text;
    for (std::size_t count = 1; count <= characters; ++count)
        text += count % 24 == 0 ? lineEnd : L"x";
    return text;
}

TEST(SubmittedTexts, CountsALineEndAsTheTextAreaDoes)
{
    EXPECT_EQ(Refusal(L"desc", Typed(50'000)), "");
    EXPECT_EQ(Refusal(L"msg", Typed(50'000, L"\n")), "");
    EXPECT_THAT(Refusal(L"desc", Typed(50'001)), HasSubstr("at most 50,000 characters"));
    // Only the pair is one line end: a CR or an LF alone is one character, and so is each of LF CR.
    EXPECT_EQ(console::LengthOf(L"a\r\nb"), 3);
    // These two read as CR, CR LF, LF and as LF, CR LF, CR: three characters each, though four are
    // sent.
    EXPECT_EQ(console::LengthOf(L"\r\r\n\n"), 3);
    EXPECT_EQ(console::LengthOf(L"\n\r\n\r"), 3);
    // The line feeds come before the carriage returns, so no CR LF pair arises where they meet and
    // all 50,001 characters count.
    EXPECT_THAT(Refusal(L"desc", std::wstring(25'001, L'\n') + std::wstring(25'000, L'\r')), HasSubstr("at most"));
}

TEST(SubmittedTexts, NoTextHoldsWhatItsFieldDoesNotSend)
{
    constexpr char TAKEN[] = "";
    constexpr char CONTROL[] = "control character";
    constexpr char LINE_END[] = "may not hold a line end";
    // The value is a std::wstring because the first case holds a NUL, which a plain pointer would
    // end at. A tab is taken in one-line fields too, but a line end only in the descriptions and
    // mail bodies. U+2028 and U+2029 count as line ends in a one-line field.
    const struct {
        const wchar_t* name;
        std::wstring value;
        const char* refusal;
    } cases[] = {
        {L"title", std::wstring(L"a\0b", 3), CONTROL},
        {L"title", L"a\tb", TAKEN},
        {L"title", L"a\nb", LINE_END},
        {L"keywords", L"a\rb", LINE_END},
        {L"description", L"two\r\nlines\tand a tab", TAKEN},
        {L"desc", L"two\nlines", TAKEN},
        {L"msg", L"Dear all,\r\n", TAKEN},
        {L"msg_fail_hidden", L"Dear all,\r\n", TAKEN},
        // A mail's header fields, which a line end would let a text add to.
        {L"subject", L"Weekly\r\nBcc: evil@example.com", LINE_END},
        {L"subject_success_hidden", L"Weekly\nBcc: evil@example.com", LINE_END},
        {L"to", L"a@example\r\nBcc: evil@example.com", LINE_END},
        {L"cc_fail_hidden", L"a@example\n", LINE_END},
        {L"sender_success_hidden", L"\ra@example", LINE_END},
        {L"user", L"Vera\n", LINE_END},
        {L"searchtext", L"Sales\r\n", LINE_END},
        {L"unnamed", L"a\nb", LINE_END},
        {L"to", L"\x1B[31m", CONTROL},
        {L"description", L"\x7F", CONTROL},
        {L"description", L"\x85", CONTROL},
        {L"description", L"\xA0\u00E9\u2028", TAKEN},
        {L"title", L"a\u2028b", LINE_END},
        {L"subject", L"Weekly\u2029Bcc: evil@example.com", LINE_END},
        {L"a\x01", L"", CONTROL},
        {L"a\nb", L"", LINE_END},
    };
    for (const auto& [name, value, refusal] : cases) {
        SCOPED_TRACE(ToUtf8(name) + " = " + ToUtf8(value));
        // The taken cases need their own comparison, since HasSubstr("") would match any refusal.
        if (*refusal == 0)
            EXPECT_EQ(Refusal(name, value), "");
        else
            EXPECT_THAT(Refusal(name, value), HasSubstr(refusal));
        // This overload judges the value alone. The last two cases are at fault in their name,
        // which holds \x01 or a line feed at index 1, so no refusal is expected for them here.
        EXPECT_EQ(console::RefusalOf(name, value).has_value(), *refusal != 0 && name[1] != L'\x01' && name[1] != L'\n')
            << "a field's own text is checked as the form's";
    }
    // The message quotes the name with the control character replaced by U+FFFD, so the character
    // itself does not reach the page.
    EXPECT_THAT(Refusal(L"a\x01", L""), HasSubstr("\"a\uFFFD\""));
}

using Wizard = ConsoleFixture;

TEST_F(Wizard, StoresNoTextThatNoFormSends)
{
    const std::string url = "infoobject.dkp?action=-7&obtype=QuarlinVantor.Publication&id=1300&cmd=new";
    const auto publications = [&] { return platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS").size(); };
    const std::size_t before = publications();
    // Each set spoils one field of a form that is otherwise complete: a title far over 1,000
    // characters, a description with a NUL, and keywords one character over 2,000.
    for (const Fields& texts : {Fields{{"title", std::string(300'000, 'x')}}, Fields{{"desc", std::string("a\0b", 3)}},
                                Fields{{"keywords", std::string(2'001, 'k')}}}) {
        Fields form{{"title", "Fresh"}, {"desc", "About"}, {"keywords", "a b"}, {"categories", ""}};
        for (const auto& [name, value] : texts)
            form[name] = value;
        const PageAnswer answer = client.Post(url, form);
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(answer.Page(), "console-error");
    }
    // The error page alone would not show that the store was left as it was, so the publications
    // are counted again.
    EXPECT_EQ(publications(), before);
}

} // namespace
