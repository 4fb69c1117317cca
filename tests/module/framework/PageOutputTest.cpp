#include "BasicPage/PageOutput.h"

#include "support/PageCall.h"
#include "support/Probes.h"

#include <gmock/gmock.h>

#include <tuple>

namespace {

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

/// The status and the word that a page sends with it, which the console reads instead of the page's text.
std::string StatusLine(const PageAnswer& answer)
{
    return std::to_string(answer.status) + " " + answer.outcome;
}

class PageOutput : public testing::Test {
protected:
    TestPlatform platform;
    PageClient client{platform};
};

TEST_F(PageOutput, MessagePagesShowTheirTextEncodedAndAreNotCached)
{
    const std::tuple<HRESULT (*)(IWASResponseWriter*, std::wstring_view), const char*, std::string> pages[] = {
        {WriteMissingParameterPage, "missing-parameter", "400 Invalid"},
        {WriteMissingPostValuePage, "missing-post-value", "400 Invalid"},
        {WriteMessagePage, "message", "200 Done"},
        {WriteErrorPage, "error", "400 Failed"},
        {WriteCOMErrorPage, "com-error", "400 Failed"},
        {WriteInvalidValuePage, "invalid-value", "400 Invalid"},
    };
    for (const auto& [write, name, status] : pages) {
        const PageCall call(client);
        EXPECT_OK(write(call.page.Writer(), L"<b>%2"));

        const PageAnswer answer = call.Answer();
        EXPECT_EQ(answer.Page(), name);
        EXPECT_EQ(StatusLine(answer), status) << name;
        EXPECT_THAT(answer.body, HasSubstr("&lt;b&gt;%2"));
        EXPECT_THAT(answer.body, HasSubstr("/admin/static/top-bar.js"));
        EXPECT_THAT(answer.headers, ElementsAre(StartsWith("Date: "), StartsWith("Expires: "), "Pragma: No-cache",
                                                "Cache-Control: no-cache"));
        EXPECT_EQ(write(nullptr, L""), E_POINTER);
    }
}

TEST_F(PageOutput, EachRefusalHasItsOwnPageAndDetailsStayMarkup)
{
    const std::tuple<HRESULT (*)(IWASResponseWriter*), const char*, std::string> pages[] = {
        {WriteSaveRejectedPage, "save-rejected", "403 Refused"},
        {WriteTemplatePage11649, "view-refused", "403 Refused"},
        {WriteTemplatePage11650, "delete-refused", "403 Refused"},
        {WriteGenericErrorPage, "generic-error", "400 Failed"},
        {[](IWASResponseWriter* writer) { return WriteObjectChangedPage(writer, L"", L""); }, "object-changed",
         "409 Changed"},
        {[](IWASResponseWriter* writer) { return WriteInstanceHasRunPage(writer, L""); }, "instance-has-run",
         "409 Conflict"},
        {[](IWASResponseWriter* writer) { return WriteErrorPageBSTR(writer, nullptr); }, "object-error",
         "404 NotFound"},
    };
    for (const auto& [write, name, status] : pages) {
        const PageCall call(client);
        EXPECT_OK(write(call.page.Writer()));
        EXPECT_EQ(call.Answer().Page(), name);
        EXPECT_EQ(StatusLine(call.Answer()), status) << name;
    }

    const PageCall call(client);
    EXPECT_OK(WriteCOMErrorPageEx(call.page.Writer(), L"<b>", L"<ul></ul>"));
    EXPECT_EQ(call.Answer().Page(), "com-error-with-details");
    EXPECT_THAT(call.Answer().body, testing::AllOf(HasSubstr("&lt;b&gt;"), HasSubstr("<ul></ul>")));
}

TEST_F(PageOutput, AMissingPathIsNamedInPlaceOfThePage)
{
    const PageCall call(client);
    const FailNthCall failure(1, "GetPathInfo");
    EXPECT_OK(WriteErrorPage(call.page.Writer(), L"text"));

    EXPECT_EQ(call.Answer().Page(), "missing-parameter");
    EXPECT_THAT(call.Answer().body, HasSubstr("PATH_INFO"));
    EXPECT_THAT(call.Answer().errorLog, ElementsAre(testing::EndsWith("PATH_INFO")));
}

TEST_F(PageOutput, APathThatLeadsOffTheSiteIsNoPageDirectory)
{
    const PageCall call(client, "//elsewhere.test/admin/infoobject.dkp");
    EXPECT_EQ(WriteErrorPage(call.page.Writer(), L"text"), E_FAIL);

    EXPECT_THAT(call.Answer().body, IsEmpty());
    EXPECT_THAT(call.Answer().errorLog, testing::AllOf(testing::Not(IsEmpty()),
                                                       Each(HasSubstr("\"PATH_INFO\" has a value that is not valid"))));
}

TEST_F(PageOutput, AFailureIsReportedWithItsPlaceAndEndsWithTheChosenPage)
{
    const std::tuple<OnFailure, HRESULT, const char*> cases[] = {
        {OnFailure::ErrorPage, E_FAIL, "error"},
        {OnFailure::GenericErrorPage, E_FAIL, "generic-error"},
        {OnFailure::InterfaceErrorPage, E_FAIL, "error"},
        {OnFailure::CommitPage, E_FAIL, "com-error"},
        {OnFailure::NoPage, E_FAIL, ""},
    };
    for (const auto& [how, hr, name] : cases) {
        const PageCall call(client);
        const BOOL written =
            ServePage(call.request, call.log, "Handler", [how = how, hr = hr](const PageContext& page) {
                page.Check(hr, how, {"Unit.cpp", 43});
                return page.Write(L"went on");
            });
        EXPECT_EQ(written, how != OnFailure::NoPage);
        EXPECT_EQ(call.Answer().Page(), name);
        EXPECT_FALSE(call.Answer().Contains("went on"));
        EXPECT_THAT(call.Answer().errorLog, ElementsAre(StartsWith("Unit.cpp(43) Handler: ")));
    }
}

TEST_F(PageOutput, AHandlerGoesNoFurtherThanItsEndAlsoWhenThatIsCaught)
{
    const PageCall call(client);
    bool wentOn = false;
    const BOOL written = ServePage(call.request, call.log, "Handler", [&](const PageContext& page) {
        const HRESULT caught = CatchAll([&] { page.FailInvalidValue(L"No."); });
        wentOn = true;
        EXPECT_EQ(caught, E_UNEXPECTED);
        return page.Write(L"went on");
    });
    EXPECT_TRUE(wentOn);
    EXPECT_TRUE(written);
    EXPECT_EQ(call.Answer().Page(), "invalid-value");
    EXPECT_FALSE(call.Answer().Contains("went on"));
}

TEST_F(PageOutput, AFailedWriteIsReportedAndAnswersZero)
{
    const PageCall call(client);
    const FailNthCall failure(1, "Write");
    EXPECT_FALSE(call.page.Write(L"text"));
    EXPECT_THAT(call.Answer().body, IsEmpty());
    EXPECT_THAT(call.Answer().errorLog, ElementsAre(HasSubstr(ToUtf8(LoadMessage(MSG_WRITE_FAILURE)))));
}

} // namespace
