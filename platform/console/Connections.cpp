#include "console/Connections.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <map>
#include <mutex>

namespace console {

Socket& Socket::operator=(Socket&& other) noexcept
{
    if (this != &other) {
        Socket closed(std::exchange(m_descriptor, std::exchange(other.m_descriptor, -1)));
    }
    return *this;
}

Socket::~Socket()
{
    if (m_descriptor >= 0)
        close(m_descriptor);
}

/// One connection's place, and the bytes that its request was allowed.
class Seat {
public:
    Seat(std::shared_ptr<Seats> seats, std::string address) noexcept
        : m_seats(std::move(seats)), m_address(std::move(address))
    {
    }
    Seat(const Seat&) = delete;
    Seat& operator=(const Seat&) = delete;
    ~Seat();

    /// Once, when the request's length is known. False when the requests in hand would take more than they may.
    bool Reserve(std::size_t bytes) noexcept;

private:
    const std::shared_ptr<Seats> m_seats;
    const std::string m_address;
    std::size_t m_bytes = 0;
};

/// The places among the open connections, and the bytes that their requests take. Workers free theirs, so threads
/// share it.
class Seats : public std::enable_shared_from_this<Seats> {
public:
    explicit Seats(const ConnectionLimits& limits) noexcept : m_limits(limits) {}

    /// Null when the address, or the console, has all the connections that it may have.
    std::shared_ptr<Seat> Take(const std::string& address)
    {
        const std::lock_guard lock(m_lock);
        std::size_t& taken = m_byAddress[address];
        if (taken >= m_limits.perAddress || m_taken >= m_limits.total) {
            if (taken == 0)
                m_byAddress.erase(address);
            return nullptr;
        }
        ++taken;
        ++m_taken;
        return std::make_shared<Seat>(shared_from_this(), address);
    }

    bool Reserve(std::size_t bytes) noexcept
    {
        const std::lock_guard lock(m_lock);
        if (m_bytes + bytes > m_limits.bufferedBytes)
            return false;
        m_bytes += bytes;
        return true;
    }

    void Free(const std::string& address, std::size_t bytes) noexcept
    {
        const std::lock_guard lock(m_lock);
        --m_taken;
        m_bytes -= bytes;
        if (const auto found = m_byAddress.find(address); found != m_byAddress.end() && --found->second == 0)
            m_byAddress.erase(found);
    }

private:
    const ConnectionLimits m_limits;
    std::mutex m_lock;
    std::map<std::string, std::size_t> m_byAddress;
    std::size_t m_taken = 0;
    std::size_t m_bytes = 0;
};

Seat::~Seat()
{
    m_seats->Free(m_address, m_bytes);
}

bool Seat::Reserve(std::size_t bytes) noexcept
{
    if (m_bytes > 0 || !m_seats->Reserve(bytes))
        return m_bytes > 0;
    m_bytes = bytes;
    return true;
}

namespace {

using Clock = std::chrono::steady_clock;

/// A refused connection waits this long for its client to read the answer, so that closing it with bytes still
/// unread does not reset it before the client has seen why.
constexpr std::chrono::milliseconds REFUSAL_LINGER{1000};
/// Refused connections that wait so at most; any more are closed at once.
constexpr std::size_t MOST_LINGERING = 64;
constexpr std::size_t RECEIVE_BYTES = std::size_t{64} * 1024;
/// Without a free descriptor, the listening socket stays readable; this spares the thread a busy loop.
constexpr std::chrono::milliseconds ACCEPT_PAUSE{100};

std::string AddressOf(const sockaddr_in& address)
{
    std::array<char, INET_ADDRSTRLEN> text{};
    return inet_ntop(AF_INET, &address.sin_addr, text.data(), text.size()) ? text.data() : "";
}

/// Whatever does not fit into the socket's buffer at once is dropped: an answer of ours is small.
void SendAtOnce(int socket, std::string_view bytes) noexcept
{
    [[maybe_unused]] const ssize_t sent = send(socket, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    shutdown(socket, SHUT_WR);
}

} // namespace

struct Connections::Pending {
    Socket socket;
    std::string peer;
    std::shared_ptr<Seat> seat;
    Clock::time_point deadline;
    std::string bytes;
    /// Answered without a worker; what still comes is read and dropped.
    bool answered = false;
};

Connections::Connections(const Socket& listening, const ConnectionLimits& limits, Deliver deliver, Refusal refusal)
    : m_listening(listening.Get()), m_limits(limits), m_deliver(std::move(deliver)), m_refusal(std::move(refusal)),
      m_seats(std::make_shared<Seats>(limits)), m_wake(eventfd(0, EFD_CLOEXEC)), m_thread([this] { Run(); })
{
}

Connections::~Connections()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_wake.Get(), &one, sizeof one);
    m_thread.join();
}

