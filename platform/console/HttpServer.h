// Puts a console on the loopback address. It serves, on threads of its own, for as long as it lives.
#pragma once

#include "console/Console.h"

#include <iosfwd>
#include <memory>

namespace console {

class HttpServer {
public:
    static constexpr std::size_t MAX_HEAD_BYTES = std::size_t{64} * 1024;
    /// Room for a form with a few hundred thousand IDs.
    static constexpr std::size_t MAX_BODY_BYTES = std::size_t{4} * 1024 * 1024;

    /// The port 0 is any free one. `log` receives the requests' error logs, a line for each entry. Throws ComError
    /// with a description when the port cannot be had.
    HttpServer(Console& console, int port, std::ostream& log);
    /// Waits for the requests that are being served.
    ~HttpServer();

    int Port() const noexcept;

private:
    class Listener;
    std::unique_ptr<Listener> m_listener;
};

} // namespace console
