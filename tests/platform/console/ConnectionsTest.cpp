#include "console/Connections.h"
#include "console/HttpServer.h"

#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <sys/socket.h>

#include <array>
#include <mutex>
#include <thread>

namespace {

using console::Arrival;
using console::Socket;
using Clock = std::chrono::steady_clock;
using testing::StartsWith;

constexpr char HONEST[] = "127.0.0.1";
constexpr std::size_t PER_ADDRESS = 4;
constexpr std::size_t TOTAL = 8;
constexpr std::size_t BODY = 900;

const std::string GET = "GET / HTTP/1.1\r\nHost: localhost\r\n\r\n";
const std::string POST_HEAD = "POST / HTTP/1.1\r\nContent-Length: " + std::to_string(BODY) + "\r\n\r\n";

/// Of the connection `index` among some that come in turns from so many loopback addresses, from 127.0.0.1 on.
std::string Address(std::size_t index, std::size_t addresses)
{
    return "127.0.0." + std::to_string(1 + index % addresses);
}

class Connections : public testing::Test {
protected:
    /// A connection from `from` that has sent the bytes.
    Socket Open(const std::string& from, const std::string& bytes = {}) const
    {
        Socket connection(socket(AF_INET, SOCK_STREAM, 0));
        sockaddr_in source{AF_INET, 0, {}, {}};
        inet_pton(AF_INET, from.c_str(), &source.sin_addr);
        EXPECT_EQ(bind(connection.Get(), reinterpret_cast<const sockaddr*>(&source), sizeof source), 0);
        const timeval patience{3, 0};
        setsockopt(connection.Get(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        const sockaddr_in address{
            AF_INET, htons(static_cast<std::uint16_t>(port.Number())), {htonl(INADDR_LOOPBACK)}, {}};
        EXPECT_EQ(connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        if (!bytes.empty())
            send(connection.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        return connection;
    }

    /// What the server sends until it closes; empty when it does neither within the socket's patience.
    static std::string Answer(const Socket& connection)
    {
        std::string answer;
        std::array<char, 256> block{};
        for (ssize_t count = 0; (count = recv(connection.Get(), block.data(), block.size(), 0)) > 0;)
            answer.append(block.data(), static_cast<std::size_t>(count));
        return errno == EAGAIN ? "" : answer;
    }

    /// Waits a second at most for so many arrivals.
    std::size_t Arrived(std::size_t expected)
    {
        for (int wait = 0; wait < 50; ++wait) {
            {
                const std::lock_guard lock(arrivalsLock);
                if (arrivals.size() >= expected)
                    return arrivals.size();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const std::lock_guard lock(arrivalsLock);
        return arrivals.size();
    }

    const console::BoundPort port{0};
    std::mutex arrivalsLock;
    std::vector<std::unique_ptr<Arrival>> arrivals;
    console::Connections connections{
        port.Listening(),
        {{1024, 1000}, std::chrono::seconds(5), PER_ADDRESS, TOTAL, 2000},
        [this](std::unique_ptr<Arrival> arrival) {
            const std::lock_guard lock(arrivalsLock);
            arrivals.push_back(std::move(arrival));
        },
        [](console::Status status) { return "refused " + std::to_string(static_cast<int>(status)); }};
};

struct Attack {
    const char* name;
    /// Connections, and the addresses that they come from.
    std::size_t count;
    std::size_t addresses;
    /// What each sends, and then nothing more.
    std::string sent;
    /// What the honest client sends after them.
    std::string honest;
};

TEST_F(Connections, ClientsThatDoNotSendTheirRequestMakeRoomForOnesThatDo)
{
    const Attack attacks[] = {
        {"silent, from the honest client's address", PER_ADDRESS, 1, "", GET},
        {"silent, from many addresses", TOTAL, 4, "", GET},
        {"heads that stop short", TOTAL, 4, "GET / HTTP/1.1\r\nHost: x\r\n", GET},
        {"lengths declared but not sent", TOTAL, 4, POST_HEAD, POST_HEAD + std::string(BODY, 'x')},
        {"bodies that stop short", 2, 2, POST_HEAD + std::string(BODY - 1, 'x'), POST_HEAD + std::string(BODY, 'x')},
    };
    for (const Attack& attack : attacks) {
        SCOPED_TRACE(attack.name);
        std::vector<Socket> attackers;
        for (std::size_t index = 0; index < attack.count; ++index)
            attackers.push_back(Open(Address(index, attack.addresses), attack.sent));
        // So that the connections' thread has them all before the honest client comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));

        const Clock::time_point sent = Clock::now();
        const Socket honest = Open(HONEST, attack.honest);
        ASSERT_EQ(Arrived(1), 1U);
        EXPECT_LT(Clock::now() - sent, std::chrono::milliseconds(500));
        EXPECT_EQ(arrivals.front()->bytes.View(), attack.honest);
        EXPECT_EQ(arrivals.front()->peer, HONEST);
        arrivals.clear();

        // The one that waited longest made room, and was told so.
        EXPECT_EQ(Answer(attackers.front()), "refused 503");
    }
}

TEST_F(Connections, ARefusedConnectionIsClosedAtOnce)
{
    for (const std::string& refused :
         {std::string("POST / HTTP/1.1\r\nContent-Length: 1001\r\n\r\n"), std::string(1100, 'x')}) {
        const Socket connection = Open(HONEST, refused);
        const Clock::time_point sent = Clock::now();
        // What it sends after its refusal is not waited for.
        for (int more = 0; more < 10; ++more)
            send(connection.Get(), "yyyyyyyy", 8, MSG_NOSIGNAL | MSG_DONTWAIT);
        EXPECT_THAT(Answer(connection), StartsWith("refused 4"));
        EXPECT_LT(Clock::now() - sent, std::chrono::milliseconds(500));
    }
}

TEST_F(Connections, ARequestThatArrivesWholeKeepsItsSeat)
{
    // Whole requests that wait for a worker cannot be pushed out; past them, a connection is refused.
    std::vector<Socket> served;
    for (std::size_t index = 0; index < PER_ADDRESS; ++index)
        served.push_back(Open(HONEST, GET));
    ASSERT_EQ(Arrived(PER_ADDRESS), PER_ADDRESS);
    EXPECT_EQ(Answer(Open(HONEST, GET)), "refused 503");
    EXPECT_EQ(Arrived(PER_ADDRESS + 1), PER_ADDRESS);

    arrivals.pop_back();
    const Socket next = Open(HONEST, GET);
    EXPECT_EQ(Arrived(PER_ADDRESS), PER_ADDRESS);
}

TEST_F(Connections, ARequestTakesTheMemoryOfItsWholeLengthOnceItsHeadHasArrived)
{
    // Two heads whose lengths the memory holds together, and a third one's that would pass it: the one that has
    // waited longest makes room, though none of them has sent a byte of its body.
    std::vector<Socket> declared;
    for (std::size_t index = 0; index < 3; ++index) {
        declared.push_back(Open(Address(index, 3), POST_HEAD));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(Answer(declared.front()), "refused 503");

    const std::string body(BODY, 'x');
    for (std::size_t index = 1; index < declared.size(); ++index)
        send(declared[index].Get(), body.data(), body.size(), MSG_NOSIGNAL);
    ASSERT_EQ(Arrived(2), 2U);
    for (const auto& arrival : arrivals)
        EXPECT_EQ(arrival->bytes.View(), POST_HEAD + body);
}

} // namespace
