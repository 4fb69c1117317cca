/*
 * Plays a logged-on browser by calling the console in-process. Get and Post have the session build
 * a request with its token and the client's cookies and language, serve it through aroundConsole
 * and turn the response into a PageAnswer. MakeRequest stops short of serving: it wraps such a
 * request for a page to be called directly, and AnswerOf reads what that page has written.
 */
#include "support/PageClient.h"

#include "console/Console.h"
#include "console/PluginRequest.h"
#include "vklib/WebEncode.h"

#include <atomic>

namespace {

console::Values ToValues(const Fields& fields)
{
    console::Values values;
    for (const auto& [name, value] : fields)
        values.Add(FromUtf8(name), FromUtf8(value));
    return values;
}

PageAnswer ToAnswer(console::Response response)
{
    PageAnswer answer{response.result, static_cast<int>(response.status), std::move(response.outcome),
                      std::move(response.body)};
    for (const console::Header& header : response.headers)
        answer.headers.push_back(header.name + ": " + header.value);
    answer.errorLog = std::move(response.errorLog);
    return answer;
}

} // namespace

std::string PageAnswer::Page() const
{
    return std::string(console::PageName(body));
}

std::string PageAnswer::RedirectTarget() const
{
    if (Page() != "redirect")
        return {};
    constexpr std::string_view link = R"(id="target" href=")";
    // The target runs from the link's opening quote to the next quote: href="/x?a=1&amp;b=2" gives
    // /x?a=1&b=2.
    const std::size_t start = body.find(link) + link.size();
    std::wstring target = FromUtf8(body.substr(start, body.find('"', start) - start));
    // The ampersand comes last, or it would complete the references that follow it.
    for (const std::wstring_view character : {L"<", L">", L"\"", L"'", L"&"})
        target = ReplaceAll(target, SWebEncode::HTMLEncode(character), character);
    return ToUtf8(target);
}

struct PageClient::Session {
    Session(const TestPlatform& platform, LONG user)
        : console(platform.Repository().SessionManager()), token(console.Sessions().Open(platform.Session(user))),
          m_platform(platform)
    {
    }

    /// The form as a browser sends it from a page that it has just shown: with the page's version and a key of its
    /// own, unless the test gives them.
    Fields AsSentFromPage(Fields form)
    {
        // Only an absent field is filled in, so a test can post an old version, a repeated key or
        // an empty value.
        if (!form.contains("pageversion"))
            form["pageversion"] = std::to_string(m_platform.Version());
        if (!form.contains("formkey"))
            form["formkey"] = "sent-" + std::to_string(++sent);
        return form;
    }

    /// Keys that no two sendings of any client share.
    static inline std::atomic<int> sent = 0;

    console::Request Request(const PageClient& client, console::Method method, std::string_view url,
                             const Fields& form) const
    {
        // "infoobject.dkp" becomes "/admin/infoobject.dkp", while "/logon" stays as it is.
        console::Request request(method, (url.starts_with('/') ? "" : "/admin/") + std::string(url));
        request.form = ToValues(form);
        request.cookies = ToValues(client.cookies);
        request.cookies.Add(console::SESSION_COOKIE, token);
        request.acceptLanguage = client.acceptLanguage;
        return request;
    }

    PageAnswer Serve(const PageClient& client, const console::Request& request)
    {
        console::Response response;
        // The wrapper must run the function before it returns, for that is what fills the
        // response. Building the request and converting the answer stay outside it.
        client.aroundConsole([&] { response = console.Serve(request); });
        return ToAnswer(std::move(response));
    }

    // Must be declared before the token, which the constructor gets from this console's sessions.
    console::Console console;
    std::wstring token;
    // Held by reference, so the platform must outlive the client.
    const TestPlatform& m_platform;
};

PageClient::PageClient(const TestPlatform& platform, LONG user) : m_session(std::make_unique<Session>(platform, user))
{
}

// Defined here because unique_ptr needs the complete Session to delete it.
PageClient::~PageClient() = default;

PageAnswer PageClient::Get(std::string_view url)
{
    return m_session->Serve(*this, m_session->Request(*this, console::Method::Get, url, {}));
}

PageAnswer PageClient::Post(std::string_view url, const Fields& form)
{
    // The form is copied before the fields are added, so the caller's own stays unchanged and can
    // be posted again under a new key.
    return m_session->Serve(*this,
                            m_session->Request(*this, console::Method::Post, url, m_session->AsSentFromPage(form)));
}

std::string PageClient::Command(LONG id, std::string_view command, std::string_view extra)
{
    // Nothing is encoded here, so `command` and `extra` must be already. For id 5, "prop" and
    // "a=1", the URL ends in "&cmd=prop&id=5&a=1".
    return "infoobject.dkp?action=" + std::to_string(ACTION_COMMAND) + "&cmd=" + std::string(command) +
           "&id=" + std::to_string(id) + (extra.empty() ? "" : "&") + std::string(extra);
}

CComPtr<IWASRequest> PageClient::MakeRequest(std::string_view url, const Fields& form)
{
    // An empty form makes a GET. A filled one is posted as given, without the version and key that
    // Post adds.
    const console::Method method = form.empty() ? console::Method::Get : console::Method::Post;
    return MakeObject<console::PluginRequest>(m_session->Request(*this, method, url, form),
                                              m_session->console.Sessions().Find(m_session->token));
}

PageAnswer PageClient::AnswerOf(IWASRequest* request)
{
    // Takes only requests from MakeRequest; the cast throws std::bad_cast for another
    // implementation.
    return ToAnswer(dynamic_cast<console::PluginRequest&>(*request).Output());
}
