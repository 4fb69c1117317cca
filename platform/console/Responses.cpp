#include "console/Responses.h"

#include "api/Constants.h"
#include "api/Messages.h"
#include "api/Templates.h"
#include "console/pages/Pages.h"
#include "console/pages/Parts.h"
#include "vklib/ErrorReporter.h"

namespace console {
namespace {

/// Where the console's pages are, and so the page directory of the templates that it shares with the plug-ins.
constexpr wchar_t ADMIN_FOLDER[] = L"/admin/";

} // namespace

Response Page(const Markup& html, Status status)
{
    return {status, ToUtf8(html.Text())};
}

Response Redirect(const OwnUrl& url)
{
    Response response{Status::SeeOther};
    response.headers.push_back({"Location", ToUtf8(url.Text())});
    return response;
}

Response ErrorPage(Status status, std::wstring_view reason)
{
    Response response = Page(FillTemplate(HTML_CONSOLE_ERROR, Html(reason)), status);
    response.result = E_FAIL;
    return response;
}

Response FailurePage(HRESULT hr, const Request* request)
{
    const SWCharString reason = GetCOMError(hr);
    if (hr == E_OBJECT_CHANGED && request) {
        // The page that the plug-in wrote in its place may have taken the error's description with it.
        const OwnUrl tab = TabOf(request->referer.value_or(request->target));
        Response response = Page(
            FillTemplate(HTML_OBJECT_CHANGED, Html(ADMIN_FOLDER), Html(MSG_OBJECT_CHANGED), Url(tab)), StatusOf(hr));
        response.result = hr;
        return response;
    }
    Response response = ErrorPage(StatusOf(hr), reason);
    response.result = hr;
    if (response.status == Status::InternalError)
        response.errorLog.push_back(ToUtf8(reason));
    return response;
}

Status StatusOf(HRESULT hr) noexcept
{
    switch (hr) {
    case E_FAIL: // A plug-in's answer to a command that it does not know.
    case E_INVALIDARG:
    case E_NOTIMPL:
        return Status::BadRequest;
    case E_ACCESSDENIED:
    case E_COMMIT_SPECIAL:
        return Status::Forbidden;
    case E_ITEM_NOT_FOUND:
        return Status::NotFound;
    case E_OBJECT_CHANGED:
    case E_FORM_USED:
    case E_TOO_MANY_DOCUMENTS: // Two saves that each added a document.
        return Status::Conflict;
    default:
        return SUCCEEDED(hr) ? Status::Ok : Status::InternalError;
    }
}

Response PostOnlyPage()
{
    Response response = ErrorPage(Status::MethodNotAllowed, LoadMessage(MSG_CONSOLE_POST_ONLY));
    response.headers.push_back({"Allow", "POST"});
    return response;
}

Response UnavailablePage()
{
    return Page(FillTemplate(HTML_CONSOLE_UNAVAILABLE));
}

} // namespace console
