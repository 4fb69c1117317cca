// One console request as a page handler sees it. It serves one thread.
//
// A handler's body runs inside ServePage and holds only its main path. When something that it needs is missing or
// fails, the context reports that, writes the matching error page and ends the handler by throwing PageEnded:
//
//     return ServePage(request, log, "CObjectAdminPage::HandleGetTabFrameSet", [&](const PageContext& page) {
//         page.PreventCaching();
//         const SWCharString id = page.RequiredParameter(L"id");
//         const auto schedule = page.Require(Get(m_pInfoObj, &ISInfoObject::get_SchedulingInfo));
//         return page.Write(FillTemplate(HTML_TAB_FRAMESET, ...));
//     });
#pragma once

#include "BasicPage/PageOutput.h"
#include "api/Access.h"
#include "api/Messages.h"
#include "vklib/FunctionRef.h"

/// The end of a handler that cannot go on. Its error page, if it has one, is written. Once a handler has ended, every
/// further use of its context ends it again, so that a handler cannot go on after its end even when something caught
/// that: a CatchAll inside the body, say. Only a PageContext makes one, so that every end is the one it records.
class PageEnded {
public:
    /// The handler's answer: whether a page was written.
    BOOL Answer() const noexcept { return m_answer; }
    /// The failure behind it.
    HRESULT Cause() const noexcept { return m_cause; }

private:
    friend class PageContext;

    PageEnded(BOOL answer, HRESULT cause) noexcept : m_answer(answer), m_cause(cause) {}

    BOOL m_answer;
    HRESULT m_cause;
};

/// What the log and the user learn of a failed call.
enum class OnFailure {
    /// Both get the HRESULT's text.
    ErrorPage,
    /// The log gets the HRESULT's text, the user the generic error page.
    GenericErrorPage,
    /// The log gets MSG_INTERFACE_FAILURE, the user the HRESULT's text.
    InterfaceErrorPage,
    /// The log gets MSG_INTERFACE_FAILURE and no page is written.
    NoPage,
    /// For a commit: the save-rejected page for E_COMMIT_SPECIAL, else the COM error page.
    CommitPage,
};

class PageContext {
public:
    using Where = SourceLocation;

    /// `function` names the operation in reports. The request and the log must outlive the context.
    /// `ended`, when given, keeps the handler's end once it has one, and is shared by the contexts made with For.
    PageContext(IWASRequest* request, IWASErrorLog* log, const char* function,
                std::optional<PageEnded>* ended = nullptr) noexcept
        : m_request(request), m_log(log), m_function(function), m_ended(ended)
    {
    }

    /// The same request, for an operation that reports under its own name.
    PageContext For(const char* function) const noexcept { return {m_request, m_log, function, m_ended}; }

    IWASRequest* Request() const noexcept { return m_request; }
    IWASErrorLog* Log() const noexcept { return m_log; }

    /// A missing facet ends the handler without a page.
    template <class Interface>
    CComPtr<Interface> Facet(Where where = Where::Current()) const
    {
        return Require(GetInterface<Interface>(m_request), OnFailure::NoPage, where);
    }

    CComPtr<IWASResponseWriter> Writer(Where where = Where::Current()) const;

    // Reading the request. A required value that is absent ends the handler with the page that names it.

    std::optional<SWCharString> Parameter(std::wstring_view name, Where where = Where::Current()) const;
    /// `fallback` for a parameter that is absent or empty.
    SWCharString ParameterOr(std::wstring_view name, std::wstring_view fallback, Where where = Where::Current()) const;
    SWCharString RequiredParameter(std::wstring_view name, Where where = Where::Current()) const;
    /// The forms with a `report` also send it to the log when the value is absent.
    SWCharString RequiredParameter(std::wstring_view name, std::wstring_view report,
                                   Where where = Where::Current()) const;
    /// A parameter that is not a decimal number counts as missing.
    LONG RequiredNumber(std::wstring_view name, Where where = Where::Current()) const;
    std::optional<SWCharString> Posted(std::wstring_view name, Where where = Where::Current()) const;
    SWCharString RequiredPosted(std::wstring_view name, Where where = Where::Current()) const;
    SWCharString RequiredPosted(std::wstring_view name, std::wstring_view report, Where where = Where::Current()) const;
    std::optional<SWCharString> Cookie(std::wstring_view name, Where where = Where::Current()) const;
    /// Whether another application shows the console inside itself.
    bool IsEmbedded(Where where = Where::Current()) const;
    UrlInfo Url() const;
    OwnUrl Directory() const;