void Connections::Run() noexcept
{
    std::vector<Pending> pending;
    std::vector<pollfd> watched;
    for (;;) {
        const bool accepting = Clock::now() >= m_acceptFrom;
        watched.assign({{accepting ? m_listening : -1, POLLIN, 0}, {m_wake.Get(), POLLIN, 0}});
        Clock::time_point next = accepting ? Clock::now() + std::chrono::seconds(1) : m_acceptFrom;
        for (const Pending& connection : pending) {
            watched.push_back({connection.socket.Get(), POLLIN, 0});
            next = std::min(next, connection.deadline);
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
        if (poll(watched.data(), watched.size(), static_cast<int>(std::max<long>(wait.count(), 0))) < 0 &&
            errno != EINTR)
            return;
        if (watched[1].revents != 0)
            return;

        const Clock::time_point now = Clock::now();
        std::vector<Pending> kept;
        kept.reserve(pending.size());
        for (std::size_t index = 0; index < pending.size(); ++index) {
            Pending& connection = pending[index];
            const bool heard = (watched[index + 2].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
            if (heard && !Receive(connection))
                continue;
            if (connection.socket.Get() < 0)
                continue; // delivered
            if (now >= connection.deadline) {
                if (!connection.answered)
                    Answer(connection, Status::RequestTimeout);
                continue;
            }
            kept.push_back(std::move(connection));
        }
        pending = std::move(kept);
        if ((watched[0].revents & POLLIN) != 0)
            Accept(pending);
    }
}

void Connections::Accept(std::vector<Pending>& pending)
{
    const auto lingering =
        static_cast<std::size_t>(std::ranges::count_if(pending, [](const Pending& p) { return !p.seat; }));
    for (std::size_t refused = 0;;) {
        sockaddr_in address{};
        socklen_t size = sizeof address;
        Socket accepted(
            accept4(m_listening, reinterpret_cast<sockaddr*>(&address), &size, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (accepted.Get() < 0) {
            // The connection waits in the backlog until a descriptor is free again.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                m_acceptFrom = Clock::now() + ACCEPT_PAUSE;
            return;
        }

        Pending connection{std::move(accepted), AddressOf(address)};
        connection.seat = m_seats->Take(connection.peer);
        if (connection.seat) {
            connection.deadline = Clock::now() + m_limits.deadline;
            pending.push_back(std::move(connection));
            continue;
        }
        // Past the bound the answer comes at once, and costs no seat.
        Receive(connection);
        Answer(connection, Status::Unavailable);
        if (lingering + refused++ < MOST_LINGERING) {
            connection.deadline = Clock::now() + REFUSAL_LINGER;
            pending.push_back(std::move(connection));
        }
    }
}

bool Connections::Receive(Pending& connection)
{
    std::array<char, RECEIVE_BYTES> block{};
    for (;;) {
        const ssize_t count = recv(connection.socket.Get(), block.data(), block.size(), MSG_DONTWAIT);
        if (count == 0 || (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return false;
        if (count < 0)
            return true;
        if (connection.answered || !connection.seat)
            continue;

        connection.bytes.append(block.data(), static_cast<std::size_t>(count));
        const Framing framing = FramingOf(connection.bytes, m_limits.request);
        if (framing.state == Framing::State::Refused) {
            Answer(connection, framing.status);
        } else if (framing.length > 0 && !connection.seat->Reserve(framing.length)) {
            Answer(connection, Status::Unavailable);
        } else if (framing.state == Framing::State::Complete) {
            connection.bytes.resize(framing.length);
            m_deliver(std::make_unique<Arrival>(Arrival{std::move(connection.socket), std::move(connection.peer),
                                                        std::move(connection.bytes), std::move(connection.seat)}));
            return true;
        }
    }
}

void Connections::Answer(Pending& connection, Status status)
{
    SendAtOnce(connection.socket.Get(), m_refusal(status));
    connection.answered = true;
    connection.bytes = {};
}

} // namespace console
