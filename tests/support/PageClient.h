// A logged-on browser without the network: it sends requests through the console to the built module.
#pragma once

#include "api/WebRequest.h"
#include "support/TestPlatform.h"
#include "vklib/FunctionRef.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

/// Names and values as the user typed them, in UTF-8.
using Fields = std::map<std::string, std::string>;

struct PageAnswer {
    /// What DoHTMLAction answered.
    HRESULT result = E_UNEXPECTED;
    int status = 0;
    /// The word that the page sent after its status, such as "Invalid".
    std::string outcome;
    std::string body;
    /// "Name: value", in the order in which they were set.
    std::vector<std::string> headers;
    /// One line for each entry, with its location, its function and its message.
    std::vector<std::string> errorLog;

    /// The data-page attribute that every whole page carries, such as "missing-parameter"; empty without one.
    std::string Page() const;
    /// Where a redirect page leads, no longer HTML-encoded; empty for any other page.
    std::string RedirectTarget() const;
    bool Contains(std::string_view text) const { return body.find(text) != std::string::npos; }
};

class PageClient {
public:
    explicit PageClient(const TestPlatform& platform, LONG user = SEC_ID_ADMINISTRATOR);
    ~PageClient();

    /// `url` is encoded, and either absolute or relative to /admin/.
    PageAnswer Get(std::string_view url);
    PageAnswer Post(std::string_view url, const Fields& form);

    /// The URL of a command on an object; `extra` is appended after "&".
    static std::string Command(LONG id, std::string_view command, std::string_view extra = {});

    /// The request that the console would hand to a page, for calling a page's operation directly.
    CComPtr<IWASRequest> MakeRequest(std::string_view url, const Fields& form = {});
    /// What has been written and logged for such a request so far.
    static PageAnswer AnswerOf(IWASRequest* request);

    /// Sent with every request.
    Fields cookies;
    std::string acceptLanguage = "en-US";
    /// Is given the console's share of each request to run, so that a probe can leave the client's own work out.
    std::function<void(FunctionRef<void()>)> aroundConsole = [](FunctionRef<void()> serve) { serve(); };

private:
    struct Session;
    std::unique_ptr<Session> m_session;
};
