/*
 * Writes the pages and headers that answer a request, and reports failures to its error log. The
 * fixed message pages all pass through WriteUncachedPage, which sets the cache headers, finds the
 * page directory from the request's URL, sets the status and only then writes the filled template.
 * WritePage and WriteRedirect send a body alone, so their caller sets any headers beforehand. The
 * writer is enough to start from, because the response header and the request are reached as other
 * interfaces of it.
 */
#include "BasicPage/PageOutput.h"

#include "api/Messages.h"
#include "com/Result.h"
#include "vklib/DateTime.h"
#include "vklib/ErrorReporter.h"
#include "vklib/FunctionRef.h"
#include "vklib/Paths.h"

namespace {

using PageMaker = FunctionRef<Markup(const Url& directory)>;

/// What a page writer does when the page directory cannot be found.
enum class WithoutDirectory { NameIt, Fail };

// Calls makePage before it returns and does not keep it, so the lambdas passed here may capture
// their arguments by reference.
HRESULT WriteUncachedPage(IWASResponseWriter* writer, PageStatus status, PageMaker makePage,
                          WithoutDirectory withoutDirectory = WithoutDirectory::NameIt)
{
    if (!SVerify(writer != nullptr, "false"))
        return E_POINTER;
    const auto header = GetInterface<IWASResponseHeader>(writer);
    RETURN_IF_FAILED(header.hr);
    SetNoCacheHeaders(header.Value(), true);

    SWCharString missingName;
    const std::optional<OwnUrl> directory = GetPageDirectory(writer, missingName);
    if (!directory)
        return withoutDirectory == WithoutDirectory::NameIt ? WriteMissingParameterPage(writer, missingName) : E_FAIL;
    // Set only once the directory is known. The missing-parameter page adds a status of its own,
    // and setting this one earlier would put two Status headers into one answer.
    SetPageStatus(header.Value(), status);
    return writer->Write(CComBSTR(makePage(Url(*directory)).Text()));
}

HRESULT WriteTextFirst(IWASResponseWriter* writer, PageStatus status, HtmlTemplate<"text url -"> page,
                       std::wstring_view text)
{
    return WriteUncachedPage(
        writer, status, [&](const Url& directory) { return FillTemplate(page, Html(text), directory, directory); });
}

HRESULT WriteTextSecond(IWASResponseWriter* writer, PageStatus status, HtmlTemplate<"url text -"> page,
                        std::wstring_view text, WithoutDirectory withoutDirectory = WithoutDirectory::NameIt)
{
    return WriteUncachedPage(
        writer, status, [&](const Url& directory) { return FillTemplate(page, directory, Html(text), directory); },
        withoutDirectory);
}

std::wstring_view StatusLine(PageStatus status) noexcept
{
    switch (status) {
    case PageStatus::Done:
        return L"200 Done";
    case PageStatus::Invalid:
        return L"400 Invalid";
    case PageStatus::Failed:
        return L"400 Failed";
    case PageStatus::Refused:
        return L"403 Refused";
    case PageStatus::NotFound:
        return L"404 NotFound";
    case PageStatus::Conflict:
        return L"409 Conflict";
    case PageStatus::Changed:
        return L"409 Changed";
    }
    // A value outside the enumerators is sent as a failure, so that it cannot pass for a success.
    return L"400 Failed";
}

} // namespace

std::optional<UrlInfo> GetInfoFromURL(IWASRequest* request, SWCharString& missingName)
{
    // Without a log nothing can be reported, so this ends quietly. Here, and when the URL data is
    // missing, missingName keeps what the caller put in it.
    const auto log = InterfaceOf<IWASErrorLog>(request);
    if (!log)
        return std::nullopt;
    const auto urlData = InterfaceOf<IWASUrlData>(request);
    if (!urlData) {
        ReportPageError(log, "GetInfoFromURL", LoadMessage(MSG_INTERFACE_FAILURE));
        return std::nullopt;
    }

    // Tells two cases apart by the read itself. When the read worked but OwnUrl::Checked refused
    // the value, the log says that the parameter is invalid; when the read failed, it says that
    // the variable is missing. The caller gets the name in both cases.
    const auto missing = [&](std::wstring_view name, const Result<SWCharString>& read) {
        missingName = name;
        ReportPageError(log, "GetInfoFromURL()",
                        read ? LoadMessage(MSG_INVALID_PARAMETER, name)
                             : LoadMessage(MSG_MISSING_VARIABLE) + missingName);
        return std::nullopt;
    };
    const auto pathInfo = Get(urlData, &IWASUrlData::GetPathInfo);
    Result<OwnUrl> path = pathInfo ? OwnUrl::Checked(pathInfo.Value()) : Result<OwnUrl>(pathInfo.hr);
    if (!path)
        return missing(L"PATH_INFO", pathInfo);
    const auto scriptName = Get(urlData, &IWASUrlData::GetScriptName);
    Result<OwnUrl> script = scriptName ? OwnUrl::Checked(scriptName.Value()) : Result<OwnUrl>(scriptName.hr);
    if (!script)
        return missing(L"SCRIPT_NAME", scriptName);
    // Both paths were tested above, so OrThrow has a value to give. The server parameter is
    // optional: a failed read leaves it empty and is not reported.
    return UrlInfo{std::move(script).OrThrow(), std::move(path).OrThrow(),
                   Get(urlData, &IWASUrlData::GetParameter, CComBSTR(L"server")).Or({})};
}

