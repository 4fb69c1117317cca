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

/// One connection's place, and the bytes that its request holds.
class Seat {
public:
    Seat(std::shared_ptr<Seats> seats, std::string address) noexcept
        : m_seats(std::move(seats)), m_address(std::move(address))
    {
    }
    Seat(const Seat&) = delete;
    Seat& operator=(const Seat&) = delete;
    ~Seat();

    /// Makes the seat hold so many bytes. False, and nothing changed, when the requests in hand would take more than
    /// they may.
    bool Hold(std::size_t bytes) noexcept;
    std::size_t Bytes() const noexcept { return m_bytes; }

private:
    const std::shared_ptr<Seats> m_seats;
    const std::string m_address;
    std::size_t m_bytes = 0;
};

/// The seats among the open connections, and the bytes that their requests hold. Workers free theirs, so threads
/// share it.
class Seats : public std::enable_shared_from_this<Seats> {
public:
    /// Which bound a connection that gets no seat meets.
    enum class Full { Address, All };

    struct Taken {
        std::shared_ptr<Seat> seat;
        Full full = Full::All;
    };

    explicit Seats(const ConnectionLimits& limits) noexcept : m_limits(limits) {}

    Taken Take(const std::string& address)
    {
        const std::lock_guard lock(m_lock);
        const auto found = m_byAddress.find(address);
        if (found != m_byAddress.end() && found->second >= m_limits.perAddress)
            return {nullptr, Full::Address};
        if (m_taken >= m_limits.total)
            return {nullptr, Full::All};
        ++m_byAddress[address];
        ++m_taken;
        return {std::make_shared<Seat>(shared_from_this(), address)};
    }

