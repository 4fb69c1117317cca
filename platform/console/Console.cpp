#include "console/Console.h"

#include "api/Messages.h"
#include "api/Templates.h"
#include "com/ErrorInfo.h"
#include "console/FormStamps.h"
#include "console/ObjectActions.h"
#include "console/PageFinish.h"
#include "console/Responses.h"
#include "console/Saves.h"
#include "console/StaticFiles.h"
#include "console/StoredTexts.h"
#include "console/SubmittedTexts.h"
#include "console/pages/Pages.h"
#include "console/pages/Parts.h"

#include <algorithm>

namespace console {
namespace {

constexpr std::string_view STATIC_FOLDER = "/admin/static/";
constexpr wchar_t HOME_PATH[] = L"/admin/home";
constexpr wchar_t LOGON_PATH[] = L"/logon";

Response GoHome(const Visit& /*visit*/)
{
    return Redirect(HOME_PATH);
}

struct PageRoute {
    std::string_view path;
    Response (*serve)(const Visit&);
};

constexpr PageRoute PAGES[] = {
    {"/", GoHome},
    {"/admin", GoHome},
    {"/admin/", GoHome},
    {"/admin/AdminFrameset.jsp", ServeFrameset},
    {"/admin/admin.dkp", ServeAdminCommand},
    {"/admin/candidates", ServeCandidates},
    {"/admin/history", ServeHistory},
    {"/admin/home", ServeHome},
    {"/admin/scopes", ServeScopes},
    {"/admin/infoobject.dkp", ServeObjectAction},
};

/// Another site can point a name of its own at this machine, or have its visitors' browsers post to us. A browser
/// names the page that sends a form in Origin or, failing that, in Referer; with neither, it may still say whose page
/// it was in Sec-Fetch-Site.
bool IsForeign(const Request& request)
{
    const std::string name = request.host.substr(0, request.host.rfind(':'));
    if (name != "localhost" && name != "127.0.0.1")
        return true;
    const std::string ours = "http://" + request.host;
    if (request.origin)
        return request.origin != ours;
    if (request.method != Method::Post)
        return false;
    if (request.referer)
        return request.referer != ours && !request.referer->starts_with(ours + "/");
    return request.fetchSite && request.fetchSite != "same-origin";
}

Response RedirectWithCookie(const OwnUrl& url, std::wstring_view token)
{
    Response response = Redirect(url);
    response.headers.push_back(
        {"Set-Cookie", ToUtf8(Concat({SESSION_COOKIE, L"=", token, L"; Path=/; HttpOnly; SameSite=Strict"}))});
    return response;
}

// A page asked for before the logon is where the logon leads, but only a page of this console: a link of someone
// else's that names another site would send the user there the moment they have given their password.
constexpr wchar_t NEXT_PAGE[] = L"next";
constexpr std::wstring_view CONSOLE_PAGES = L"/admin/";

/// The page of this console that `target` names, or nothing.
std::optional<OwnUrl> ConsolePage(std::wstring_view target)
{
    Result<OwnUrl> page = OwnUrl::Checked(target);
    if (!page || !target.starts_with(CONSOLE_PAGES))
        return std::nullopt;
    return std::move(page).OrThrow();
}

Response GoToLogon(const Request& request)
{
    const std::wstring target = FromUtf8(request.target);
    const bool deepLink = request.method == Method::Get && ConsolePage(target) && target != HOME_PATH;
    return Redirect(deepLink ? UrlQuery().With(NEXT_PAGE, target).After(LOGON_PATH) : OwnUrl(LOGON_PATH));
}

/// Nothing unless the logon form, or the address of its page, names a page of this console to lead to.
std::optional<OwnUrl> DeepLink(const Request& request)
{
    return ConsolePage((request.method == Method::Post ? request.form : request.query).Text(NEXT_PAGE));
}

/// The form, and why the last attempt was refused, if it was. The name stays, and the password is to be typed again.
/// `next` is where the logon leads; the request names it when there is none.
Response LogonPage(const Request& request, std::wstring_view user, const std::optional<SWCharString>& refusal = {},
                   Status status = Status::Forbidden, std::optional<OwnUrl> next = std::nullopt)
{
    if (!next)
        next = DeepLink(request);
    const bool refused = refusal.has_value();
    // The focus is in the first field that is empty.
    return Page(FillTemplate(HTML_CONSOLE_LOGON, Html(user), Mark(!refused, L"hidden"),
                             Mark(user.empty(), L"autofocus"), Mark(!user.empty(), L"autofocus"),
                             Html(next ? next->Text() : L""), Html(refusal.value_or(L"")),
                             Mark(status != Status::Ok, L"error")),
                refused ? status : Status::Ok);
}

/// Set on the logon page's address when a form was sent after the session had ended: the page says that nothing was
/// saved. A page in a frame moves the logon to the whole window, and keeps the flag.
constexpr wchar_t SESSION_ENDED[] = L"ended";

std::optional<SWCharString> EndedNote(const Request& request)
{
    return request.query.Has(SESSION_ENDED) ? std::optional(LoadMessage(MSG_CONSOLE_SESSION_ENDED)) : std::nullopt;
}

/// The logon as a page of its own: it says why the browser's last session ended, as far as that is known.
Response LogonAfter(const Request& request, WebSessions& sessions)
{
    if (std::optional<SWCharString> note = EndedNote(request))
        return LogonPage(request, L"", note);
    const std::optional<SessionEnd> end = sessions.EndOf(request.cookies.Text(SESSION_COOKIE));
    return end ? LogonPage(request, L"", DescribeEnd(*end), Status::Ok) : LogonPage(request, L"");
}

/// The form again, since the name or the address may log on once the wait is over.
Response TooManyLogons(const Request& request, std::wstring_view user, const LogonThrottle::Wait& wait)
{
    const auto seconds = static_cast<LONG>(wait.time.count());
    Response response = LogonPage(request, user,
                                  wait.paced ? LoadMessage(MSG_CONSOLE_LOGONS_PACED, seconds)
                                             : LoadMessage(MSG_CONSOLE_TOO_MANY_LOGONS, seconds),
                                  Status::TooManyRequests);
    response.headers.push_back({"Retry-After", std::to_string(seconds)});
    return response;
}

Response LogonsBusy(const Request& request, std::wstring_view user)
{
    Response response = LogonPage(request, user, LoadMessage(MSG_CONSOLE_LOGONS_BUSY), Status::Unavailable);
    response.headers.push_back({"Retry-After", "1"});
    return response;
}

/// Counts itself among those in `counter` for as long as it lives; without a counter, it counts nothing.
class InFlight {
public:
    explicit InFlight(std::atomic<int>* counter) noexcept : m_counter(counter), m_count(counter ? ++*counter : 0) {}
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
    ~InFlight()
    {
        if (m_counter)
            --*m_counter;
    }