std::optional<OwnUrl> GetDirectoryFromURL(IWASRequest* request, SWCharString& missingName)
{
    const std::optional<UrlInfo> info = GetInfoFromURL(request, missingName);
    if (!info)
        return std::nullopt;
    // The start of a path of this site is one too.
    return OwnUrl::Checked(SplitPath(info->pathInfo.Text()).directory).OrThrow();
}

std::optional<OwnUrl> GetPageDirectory(IWASResponseWriter* writer, SWCharString& missingName)
{
    return GetDirectoryFromURL(InterfaceOf<IWASRequest>(writer), missingName);
}

void SetNoCacheHeaders(IWASResponseHeader* header, bool setDate)
{
    const DATE now = SDateTime::GetCurrentDateTime().ToDATE(STimeZone::TZ_UTC);
    if (setDate)
        SVERIFY(SUCCEEDED(header->SetDataDate(now)));
    // A DATE counts days, so this is the same time yesterday, and the page has expired on arrival
    // even if the browser's clock is some hours behind.
    SVERIFY(SUCCEEDED(header->SetDataExpiry(now - 1)));
    header->AddHeader(CComBSTR(L"Pragma: No-cache"));
    header->AddHeader(CComBSTR(L"Cache-Control: no-cache"));
}

void SetPageStatus(IWASResponseHeader* header, PageStatus status)
{
    const SWCharString line = Concat({L"Status: ", StatusLine(status)});
    SVERIFY(SUCCEEDED(header->AddHeader(CComBSTR(line))));
}

HRESULT WritePage(IWASResponseWriter* writer, const Markup& html, IWASErrorLog* log, std::string_view function,
                  SourceLocation where)
{
    const HRESULT hr = writer->Write(CComBSTR(html.Text()));
    // The answer stays the write's own failure; what the log returns is dropped, and a null log
    // only means that nothing is reported.
    if (FAILED(hr))
        ReportPageError(log, function, LoadMessage(MSG_WRITE_FAILURE), where);
    return hr;
}

HRESULT WriteRedirect(IWASResponseWriter* writer, const OwnUrl& url, IWASErrorLog* log, std::string_view function,
                      SourceLocation where)
{
    // The redirect is a page whose markup sends the browser on, not an HTTP redirect status, so it
    // is written and reported like any other body.
    return WritePage(writer, FillTemplate(HTML_REDIRECT, Url(url)), log, function, where);
}

// Has to pass Fail. WriteUncachedPage calls this function when it finds no directory, and with
// NameIt the two would call each other without end. As it is, a second failed lookup answers
// E_FAIL.
HRESULT WriteMissingParameterPage(IWASResponseWriter* writer, std::wstring_view name)
{
    return WriteTextSecond(writer, PageStatus::Invalid, HTML_MISSING_PARAMETER, name, WithoutDirectory::Fail);
}

HRESULT WriteMissingPostValuePage(IWASResponseWriter* writer, std::wstring_view name)
{
    return WriteTextSecond(writer, PageStatus::Invalid, HTML_MISSING_POST_VALUE, name);
}

HRESULT WriteMessagePage(IWASResponseWriter* writer, std::wstring_view text)
{
    return WriteTextFirst(writer, PageStatus::Done, HTML_MESSAGE, text);
}

HRESULT WriteErrorPage(IWASResponseWriter* writer, std::wstring_view text)
{
    return WriteTextFirst(writer, PageStatus::Failed, HTML_ERROR, text);
}

HRESULT WriteErrorPageBSTR(IWASResponseWriter* writer, BSTR text)
{
    return WriteTextFirst(writer, PageStatus::NotFound, HTML_OBJECT_ERROR, BstrView(text));
}

HRESULT WriteGenericErrorPage(IWASResponseWriter* writer)
{
    return WriteUncachedPage(writer, PageStatus::Failed, [](const Url& directory) {
        return FillTemplate(HTML_GENERIC_ERROR, directory, directory);
    });
}