    // Answering it. Write and Redirect answer whether the page was written, and report when it was not.

    void PreventCaching() const;
    BOOL Write(const Markup& html, Where where = Where::Current()) const;
    /// For a whole page that tells that the request was refused or failed, or did only a part of what it asked.
    BOOL WriteNotice(PageStatus status, const Markup& html, Where where = Where::Current()) const;
    BOOL Redirect(const OwnUrl& url, Where where = Where::Current()) const;

    // Failures.

    void Report(std::wstring_view message, Where where = Where::Current()) const;
    /// Reports the text of `hr` and answers it.
    SWCharString ReportResult(HRESULT hr, Where where = Where::Current()) const;

    /// Passes a success code through, and ends the handler on a failure.
    HRESULT Check(HRESULT hr, OnFailure how = OnFailure::ErrorPage, Where where = Where::Current()) const
    {
        EndedAlready();
        if (FAILED(hr))
            Fail(hr, how, where);
        return hr;
    }

    template <class T>
    T Require(Result<T> result, OnFailure how = OnFailure::ErrorPage, Where where = Where::Current()) const
    {
        Check(result.hr, how, where);
        return std::move(result).Or({});
    }

    [[noreturn]] void Fail(HRESULT hr, OnFailure how = OnFailure::ErrorPage, Where where = Where::Current()) const;
    [[noreturn]] void FailWithText(std::wstring_view text, HRESULT cause = E_FAIL) const;
    /// Logs `reason` and writes the generic error page, which tells the user that the log says why.
    [[noreturn]] void FailGeneric(std::wstring_view reason, HRESULT cause = E_FAIL,
                                  Where where = Where::Current()) const;
    [[noreturn]] void FailMissingParameter(std::wstring_view name) const;
    [[noreturn]] void FailInvalidValue(std::wstring_view message) const;

    /// Ends the handler after a page writer, given what that answered:
    /// `page.End(WriteGenericErrorPage(page.Writer()))`.
    [[noreturn]] void End(HRESULT written, HRESULT cause = E_FAIL) const;
    /// Ends the handler with the answer that no page was written: after a report alone, or after an error page that
    /// the step does not count as its answer.
    [[noreturn]] void EndUnanswered(HRESULT cause) const;

    /// Runs `step`. When that ends the handler, the handler answers that no page was written, whatever the step wrote.
    template <class Step>
    auto Unanswered(Step&& step) const -> decltype(step())
    {
        try {
            return step();
        } catch (const PageEnded& ended) {
            Forget();
            EndUnanswered(ended.Cause());
        }
    }

private:
    /// Throws the handler's end again when it has one.
    void EndedAlready() const;
    /// Lets the handler end once more, with another answer.
    void Forget() const noexcept;

    IWASRequest* m_request;
    IWASErrorLog* m_log;
    const char* m_function;
    std::optional<PageEnded>* m_ended;
};

/// Runs a handler's body for a request that has a writer and URL data. Answers what the body answers, or when it is
/// ended early whether an error page was written.
BOOL ServePage(IWASRequest* request, IWASErrorLog* log, const char* function,
               FunctionRef<BOOL(const PageContext&)> body, SourceLocation where = SourceLocation::Current());
/// The same for a body that answers an HRESULT and asks for the facets that it needs itself. When it is ended early,
/// the failure behind that is the answer.
HRESULT ServeRequest(IWASRequest* request, IWASErrorLog* log, const char* function,
                     FunctionRef<HRESULT(const PageContext&)> body);

/// A value that only describes: when its read failed, that is asserted and the page goes on with zero or nothing.
/// Never for a value that a form shows to post it back, which a save would store: that is read with Require.
template <class T>
T Described(Result<T> result, SourceLocation where = SourceLocation::Current())
{
    SVerify(SUCCEEDED(result.hr), "SUCCEEDED(hr)", where);
    return std::move(result).Or({});
}
