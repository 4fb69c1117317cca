#include "BasicPage/PageContext.h"

#include "BasicPage/BasicPage.h"
#include "BasicPage/ConsoleUrls.h"
#include "vklib/ErrorReporter.h"

#include <new>

namespace {

/// The console fails the read of a value that is absent. A lack of memory must not pass for that.
std::optional<SWCharString> IfPresent(Result<SWCharString> read)
{
    if (read.hr == E_OUTOFMEMORY)
        throw std::bad_alloc();
    if (!read)
        return std::nullopt;
    return std::move(read.Value());
}

} // namespace

void PageContext::EndedAlready() const
{
    if (m_ended && *m_ended)
        throw **m_ended;
}

CComPtr<IWASResponseWriter> PageContext::Writer(Where where) const
{
    return Facet<IWASResponseWriter>(where);
}

std::optional<SWCharString> PageContext::Parameter(std::wstring_view name, Where where) const
{
    return IfPresent(Get(Facet<IWASUrlData>(where), &IWASUrlData::GetParameter, CComBSTR(name)));
}

SWCharString PageContext::ParameterOr(std::wstring_view name, std::wstring_view fallback, Where where) const
{
    SWCharString value = Parameter(name, where).value_or(L"");
    return value.empty() ? SWCharString(fallback) : value;
}

SWCharString PageContext::RequiredParameter(std::wstring_view name, Where where) const
{
    std::optional<SWCharString> value = Parameter(name, where);
    if (!value)
        FailMissingParameter(name);
    return std::move(*value);
}

SWCharString PageContext::RequiredParameter(std::wstring_view name, std::wstring_view report, Where where) const
{
    if (!Parameter(name, where))
        Report(report, where);
    return RequiredParameter(name, where);
}

LONG PageContext::RequiredNumber(std::wstring_view name, Where where) const
{
    const std::optional<LONG> number = SWCharStringConv::FromString(RequiredParameter(name, where));
    if (!number)
        FailMissingParameter(name);
    return *number;
}

std::optional<SWCharString> PageContext::Posted(std::wstring_view name, Where where) const
{
    return IfPresent(Get(Facet<IWASClientData>(where), &IWASClientData::GetPostValue, CComBSTR(name)));
}

SWCharString PageContext::RequiredPosted(std::wstring_view name, Where where) const
{
    std::optional<SWCharString> value = Posted(name, where);
    if (!value)
        End(WriteMissingPostValuePage(Writer(where), name), E_INVALIDARG);
    return std::move(*value);
}

SWCharString PageContext::RequiredPosted(std::wstring_view name, std::wstring_view report, Where where) const
{
    if (!Posted(name, where))
        Report(report, where);
    return RequiredPosted(name, where);
}

std::optional<SWCharString> PageContext::Cookie(std::wstring_view name, Where where) const
{
    return IfPresent(Get(Facet<IWASCookieData>(where), &IWASCookieData::GetCookie, CComBSTR(name)));
}

bool PageContext::IsEmbedded(Where where) const
{
    return Cookie(L"EMBED", where) == L"1";
}

UrlInfo PageContext::Url() const
{
    EndedAlready();
    SWCharString missingName;
    std::optional<UrlInfo> info = GetInfoFromURL(m_request, missingName);
    if (!info)
        FailMissingParameter(missingName);
    return std::move(*info);
}

OwnUrl PageContext::Directory() const
{
    EndedAlready();
    SWCharString missingName;
    std::optional<OwnUrl> directory = GetDirectoryFromURL(m_request, missingName);
    if (!directory)
        FailMissingParameter(missingName);
    return std::move(*directory);
}

void PageContext::PreventCaching() const
{
    if (!CBasicPage::SetPageTimeout(m_request, m_log, true))
        End(WriteGenericErrorPage(Writer()));
}

BOOL PageContext::Write(const Markup& html, Where where) const
{
    return SUCCEEDED(WritePage(Writer(where), html, m_log, m_function, where));
}

BOOL PageContext::WriteNotice(PageStatus status, const Markup& html, Where where) const
{
    SetPageStatus(Facet<IWASResponseHeader>(where), status);
    return Write(html, where);
}

BOOL PageContext::Redirect(const OwnUrl& url, Where where) const
{
    return SUCCEEDED(WriteRedirect(Writer(where), url, m_log, m_function, where));
}

