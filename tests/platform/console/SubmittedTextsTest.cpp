#include "console/SubmittedTexts.h"

#include "platform/console/Fixture.h"

namespace {

using console::RefusalOf;
using console::Values;
using testing::HasSubstr;

std::string RefusalOf(const std::wstring& name, const std::wstring& value)
{
    Values values;
    values.Add(L"other", L"fine");
    values.Add(name, value);
    return ToUtf8(RefusalOf(values).value_or(L""));
}

TEST(SubmittedTexts, EachKindHasItsLongestText)
{
    const std::pair<const wchar_t*, std::size_t> longest[] = {
        {L"user", 500},       {L"title", 1'000}, {L"desc", 50'000},        {L"keywords", 2'000},
        {L"variable", 1'000}, {L"find", 1'000},  {L"userlist", 4'194'304}, {L"sender", 10'000},
    };
    for (const auto& [name, characters] : longest) {
        EXPECT_EQ(RefusalOf(name, std::wstring(characters, L'\U0001F600')), "") << ToUtf8(name);
        EXPECT_THAT(RefusalOf(name, std::wstring(characters + 1, L'x')),
                    HasSubstr("at most " + std::to_string(characters) + " characters"))
            << ToUtf8(name);
    }
    EXPECT_THAT(RefusalOf(L"title", std::wstring(1'001, L'x')), HasSubstr("A title may be"));
    EXPECT_THAT(RefusalOf(std::wstring(10'001, L'n'), L""), HasSubstr("A submitted text may be"));
}

TEST(SubmittedTexts, NoTextHoldsWhatNoFormSends)
{
    const struct {
        const wchar_t* name;
        std::wstring value;
        bool taken;
    } cases[] = {
        {L"title", std::wstring(L"a\0b", 3), false},
        {L"title", L"a\tb", true},
        {L"title", L"a\nb", false},
        {L"keywords", L"a\rb", false},
        {L"description", L"two\r\nlines\tand a tab", true},
        {L"msg", L"Dear all,\r\n", true},
        {L"to", L"\x1B[31m", false},
        {L"description", L"\x7F", false},
        {L"description", L"\x85", false},
        {L"description", L"\xA0\u00E9\u2028", true},
        {L"a\x01", L"", false},
    };
    for (const auto& [name, value, taken] : cases) {
        const std::string refusal = RefusalOf(name, value);
        EXPECT_EQ(refusal.empty(), taken) << ToUtf8(name) << " = " << ToUtf8(value);
        if (!taken) {
            EXPECT_THAT(refusal, HasSubstr("control character")) << ToUtf8(name);
        }
    }
    EXPECT_THAT(RefusalOf(L"a\x01", L""), HasSubstr("\"a\uFFFD\""));
}

using Wizard = ConsoleFixture;

TEST_F(Wizard, StoresNoTextThatNoFormSends)
{
    const std::string url = "infoobject.dkp?action=-7&obtype=QuarlinVantor.Publication&id=1300&cmd=new";
    const auto publications = [&] { return platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS").size(); };
    const std::size_t before = publications();
    for (const Fields& texts : {Fields{{"title", std::string(300'000, 'x')}}, Fields{{"desc", std::string("a\0b", 3)}},
                                Fields{{"keywords", std::string(2'001, 'k')}}}) {
        Fields form{{"title", "Fresh"}, {"desc", "About"}, {"keywords", "a b"}, {"categories", ""}};
        for (const auto& [name, value] : texts)
            form[name] = value;
        const PageAnswer answer = client.Post(url, form);
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(answer.Page(), "console-error");
    }
    EXPECT_EQ(publications(), before);
}

} // namespace
