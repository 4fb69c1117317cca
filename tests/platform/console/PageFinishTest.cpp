/*
 * Gives pieces of HTML to FinishedHtml and compares the whole result, then fetches real pages from
 * the console to see that they passed through the same step. Finishing inserts text and leaves the
 * rest as written: a maxlength right after the tag name of a text field, and the shared head right
 * after the head tag. The expected bounds come from RuleOf, so a changed rule needs no change in
 * the tables.
 */
#include "console/PageFinish.h"

#include "console/SubmittedTexts.h"
#include "platform/console/Fixture.h"

namespace {

using console::FinishedHtml;
using testing::HasSubstr;
using testing::StartsWith;

/// The bound that the console holds a field of that name to.
std::string Bound(const wchar_t* name)
{
    return "maxlength=\"" + std::to_string(console::RuleOf(name).longest) + '"';
}

TEST(PageFinish, EveryTextFieldSaysTheBoundOfItsName)
{
    // The > in the value "a > b" is quoted and must not end the tag. The tag name has to match as
    // a whole, so inputs is no input, and the a<b in the script opens no tag. Fields after the
    // closing script tag are finished again, as the user field shows.
    const std::pair<std::string, std::string> fields[] = {
        {R"(<input id="title" name="title" value="a > b" required>)",
         "<input " + Bound(L"title") + R"( id="title" name="title" value="a > b" required>)"},
        {"<input type=search name=find>", "<input " + Bound(L"find") + " type=search name=find>"},
        {R"(<input type="password" name='password'/>)",
         "<input " + Bound(L"password") + R"( type="password" name='password'/>)"},
        {R"(<textarea name="desc" rows="2"></textarea>)",
         "<textarea " + Bound(L"desc") + R"( name="desc" rows="2"></textarea>)"},
        {R"(<input name="subject_fail_hidden">)",
         "<input " + Bound(L"subject_fail_hidden") + R"( name="subject_fail_hidden">)"},
        // What a form does not send as a text, what it sends under no name, and a field that has its own bound.
        {R"(<input type="hidden" name="title">)", R"(<input type="hidden" name="title">)"},
        {R"(<input type="checkbox" name="title">)", R"(<input type="checkbox" name="title">)"},
        {R"(<input type="number" name="retryCount">)", R"(<input type="number" name="retryCount">)"},
        {R"(<input id="Start-date" class="date">)", R"(<input id="Start-date" class="date">)"},
        {R"(<input name="title" maxlength="20">)", R"(<input name="title" maxlength="20">)"},
        {R"(<input name="">)", R"(<input name="">)"},
        // What a text area or a script holds is text, not fields; a tag cut off at the page's end is left as it is.
        {R"(<textarea name="msg"><input name="title"></textarea>)",
         "<textarea " + Bound(L"msg") + R"( name="msg"><input name="title"></textarea>)"},
        {R"(<script>if (a<b) c = "<input name='title'>";</script><input name="user">)",
         R"(<script>if (a<b) c = "<input name='title'>";</script><input )" + Bound(L"user") + R"( name="user">)"},
        {R"(<p>1 < 2</p><inputs name="title">)", R"(<p>1 < 2</p><inputs name="title">)"},
        {R"(<input name="title)", "<input " + Bound(L"title") + R"( name="title)"},
        {"<", "<"},
    };
    for (const auto& [html, finished] : fields)
        EXPECT_EQ(FinishedHtml(html), finished) << html;
}

// Both texts hold a header element, whose name begins like head, so a search for the bare letters
// would put the shared head in the wrong place.
TEST(PageFinish, APageGetsTheSharedHeadAndAFragmentDoesNot)
{
    const std::string page = FinishedHtml("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<title>T</title>\n</head>\n"
                                          "<body><header class=\"top-bar\"></header></body>\n</html>");
    // The charset comes first because browsers look for it only near the beginning of a page.
    EXPECT_THAT(page, StartsWith("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"));
    EXPECT_THAT(page, HasSubstr("<link rel=\"stylesheet\" href=\"/admin/static/console.css\">\n<title>T</title>"));
    EXPECT_THAT(page, HasSubstr("<meta name=\"viewport\""));

    // A fragment goes into a page that has its head already, so it must come back unchanged.
    EXPECT_EQ(FinishedHtml(R"(<header class="top-bar"></header><li>A</li>)"),
              R"(<header class="top-bar"></header><li>A</li>)");
}

class FinishedPages : public ConsoleFixture {};

TEST_F(FinishedPages, AreFinishedOnTheirWayOutWhoeverWroteThem)
{
    const std::string title = "<input " + Bound(L"title") + R"( id="title" name="title")";
    // Next to each URL stands something that its own page shows. The finished head alone would not
    // do as proof, since an error page could have one too.
    const std::pair<std::string, std::string> pages[] = {
        {"AdminFrameset.jsp?id=1900", "<nav"},
        {"history?id=1900", "<table"},
        {PageClient::Command(PUBLICATION, "prop"), title},
        {PageClient::Command(PUBLICATION, "notification"),
         "<textarea " + Bound(L"msg_success_hidden") + R"( id="success-msg" name="msg_success_hidden")"},
    };
    for (const auto& [url, shown] : pages) {
        const PageAnswer page = client.Get(url);
        EXPECT_THAT(page.body, HasSubstr("<head>\n<meta charset=\"utf-8\">")) << url;
        EXPECT_THAT(page.body, HasSubstr(shown)) << url;
    }
}

} // namespace