void PageContext::Report(std::wstring_view message, Where where) const
{
    ReportPageError(m_log, m_function, message, where);
}

SWCharString PageContext::ReportResult(HRESULT hr, Where where) const
{
    SWCharString text;
    ReportPageHRESULT(m_log, hr, m_function, text, where);
    return text;
}

void PageContext::Fail(HRESULT hr, OnFailure how, Where where) const
{
    switch (how) {
    case OnFailure::ErrorPage:
        FailWithText(ReportResult(hr, where), hr);
    case OnFailure::GenericErrorPage:
        FailGeneric(GetCOMError(hr), hr, where);
    case OnFailure::InterfaceErrorPage:
        Report(LoadMessage(MSG_INTERFACE_FAILURE), where);
        FailWithText(GetCOMError(hr), hr);
    case OnFailure::CommitPage:
        if (hr == E_COMMIT_SPECIAL)
            End(WriteSaveRejectedPage(Writer(where)), hr);
        if (const std::optional<SWCharString> id = Parameter(L"id", where); id && hr == E_OBJECT_CHANGED) {
            const OwnUrl reopen = BuildInfoObjectActionURL(ACTION_COMMAND, UrlQuery().With(L"id", *id));
            End(WriteObjectChangedPage(Writer(where), ReportResult(hr, where), reopen), hr);
        }
        End(WriteCOMErrorPage(Writer(where), ReportResult(hr, where)), hr);
    case OnFailure::NoPage:
        break;
    }
    Report(LoadMessage(MSG_INTERFACE_FAILURE), where);
    End(E_FAIL, hr);
}

void PageContext::FailWithText(std::wstring_view text, HRESULT cause) const
{
    End(WriteErrorPage(Writer(), text), cause);
}

void PageContext::FailGeneric(std::wstring_view reason, HRESULT cause, Where where) const
{
    Report(reason, where);
    End(WriteGenericErrorPage(Writer(where)), cause);
}

void PageContext::FailMissingParameter(std::wstring_view name) const
{
    End(WriteMissingParameterPage(Writer(), name), E_INVALIDARG);
}

void PageContext::FailInvalidValue(std::wstring_view message) const
{
    End(WriteInvalidValuePage(Writer(), message), E_INVALIDARG);
}

void PageContext::End(HRESULT written, HRESULT cause) const
{
    EndedAlready();
    const PageEnded end{SUCCEEDED(written) ? TRUE : FALSE, cause};
    if (m_ended)
        *m_ended = end;
    throw end;
}

void PageContext::EndUnanswered(HRESULT cause) const
{
    End(E_FAIL, cause);
}

void PageContext::Forget() const noexcept
{
    if (m_ended)
        m_ended->reset();
}

namespace {

/// Where a handler that ends early is caught; elsewhere only a context's Unanswered catches an end, to end it again.
/// `ended` picks the answer out of the end.
LONG Serve(IWASRequest* request, IWASErrorLog* log, const char* function, FunctionRef<LONG(const PageContext&)> body,
           LONG (PageEnded::*ended)() const noexcept)
{
    std::optional<PageEnded> end;
    try {
        const LONG answer = body(PageContext(request, log, function, &end));
        // Something caught the end, and the handler went on; it can have written nothing since.
        if (!SVerify(!end, "!end", SourceLocation::Current()))
            return ((*end).*ended)();
        return answer;
    } catch (const PageEnded& caught) {
        return (caught.*ended)();
    }
}

} // namespace

BOOL ServePage(IWASRequest* request, IWASErrorLog* log, const char* function,
               FunctionRef<BOOL(const PageContext&)> body, SourceLocation where)
{
    if (!SVerify(request != nullptr, "false", where))
        return FALSE;
    const auto checked = [&](const PageContext& page) {
        // Asked for at once, so that nothing is changed for a request that cannot be answered.
        page.Writer(where);
        page.Facet<IWASUrlData>(where);
        return body(page);
    };
    return Serve(request, log, function, checked, &PageEnded::Answer);
}

HRESULT ServeRequest(IWASRequest* request, IWASErrorLog* log, const char* function,
                     FunctionRef<HRESULT(const PageContext&)> body)
{
    return Serve(request, log, function, body, &PageEnded::Cause);
}
