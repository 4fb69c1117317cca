// The web console: it decides who may ask, and which page answers. Threads may share it.
#pragma once

#include "console/Http.h"
#include "console/LogonThrottle.h"
#include "console/WebSession.h"

namespace console {

class Console {
public:
    explicit Console(CComPtr<ISSessionManager> logons) noexcept : m_logons(std::move(logons)) {}

    /// Every failure ends as a response with a status of 400 or above.
    Response Serve(const Request& request) noexcept;

    WebSessions& Sessions() noexcept { return m_sessions; }

private:
    Response Route(const Request& request);
    Response LogOn(const Request& request);
    Response LogOff(const Request& request);

    const CComPtr<ISSessionManager> m_logons;
    WebSessions m_sessions;
    LogonThrottle m_throttle;
};

} // namespace console