    bool Resize(std::size_t from, std::size_t to) noexcept
    {
        const std::lock_guard lock(m_lock);
        if (to > from && m_bytes + (to - from) > m_limits.bufferedBytes)
            return false;
        m_bytes = m_bytes - from + to;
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

bool Seat::Hold(std::size_t bytes) noexcept
{
    if (!m_seats->Resize(m_bytes, bytes))
        return false;
    m_bytes = bytes;
    return true;
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t RECEIVE_BYTES = std::size_t{64} * 1024;
/// What a refused connection's client has sent already is read before it is closed, up to this much, since closing a
/// socket with bytes unread resets it, and the client may then lose the answer. Anything later is not waited for.
constexpr std::size_t MOST_DRAINED = std::size_t{256} * 1024;
/// Without a free descriptor, the listening socket stays readable; this spares the thread a busy loop.
constexpr std::chrono::milliseconds ACCEPT_PAUSE{100};
/// So that a flood of new connections does not keep the thread from reading those that it has.
constexpr int MOST_ACCEPTED_AT_ONCE = 64;

std::string AddressOf(const sockaddr_in& address)
{
    std::array<char, INET_ADDRSTRLEN> text{};
    return inet_ntop(AF_INET, &address.sin_addr, text.data(), text.size()) ? text.data() : "";
}

bool IsTransient(int error) noexcept
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

} // namespace

struct Connections::Pending {
    Pending(Socket connected, std::string address, const RequestLimits& limits)
        : socket(std::move(connected)), peer(std::move(address)), framing(limits)
    {
    }

    Socket socket;
    std::string peer;
    std::shared_ptr<Seat> seat;
    Clock::time_point opened;
    Clock::time_point deadline;
    RequestBuffer bytes;
    FramingReader framing;
    /// The request's whole length, once its head has said it: its memory then has room for that, and no more is read.
    std::size_t length = 0;

    bool IsOpen() const noexcept { return socket.Get() >= 0; }

    void Close() noexcept
    {
        socket = Socket();
        seat.reset();
        bytes = {};
    }
};

Connections::Connections(const Socket& listening, const ConnectionLimits& limits, Deliver deliver, Refusal refusal)
    : m_listening(listening.Get()), m_limits(limits), m_deliver(std::move(deliver)), m_refusal(std::move(refusal)),
      m_seats(std::make_shared<Seats>(limits)), m_wake(eventfd(0, EFD_CLOEXEC)), m_block(RECEIVE_BYTES),
      m_thread([this] { Run(); })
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
    std::vector<pollfd> watched;
    for (;;) {
        const bool accepting = Clock::now() >= m_acceptFrom;
        watched.assign({{accepting ? m_listening : -1, POLLIN, 0}, {m_wake.Get(), POLLIN, 0}});
        Clock::time_point next = accepting ? Clock::now() + std::chrono::seconds(1) : m_acceptFrom;
        for (const Pending& connection : m_pending) {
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
        // Receiving one connection may close others to make room; those are passed over.
        for (std::size_t index = 0; index < m_pending.size(); ++index) {
            Pending& connection = m_pending[index];
            if (connection.IsOpen() && (watched[index + 2].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
                Receive(connection);
            if (connection.IsOpen() && now >= connection.deadline)
                Refuse(connection, Status::RequestTimeout);
        }
        std::erase_if(m_pending, [](const Pending& connection) { return !connection.IsOpen(); });
        if ((watched[0].revents & POLLIN) != 0)
            Accept();
    }
}

void Connections::Accept()
{
    for (int accepted = 0; accepted < MOST_ACCEPTED_AT_ONCE; ++accepted) {
        sockaddr_in address{};
        socklen_t size = sizeof address;
        Socket socket(accept4(m_listening, reinterpret_cast<sockaddr*>(&address), &size, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (socket.Get() < 0) {
            // The connection waits in the backlog until a descriptor is free again.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                m_acceptFrom = Clock::now() + ACCEPT_PAUSE;
            return;
        }

        Pending connection(std::move(socket), AddressOf(address), m_limits.request);
        connection.opened = Clock::now();
        connection.deadline = connection.opened + m_limits.deadline;
        connection.seat = SeatFor(connection.peer);
        if (!connection.seat) {
            Refuse(connection, Status::Unavailable);
            continue;
        }
        // A browser's request is often there already, and then needs no round of waiting.
        Receive(connection);
        if (connection.IsOpen())
            m_pending.push_back(std::move(connection));
    }
}

std::shared_ptr<Seat> Connections::SeatFor(const std::string& peer)
{
    for (;;) {
        Seats::Taken taken = m_seats->Take(peer);
        if (taken.seat)
            return std::move(taken.seat);
        Pending* const slowest = Slowest(
            [&](const Pending& connection) { return taken.full == Seats::Full::All || connection.peer == peer; });
        if (!slowest)
            return nullptr;
        Refuse(*slowest, Status::Unavailable);
    }
}

void Connections::Receive(Pending& connection)
{
    for (;;) {
        // A head arrives in blocks, since its length is not known; a body straight into the request's memory.
        const bool framed = connection.length > 0;
        char* const into = framed ? connection.bytes.End() : m_block.data();
        const std::size_t room = framed ? connection.length - connection.bytes.Size() : m_block.size();
        const ssize_t count = recv(connection.socket.Get(), into, room, MSG_DONTWAIT);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && IsTransient(errno))
            return;
        if (count <= 0) {
            connection.Close();
            return;
        }

        const auto received = static_cast<std::size_t>(count);
        if (framed) {
            connection.bytes.Grew(received);
        } else {
            const std::size_t needed = connection.bytes.Size() + received;
            // Doubling, so that a head that arrives a byte at a time is not copied for each.
            if (needed > connection.bytes.Capacity() &&
                !Reserve(connection, std::max(needed, 2 * connection.bytes.Capacity())))
                return;
            connection.bytes.Append({m_block.data(), received});
        }

        const Framing framing = connection.framing.Follow(connection.bytes.View());
        if (framing.state == Framing::State::Refused) {
            Refuse(connection, framing.status);
            return;
        }
        if (framing.state == Framing::State::Complete) {
            connection.bytes.Truncate(framing.length);
            m_deliver(std::make_unique<Arrival>(Arrival{std::move(connection.socket), std::move(connection.peer),
                                                        std::move(connection.bytes), std::move(connection.seat)}));
            connection.Close();
            return;
        }
        if (framing.length > 0 && !framed) {
            if (framing.length != connection.bytes.Capacity() && !Reserve(connection, framing.length))
                return;
            connection.length = framing.length;
        }
    }
}

bool Connections::Reserve(Pending& connection, std::size_t capacity)
{
    if (!RoomFor(connection, RequestBuffer::Footprint(capacity))) {
        Refuse(connection, Status::Unavailable);
        return false;
    }
    try {
        connection.bytes.Reserve(capacity);
    } catch (const std::bad_alloc&) {
        Refuse(connection, Status::Unavailable);
        return false;
    }
    return true;
}

bool Connections::RoomFor(const Pending& receiving, std::size_t bytes)
{
    while (!receiving.seat->Hold(bytes)) {
        Pending* const slowest = Slowest([&](const Pending& connection) {
            return &connection != &receiving && connection.opened < receiving.opened && connection.seat->Bytes() > 0;
        });
        if (!slowest)
            return false;
        Refuse(*slowest, Status::Unavailable);
    }
    return true;
}

Connections::Pending* Connections::Slowest(const std::function<bool(const Pending&)>& eligible)
{
    Pending* slowest = nullptr;
    for (Pending& connection : m_pending) {
        if (connection.IsOpen() && eligible(connection) && (!slowest || connection.opened < slowest->opened))
            slowest = &connection;
    }
    return slowest;
}

void Connections::Refuse(Pending& connection, Status status)
{
    const int socket = connection.socket.Get();
    for (std::size_t drained = 0; drained < MOST_DRAINED;) {
        const ssize_t count = recv(socket, m_block.data(), m_block.size(), MSG_DONTWAIT);
        if (count <= 0 && !(count < 0 && errno == EINTR))
            break;
        drained += static_cast<std::size_t>(std::max<ssize_t>(count, 0));
    }
    // Whatever does not fit into the socket's buffer at once is dropped: an answer of ours is small.
    const std::string answer = m_refusal(status);
    [[maybe_unused]] const ssize_t sent = send(socket, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    shutdown(socket, SHUT_WR);
    connection.Close();
}

} // namespace console