    /// With itself.
    int Count() const noexcept { return m_count; }

private:
    std::atomic<int>* const m_counter;
    const int m_count;
};

} // namespace

Response Console::Serve(const Request& request) noexcept
{
    // An earlier request of this thread, perhaps another user's, may have left a description behind.
    GetErrorInfo();

    Response response;
    const HRESULT hr = CatchAll([&] {
        response = Route(request);
        FinishPage(response);
    });
    if (FAILED(hr) && FAILED(CatchAll([&] {
            response = FailurePage(hr, &request);
            FinishPage(response);
        }))) {
        response.status = Status::InternalError;
        response.result = hr;
    }
    return response;
}

bool Console::ChecksPassword(Method method, std::string_view path) noexcept
{
    return method == Method::Post && path == "/logon";
}

Response Console::Route(const Request& request)
{
    if (IsForeign(request))
        return ErrorPage(Status::Forbidden, LoadMessage(MSG_CONSOLE_FOREIGN_REQUEST));
    if (const std::optional<SWCharString> refusal = RefusalOf(request.query))
        return ErrorPage(Status::BadRequest, *refusal);
    if (std::optional<FormRefusal> refusal = RefusalOfForm(request.form)) {
        // A text that the object holds already is not the save's to judge.
        std::shared_ptr<WebSession> session = m_sessions.Find(request.cookies.Text(SESSION_COOKIE));
        if (session)
            refusal = RefusalOfForm(WithoutStoredTexts(Visit(request, session), request.form));
        if (refusal && session && refusal->field && request.method == Method::Post)
            return HandBackRefused(request, std::move(session), *refusal->field, refusal->reason);
        if (refusal)
            return ErrorPage(Status::BadRequest, refusal->reason);
    }

    const std::string_view path = request.path;
    const auto notFound = [] { return ErrorPage(Status::NotFound, LoadMessage(MSG_CONSOLE_NO_SUCH_PAGE)); };
    if (path.starts_with(STATIC_FOLDER) || path == "/favicon.ico") {
        std::optional<Response> file =
            ReadStaticFile(path.starts_with(STATIC_FOLDER) ? path.substr(STATIC_FOLDER.size()) : "icon.svg");
        return file ? std::move(*file) : notFound();
    }
    if (path == "/logon")
        return ChecksPassword(request.method, path) ? LogOn(request) : LogonAfter(request, m_sessions);
    if (path == "/logoff")
        return request.method == Method::Post ? LogOff(request) : PostOnlyPage();

    std::shared_ptr<WebSession> session = m_sessions.Find(request.cookies.Text(SESSION_COOKIE));
    if (!session && request.method == Method::Post)
        return SessionEnded(request);
    if (!session)
        return GoToLogon(request);
    return ServeBehindLogon(request, std::move(session));
}

Response Console::ServeBehindLogon(const Request& sent, std::shared_ptr<WebSession> session)
{
    const Request request = WithStoredValuesTaken(sent, m_forms);
    const Visit visit(request, std::move(session), FormKeyOf(request));
    const auto render = [&](const Request& again) { return Route(again); };
    const std::string_view path = request.path;
    const auto* page = std::ranges::find(PAGES, path, &PageRoute::path);
    Response response;
    const HRESULT hr = CatchAll([&] {
        if (std::optional<Response> acted = ActedAlready(visit))
            response = std::move(*acted);
        else if (FromUtf8(path) == RESUME_PATH)
            response = ResumeTyped(visit, m_forms, render).value_or(Redirect(HOME_PATH));
        else
            response = page == std::end(PAGES) ? ErrorPage(Status::NotFound, LoadMessage(MSG_CONSOLE_NO_SUCH_PAGE))
                                               : page->serve(visit);
    });
    if (FAILED(hr))
        response = FailurePage(hr, &request);
    if (request.method == Method::Post && response.status != Status::SeeOther) {
        if (const HRESULT judged =
                CatchAll([&] { response = JudgedSave(visit, std::move(response), m_forms, render); });
            FAILED(judged))
            response = FailurePage(judged, &request);
    }

    // The forms of a page that answers a post act anew: they get a key of their own.
    const bool keyed = std::ranges::any_of(response.formValues,
                                           [](const Header& value) { return value.name == ToUtf8(FORM_KEY_FIELD); });
    if (!keyed) {
        const std::wstring key = request.method == Method::Get ? visit.Form() : NewFormKey();
        CatchAll([&] { NoteServed(visit, key, response, m_forms); });
        response.formValues.push_back({ToUtf8(PAGE_VERSION_FIELD), std::to_string(visit.ShownVersion())});
        response.formValues.push_back({ToUtf8(FORM_KEY_FIELD), ToUtf8(key)});
    }
    FillTopBar(visit, response);
    return response;
}

Response Console::HandBackRefused(const Request& request, std::shared_ptr<WebSession> session, std::wstring_view field,
                                  std::wstring_view reason)
{
    std::optional<Response> page;
    if (FAILED(CatchAll([&] {
            const Visit visit(request, std::move(session), FormKeyOf(request));
            page = HandedBackRefused(
                visit, m_forms, [&](const Request& again) { return Route(again); }, field, reason);
        })))
        page.reset();
    return page ? std::move(*page) : ErrorPage(Status::BadRequest, reason);
}

Response Console::SessionEnded(const Request& request)
{
    const std::optional<std::wstring> kept = m_forms.KeepTyped(request.form);
    const OwnUrl next =
        kept ? UrlQuery().With(L"typed", *kept).After(RESUME_PATH) : TabOf(request.referer.value_or(request.target));
    return LogonPage(request, L"", LoadMessage(MSG_CONSOLE_SESSION_ENDED), Status::Forbidden, next);
}

Response Console::LogOn(const Request& request)
{
    const std::wstring_view user = request.form.Text(L"user");
    const LogonThrottle::Client client{request.peer, m_devices.DeviceOf(request.cookies, user)};
    const InFlight unknown(client.device.empty() ? &m_unknownLogons : nullptr);
    if (unknown.Count() > UNKNOWN_LOGONS_AT_ONCE)
        return LogonsBusy(request, user);
    if (const LogonThrottle::Wait wait = m_throttle.Admit(user, client); wait.time.count() > 0)
        return TooManyLogons(request, user, wait);
    auto logon = Get(m_logons, &ISSessionManager::Logon, CComBSTR(user), CComBSTR(request.form.Text(L"password")));
    if (logon.hr == E_ACCESSDENIED)
        return LogonPage(request, user, LoadMessage(MSG_CONSOLE_WRONG_LOGON));

    const std::wstring token = m_sessions.Open(std::move(logon).OrThrow());
    m_throttle.Succeeded(user, client);
    m_sessions.Close(request.cookies.Text(SESSION_COOKIE));
    const std::optional<OwnUrl> next = DeepLink(request);
    Response response = RedirectWithCookie(next.value_or(OwnUrl(HOME_PATH)), token);
    response.headers.push_back({"Set-Cookie", m_devices.CookieFor(user, client.device)});
    return response;
}

/// The browser keeps its token, which opens nothing now, so that the logon in each of its windows can say why.
Response Console::LogOff(const Request& request)
{
    m_sessions.Close(request.cookies.Text(SESSION_COOKIE));
    return Redirect(LOGON_PATH);
}

} // namespace console
