// Hands a console request to a page object, which lives for that request and writes all of the answer.
#include "PublicationPlg/PublicationPlg.h"

#include "BasicPage/PageContext.h"
#include "PublicationAdminPage/PublicationAdminPage.h"
#include "api/WebRequest.h"

namespace {

// Any other action is answered E_NOTIMPL before a page object is made.
constexpr bool IsServed(LONG actionId) noexcept
{
    return actionId == ACTION_NEW_OBJECT || actionId == ACTION_COMMAND || actionId == ACTION_INSTANCES ||
           actionId == ACTION_INSTANCE_LIMITS;
}

constexpr HRESULT ResultOfPage(BOOL written) noexcept
{
    return written ? S_OK : E_FAIL;
}

/// Logs why the publication cannot be served, and tells the user.
BOOL WriteRefusal(IWASRequest* request, IWASErrorLog* log, std::wstring_view refusal)
{
    // The report and the caching header come first because FailWithText has to leave the lambda by
    // itself: no return follows it.
    return ServePage(request, log, "CPublicationPlg::DoHTMLAction", [&](const PageContext& page) -> BOOL {
        page.Report(refusal);
        page.PreventCaching();
        page.FailWithText(refusal, E_UNEXPECTED);
    });
}

} // namespace

HRESULT CPublicationPlg::DoHTMLAction(IWASRequest* request, LONG actionId, BSTR /*submitData*/) noexcept
{
    return TracedCall("CPublicationPlg::DoHTMLAction", Traced(In(TracePointer, request), actionId), [&](Call& call) {
        // Used for the two interfaces that the request object itself must offer, the error log and
        // the URL data. The exit is traced before the assertion and the report.
        const auto missingFacet = [&](ULONG message) {
            call.Exit(E_FAIL);
            SVerify(false, "FALSE");
            return ReportError(E_FAIL, message, IID_ISInfoObject);
        };

        if (!request)
            return call.NullPointer(L"Invalid parameter pReq", CLSID_Publication);
        const auto log = InterfaceOf<IWASErrorLog>(request);
        if (!log)
            return missingFacet(MSG_REQUEST_WITHOUT_ERROR_LOG);
        if (!IsServed(actionId))
            return ReportError(call.Exit(E_NOTIMPL), MSG_UNKNOWN_ACTION, IID_ISInfoObject);

        // Its pages would show a part of one layout as if it were all, and invite saves that are refused anyway.
        if (const SWCharString refusal = Upgrade().Refusal(); !refusal.empty())
            return ResultOfPage(WriteRefusal(request, log, refusal));

        // The constructor and its allocation may throw, and an exception that left this noexcept
        // method would end the process. Whatever CatchAll turns into a failure is answered
        // E_OUTOFMEMORY. The smart pointer keeps the page alive until the answer is written.
        CSmartRefCountPtr<CPublicationAdminPage> page;
        if (FAILED(CatchAll([&] { page = MakeRefCounted<CPublicationAdminPage>(InfoObjectFace()); })))
            return ReportError(call.Exit(E_OUTOFMEMORY), MSG_SUBOBJECT_NOT_CREATED, IID_ISInfoObject);

        if (actionId == ACTION_INSTANCES || actionId == ACTION_INSTANCE_LIMITS) {
            // These names are rows of the tab table behind HandleOpenObject: both open the History
            // tab, and "instance_limits" also its Limits subtab.
            const wchar_t* tab = actionId == ACTION_INSTANCES ? L"inst" : L"instance_limits";
            return ResultOfPage(page->HandleOpenObject(request, log, CPublicationAdminPage::ID_FROM_REQUEST, tab));
        }
        if (actionId == ACTION_NEW_OBJECT) {
            const auto url = InterfaceOf<IWASUrlData>(request);
            if (!url)
                return missingFacet(MSG_REQUEST_WITHOUT_URL_DATA);
            const HRESULT command = Get(url, &IWASUrlData::GetParameter, CComBSTR(L"cmd")).hr;
            // Only the HRESULT matters, not the value. Running out of memory does not tell whether
            // "cmd" is there, so it is passed on; any other failure counts as no command and opens
            // the wizard's frame set.
            if (command == E_OUTOFMEMORY)
                return command;
            if (FAILED(command))
                return ResultOfPage(page->HandleGetNewPublicationFrameset(request, log));
        }
        // Reached by ACTION_COMMAND, and by a new object whose request has a "cmd". The page
        // answers an HRESULT here, so ResultOfPage is not needed.
        return page->HandleRequest(request, log);
    });
}
