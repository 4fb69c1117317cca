// What every page needs to answer a request: where it is, the fixed message pages, the headers that keep a page out
// of caches, and the reports to the request's error log. Nothing here keeps state.
#pragma once

#include "api/Templates.h"
#include "api/WebRequest.h"
#include "vklib/Inserts.h"
#include "vklib/Trace.h"

/// A page template with its markers, for a caller that fills it piece by piece, as the calendar fills each day.
/// FillTemplate loads and fills a template in one step.
template <Slots Places>
Markup LoadHTMLTemplate(HtmlTemplate<Places> html)
{
    return LoadTemplate(html);
}

/// What the platform says of the request's own URL, each part checked to be a path of this site.
struct UrlInfo {
    OwnUrl scriptName;
    OwnUrl pathInfo;
    /// The parameter "server"; empty when there is none.
    SWCharString server;
};

// These three report what the request lacks, and name a missing variable in `missingName`. A variable that is no
// path of this site (see OwnUrl::Checked) is reported as not valid, and named as missing.

std::optional<UrlInfo> GetInfoFromURL(IWASRequest* request, SWCharString& missingName);
/// The page directory: PATH_INFO up to and including its last separator.
std::optional<OwnUrl> GetDirectoryFromURL(IWASRequest* request, SWCharString& missingName);
std::optional<OwnUrl> GetPageDirectory(IWASResponseWriter* writer, SWCharString& missingName);

void SetNoCacheHeaders(IWASResponseHeader* header, bool setDate);

/// What a whole page tells of its request. It is sent with the status of the answer, so that a page that refuses or
/// fails is never taken for a success, and what it refused is never read from its text. Every page that a writer
/// below writes has its own.
enum class PageStatus {
    /// 200.
    Done,
    /// 400: a value or a form that cannot be taken, and that the user may correct and send again.
    Invalid,
    /// 400: a call failed. The page cannot tell whether the request or the store was at fault, and what a request
    /// names is the likelier cause.
    Failed,
    /// 403: the user lacks a right.
    Refused,
    /// 404: the object cannot be read.
    NotFound,
    /// 409: the object's state does not allow the request, such as an instance that has run.
    Conflict,
    /// 409: another save changed what the page that sent the form showed, so nothing was saved.
    Changed,
};

/// Sets the header "Status" to the HTTP status and the name of `status`, such as "400 Invalid". A failure is asserted:
/// the page is still written.
void SetPageStatus(IWASResponseHeader* header, PageStatus status);

/// Answers the write's HRESULT. A failure is reported under the name `function`.
HRESULT WritePage(IWASResponseWriter* writer, const Markup& html, IWASErrorLog* log, std::string_view function,
                  SourceLocation where = SourceLocation::Current());
/// The same for the page that sends the browser to `url`.
HRESULT WriteRedirect(IWASResponseWriter* writer, const OwnUrl& url, IWASErrorLog* log, std::string_view function,
                      SourceLocation where = SourceLocation::Current());

// Each of these writes a whole page that is not to be cached, and answers the write's HRESULT. Texts are plain.

HRESULT WriteMissingParameterPage(IWASResponseWriter* writer, std::wstring_view name);
HRESULT WriteMissingPostValuePage(IWASResponseWriter* writer, std::wstring_view name);
HRESULT WriteMessagePage(IWASResponseWriter* writer, std::wstring_view text);
HRESULT WriteErrorPage(IWASResponseWriter* writer, std::wstring_view text);
/// For an object that cannot be read; the text is its ID.
HRESULT WriteErrorPageBSTR(IWASResponseWriter* writer, BSTR text);
HRESULT WriteGenericErrorPage(IWASResponseWriter* writer);
/// For a commit that failed.
HRESULT WriteCOMErrorPage(IWASResponseWriter* writer, std::wstring_view message);
HRESULT WriteCOMErrorPageEx(IWASResponseWriter* writer, std::wstring_view message, const Markup& extra);
HRESULT WriteInvalidValuePage(IWASResponseWriter* writer, std::wstring_view message);
HRESULT WriteTemplatePage(IWASResponseWriter* writer, HtmlTemplate<"url"> page, PageStatus status);
HRESULT WriteSaveRejectedPage(IWASResponseWriter* writer);
/// A save that would have overwritten another's change, with a link that opens the object anew.
HRESULT WriteObjectChangedPage(IWASResponseWriter* writer, std::wstring_view reason, const OwnUrl& reopenUrl);
/// For a change that the user lacks the right to make.
HRESULT WriteRefusedPage(IWASResponseWriter* writer, std::wstring_view reason);
/// For a change to the schedule of an instance that is running or has ended.
HRESULT WriteInstanceHasRunPage(IWASResponseWriter* writer, const OwnUrl& historyUrl);
HRESULT WriteTemplatePage11649(IWASResponseWriter* writer);
HRESULT WriteTemplatePage11650(IWASResponseWriter* writer);

// Each of these answers the log's HRESULT, or E_POINTER without a log.

HRESULT ReportPageError(IWASErrorLog* log, std::string_view function, std::wstring_view message,
                        SourceLocation where = SourceLocation::Current());
/// Reports the text of `hr`, and leaves it in `errorText` for an error page.
HRESULT ReportPageHRESULT(IWASErrorLog* log, HRESULT hr, std::string_view function, SWCharString& errorText,
                          SourceLocation where = SourceLocation::Current());
HRESULT LogPageMessage(IWASErrorLog* log, std::wstring_view text);
HRESULT LogPageHRESULT(IWASErrorLog* log, HRESULT hr);

/// Reports the text of `hr` and writes the error page with it. Answers the write's HRESULT.
HRESULT ReportAndWriteErrorPage(IWASErrorLog* log, HRESULT hr, std::string_view function, IWASResponseWriter* writer,
                                SourceLocation where = SourceLocation::Current());
