/*
 * Follows the hidden values of a form both ways: FinishPage writes a response's formValues behind
 * the start tag of each form that posts, and PostedVersion reads pageversion from the request that
 * comes back. Both are called directly, without a console.
 */
#include "console/FormStamps.h"

#include "com/Boundary.h"
#include "console/PageFinish.h"

#include <gtest/gtest.h>

namespace {

using namespace console;

TEST(FormStamps, EachPostedFormGetsTheValuesOnceAndNothingElseChanges)
{
    constexpr char FIELDS[] = R"(<input type="hidden" name="pageversion" value="42">)";
    // Case and quoting of the method do not matter, and a > inside a quoted attribute does not end
    // the tag. A tag that is never closed stays untouched.
    const struct {
        std::string page;
        std::string stamped;
    } cases[] = {
        {R"(<form method="post" action="x">a</form>)",
         R"(<form method="post" action="x">)" + std::string(FIELDS) + "a</form>"},
        {R"(<FORM METHOD=POST>)", R"(<FORM METHOD=POST>)" + std::string(FIELDS)},
        {"<form\nclass=\"card\" method='post' data-x=\"a>b\">",
         "<form\nclass=\"card\" method='post' data-x=\"a>b\">" + std::string(FIELDS)},
        {R"(<form action="search"><form method="post">)",
         R"(<form action="search"><form method="post">)" + std::string(FIELDS)},
        {R"(<formation method="post">)", R"(<formation method="post">)"},
        {R"(<p>method="post"</p>)", R"(<p>method="post"</p>)"},
        {R"(<form method="post")", R"(<form method="post")"},
    };
    for (const auto& [page, stamped] : cases) {
        Response response{Status::Ok, page};
        response.formValues.push_back({"pageversion", "42"});
        FinishPage(response);
        EXPECT_EQ(response.body, stamped) << page;
    }

    // A script may contain the text of a form, but only a page is stamped.
    Response script{Status::Ok, R"(<form method="post">)"};
    script.headers.push_back({"Content-Type", "text/javascript"});
    script.formValues.push_back({"pageversion", "1"});
    FinishPage(script);
    EXPECT_EQ(script.body, R"(<form method="post">)");
}

TEST(FormStamps, APostedVersionIsANumberOrNothing)
{
    const auto posted = [](const char* form, Method method = Method::Post) {
        Request request(method, "/admin/home");
        request.form = Values::FromUrlEncoded(form);
        return PostedVersion(request);
    };
    EXPECT_EQ(posted("pageversion=17"), 17);
    EXPECT_EQ(posted("pageversion=0"), 0);
    EXPECT_EQ(posted("title=x"), std::nullopt);
    EXPECT_EQ(posted("pageversion=17", Method::Get), std::nullopt);
    // A missing field counts as no version, whereas one that is present but unreadable, negative
    // or too large throws.
    for (const char* malformed : {"pageversion=", "pageversion=-1", "pageversion=1x", "pageversion=99999999999"})
        EXPECT_THROW(posted(malformed), ComError) << malformed;
}

} // namespace
