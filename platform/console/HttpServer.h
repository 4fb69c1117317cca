// Puts a console on the loopback address. It serves, on threads of its own, for as long as it lives.
#pragma once

#include "console/Connections.h"
#include "console/Console.h"

#include <iosfwd>
#include <memory>

namespace console {

/// A port of the loopback address that listens already, but whose connections wait until a server takes it over.
class BoundPort {
public:
    /// The port 0 is any free one. Throws ComError with a description when the port cannot be had.
    explicit BoundPort(int port);

    int Number() const noexcept { return m_number; }
    const Socket& Listening() const noexcept { return m_socket; }

private:
    Socket m_socket;
    int m_number = 0;
};

class HttpServer {
public:
    static constexpr std::size_t MAX_HEAD_BYTES = std::size_t{64} * 1024;
    /// Room for a form with a few hundred thousand IDs.
    static constexpr std::size_t MAX_BODY_BYTES = std::size_t{4} * 1024 * 1024;
    /// For a request's head and body together. A form on this machine takes a few milliseconds.
    static constexpr std::chrono::seconds REQUEST_DEADLINE{3};
    /// Past it, a new connection takes the place of the one that has taken longest to send its request. A browser
    /// opens a few at a time for one host.
    static constexpr std::size_t MAX_CONNECTIONS_PER_ADDRESS = 64;
    static constexpr std::size_t MAX_CONNECTIONS = 512;
    /// For the memory of the requests in hand together, from their arrival until a worker is done with them.
    static constexpr std::size_t MAX_BUFFERED_BYTES = std::size_t{192} * 1024 * 1024;
    /// For all of a response: a client that does not read it is left.
    static constexpr std::chrono::seconds RESPONSE_DEADLINE{10};
    /// Logons have workers of their own, since each checks a password's hash, which is made to be costly: however many
    /// arrive, they take no worker that a page needs. As many as the repository works out hashes at once.
    static constexpr std::size_t LOGON_WORKERS = 4;
    /// Posted forms have workers of their own too, so that a save waits for no page: the commits that most of them
    /// make take turns, so a few keep up with any number of them.
    static constexpr std::size_t FORM_WORKERS = 4;
    /// Logons that wait for one of their workers, or are served by one; one more is answered at once with 503.
    static constexpr int MOST_LOGONS_IN_HAND = 32;

    /// Begins to answer on the port. `log` receives the requests' error logs, a line for each entry.
    HttpServer(Console& console, BoundPort port, std::ostream& log);
    /// Binds the port and answers on it. Throws ComError with a description when the port cannot be had.
    HttpServer(Console& console, int port, std::ostream& log);
    /// Waits for the requests that are being served.
    ~HttpServer();

    int Port() const noexcept;

private:
    class Listener;
    std::unique_ptr<Listener> m_listener;
};

} // namespace console
