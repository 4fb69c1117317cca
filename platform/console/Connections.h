// The connections of the console's port, from their acceptance until their request has arrived whole. One thread of
// its own waits for all of them, so that a client that sends slowly, or nothing at all, holds no worker: a worker sees
// a request only when all of it is there. Threads may share nothing here but what the comments say.
//
// A seat among the open connections, and the memory that a request takes, are bounded. A request's memory is counted
// as it is allocated: for its head as it arrives, and then once for the whole length that the head declares, into
// which the body is read. When a new connection finds no seat, the open connection that has taken longest so far
// without completing its request gives up its own, and so do such connections when the memory of a request does not
// fit: a browser sends its request at once, so what makes room is a client that sends slowly or not at all.
#pragma once

#include "console/RequestBuffer.h"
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
    /// What the memory of the requests in hand may take together, from their arrival until a worker is done with them.
    std::size_t bufferedBytes;
};

class Seat;
class Seats;

/// A connection whose request has arrived whole. It keeps its seat, and its memory, until it is destroyed.
struct Arrival {
    Socket socket;
    std::string peer;
    /// The request's head and body, and nothing after them.
    RequestBuffer bytes;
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
    void Accept();
    /// A seat for a connection from `peer`, made free if need be; null when every seat of its kind is in a worker's
    /// hands.
    std::shared_ptr<Seat> SeatFor(const std::string& peer);
    /// Reads what has arrived. The connection is closed when it is delivered, refused or left by its client.
    void Receive(Pending& connection);
    /// Gives the request's memory room for `capacity` bytes; false when the others that could make room hold too
    /// little, or the system has none.
    bool Reserve(Pending& connection, std::size_t capacity);
    /// Makes room in the budget for `receiving` to take so much memory; false when the others that could make it
    /// hold too little.
    bool RoomFor(const Pending& receiving, std::size_t bytes);
    /// The pending connection that has taken longest, of those that `eligible` allows; null when there is none.
    Pending* Slowest(const std::function<bool(const Pending&)>& eligible);
    /// Sends the answer and closes the connection at once.
    void Refuse(Pending& connection, Status status);

    const int m_listening;
    const ConnectionLimits m_limits;
    const Deliver m_deliver;
    const Refusal m_refusal;
    const std::shared_ptr<Seats> m_seats;
    const Socket m_wake;
    /// The thread's own: the connections whose request is still arriving, when it may accept again, and where the
    /// bytes of a head arrive.
    std::vector<Pending> m_pending;
    std::vector<char> m_block;
    std::chrono::steady_clock::time_point m_acceptFrom;
    std::thread m_thread;
};

} // namespace console
