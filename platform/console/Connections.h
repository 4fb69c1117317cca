// The connections of the console's port, from their acceptance until their request has arrived whole. One thread of
// its own waits for all of them, so that a client that sends slowly, or nothing at all, holds no worker: a worker sees
// a request only when all of it is there. Threads may share nothing here but what the comments say.
#pragma once

#include "console/RequestFraming.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace console {

/// A file descriptor that closes itself.
class Socket {
public:
    explicit Socket(int descriptor = -1) noexcept : m_descriptor(descriptor) {}
    Socket(Socket&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket();

    int Get() const noexcept { return m_descriptor; }

private:
    int m_descriptor;
};

struct ConnectionLimits {
    RequestLimits request;
    /// For the head and the body together, whatever the client sends meanwhile.
    std::chrono::milliseconds deadline;
    /// Connections that are open at once, from one address and from all.
    std::size_t perAddress;
    std::size_t total;
    /// What the requests in hand may take together, by the lengths that their heads declare.
    std::size_t bufferedBytes;
};

class Seats;

/// A connection whose request has arrived whole. It keeps its place among the open connections until it is destroyed.
struct Arrival {
    Socket socket;
    std::string peer;
    /// The request's head and body, and nothing after them.
    std::string bytes;
    std::shared_ptr<void> seat;
};

class Connections {
public:
    /// Receives each arrival on the connections' thread, and must not wait.
    using Deliver = std::function<void(std::unique_ptr<Arrival>)>;
    /// The whole answer, status line to body, to a request that is refused before any page sees it.
    using Refusal = std::function<std::string(Status)>;

    /// Begins to accept on `listening`, a socket that listens.
    Connections(const Socket& listening, const ConnectionLimits& limits, Deliver deliver, Refusal refusal);
    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;
    /// Stops accepting and closes every connection whose request has not arrived.
    ~Connections();

private:
    struct Pending;

    void Run() noexcept;
    void Accept(std::vector<Pending>& pending);
    /// False when the connection is done with.
    bool Receive(Pending& connection);
    void Answer(Pending& connection, Status status);

    const int m_listening;
    const ConnectionLimits m_limits;
    const Deliver m_deliver;
    const Refusal m_refusal;
    const std::shared_ptr<Seats> m_seats;
    const Socket m_wake;
    /// The thread's own: when it may accept again.
    std::chrono::steady_clock::time_point m_acceptFrom;
    std::thread m_thread;
};

} // namespace console