HRESULT WriteCOMErrorPage(IWASResponseWriter* writer, std::wstring_view message)
{
    return WriteCOMErrorPageEx(writer, message, Markup());
}

HRESULT WriteCOMErrorPageEx(IWASResponseWriter* writer, std::wstring_view message, const Markup& extra)
{
    if (extra.IsEmpty())
        return WriteTextSecond(writer, PageStatus::Failed, HTML_COM_ERROR, message);
    // Here extra goes in as the markup it already is, while message is plain text and has to pass
    // through Html.
    return WriteUncachedPage(writer, PageStatus::Failed, [&](const Url& directory) {
        return FillTemplate(HTML_COM_ERROR_WITH_DETAILS, directory, Html(message), extra);
    });
}

HRESULT WriteInvalidValuePage(IWASResponseWriter* writer, std::wstring_view message)
{
    return WriteTextSecond(writer, PageStatus::Invalid, HTML_INVALID_VALUE, message);
}

HRESULT WriteTemplatePage(IWASResponseWriter* writer, HtmlTemplate<"url"> page, PageStatus status)
{
    return WriteUncachedPage(writer, status, [&](const Url& directory) { return FillTemplate(page, directory); });
}

HRESULT WriteSaveRejectedPage(IWASResponseWriter* writer)
{
    return WriteTemplatePage(writer, HTML_SAVE_REJECTED, PageStatus::Refused);
}

HRESULT WriteObjectChangedPage(IWASResponseWriter* writer, std::wstring_view reason, const OwnUrl& reopenUrl)
{
    return WriteUncachedPage(writer, PageStatus::Changed, [&](const Url& directory) {
        return FillTemplate(HTML_OBJECT_CHANGED, directory, Html(reason), Url(reopenUrl));
    });
}

HRESULT WriteRefusedPage(IWASResponseWriter* writer, std::wstring_view reason)
{
    return WriteTextSecond(writer, PageStatus::Refused, HTML_REFUSED, reason);
}

HRESULT WriteInstanceHasRunPage(IWASResponseWriter* writer, const OwnUrl& historyUrl)
{
    return WriteUncachedPage(writer, PageStatus::Conflict, [&](const Url& directory) {
        return FillTemplate(HTML_INSTANCE_HAS_RUN, directory, Html(MSG_INSTANCE_HAS_RUN), Url(historyUrl));
    });
}

HRESULT WriteTemplatePage11649(IWASResponseWriter* writer)
{
    return WriteTemplatePage(writer, HTML_VIEW_REFUSED, PageStatus::Refused);
}

HRESULT WriteTemplatePage11650(IWASResponseWriter* writer)
{
    return WriteTemplatePage(writer, HTML_DELETE_REFUSED, PageStatus::Refused);
}

// The default for where is taken at the place of the call. A helper that reports for its caller
// therefore has to take where itself and hand it on, as WritePage does, or the log would name the
// helper's line. The location reads like "Page.cpp(120)".
HRESULT ReportPageError(IWASErrorLog* log, std::string_view function, std::wstring_view message, SourceLocation where)
{
    if (!log)
        return E_POINTER;
    const SWCharString location = Concat({FromUtf8(where.file), L"(", SWCharStringConv::ToString(where.line), L")"});
    return log->LogError(CComBSTR(location), CComBSTR(FromUtf8(function)), CComBSTR(message));
}

HRESULT ReportPageHRESULT(IWASErrorLog* log, HRESULT hr, std::string_view function, SWCharString& errorText,
                          SourceLocation where)
{
    if (!SVerify(log != nullptr, "false"))
        return E_POINTER;
    // Set before the log is called, so the caller has the text for its page even when logging
    // fails. Without a log it is left unchanged.
    errorText = GetCOMError(hr);
    return ReportPageError(log, function, errorText, where);
}

HRESULT LogPageMessage(IWASErrorLog* log, std::wstring_view text)
{
    if (!SVerify(log != nullptr, "false"))
        return E_POINTER;
    return log->LogMessage(WAS_LOG_WARNING, CComBSTR(text));
}

HRESULT LogPageHRESULT(IWASErrorLog* log, HRESULT hr)
{
    return LogPageMessage(log, GetCOMError(hr));
}

HRESULT ReportAndWriteErrorPage(IWASErrorLog* log, HRESULT hr, std::string_view function, IWASResponseWriter* writer,
                                SourceLocation where)
{
    if (!SVerify(log && writer, "false"))
        return E_POINTER;
    SWCharString text;
    // The result of the report is ignored on purpose of the flow: the user gets the error page
    // even when the log refuses the entry, and both show the same text.
    ReportPageHRESULT(log, hr, function, text, where);
    return WriteErrorPage(writer, text);
}
