// The web console: it decides who may ask, and which page answers. Threads may share it.
#pragma once

#include "console/FormRecords.h"
#include "console/Http.h"
#include "console/KnownDevices.h"
#include "console/LogonThrottle.h"
#include "console/WebSession.h"

#include <atomic>

namespace console {

class Console {
public:
    /// The key signs the cookies of the browsers that have logged on; with another key, they are unknown again.
    explicit Console(CComPtr<ISSessionManager> logons,
                     const KnownDevices::Key& deviceKey = KnownDevices::RandomKey()) noexcept
        : m_logons(std::move(logons)), m_devices(deviceKey)
    {
    }

    /// Logons from browsers that are not known for the name they give are checked so many at a time at most; past
    /// that one is refused at once, so that guessers, who cost a password's hash each, leave the workers free.
    static constexpr int UNKNOWN_LOGONS_AT_ONCE = 2;

    /// Every failure ends as a response with a status of 400 or above.
    Response Serve(const Request& request) noexcept;

    /// Whether a request with that method and path checks a password, which is made to be costly: a server gives
    /// such requests workers of their own, so that they take none that a page needs.
    static bool ChecksPassword(Method method, std::string_view path) noexcept;

    WebSessions& Sessions() noexcept { return m_sessions; }

private:
    Response Route(const Request& request);
    Response LogOn(const Request& request);
    Response LogOff(const Request& request);
    /// A form that comes without a live session stores nothing. The logon says so, and leads back to the form, which
    /// the console keeps with what was typed when it served it.
    Response SessionEnded(const Request& request);
    /// A form whose texts the console refuses stores nothing, and comes back holding what was typed, with the reason
    /// beside the field; the plain refusal when the console cannot show the form again.
    Response HandBackRefused(const Request& request, std::shared_ptr<WebSession> session, std::wstring_view field,
                             std::wstring_view reason);
    /// The page behind the logon, with its form's key, and what it showed noted for the saves from its forms.
    Response ServeBehindLogon(const Request& request, std::shared_ptr<WebSession> session);

    const CComPtr<ISSessionManager> m_logons;
    WebSessions m_sessions;
    LogonThrottle m_throttle;
    const KnownDevices m_devices;
    std::atomic<int> m_unknownLogons = 0;
    FormRecords m_forms;
};

} // namespace console
