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
using testing::StartsWith;

class Connections : public testing::Test {
protected:
    Socket Send(const std::string& bytes) const
    {
        const sockaddr_in address{
            AF_INET, htons(static_cast<std::uint16_t>(port.Number())), {htonl(INADDR_LOOPBACK)}, {}};
        Socket connection(socket(AF_INET, SOCK_STREAM, 0));
        const timeval patience{3, 0};
        setsockopt(connection.Get(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        EXPECT_EQ(connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        send(connection.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        return connection;
    }

    static std::string Answer(const Socket& connection)
    {
        std::array<char, 64> answer{};
        const ssize_t count = recv(connection.Get(), answer.data(), answer.size(), 0);
        return {answer.data(), static_cast<std::size_t>(std::max<ssize_t>(count, 0))};
    }

    std::size_t Arrived()
    {
        const std::lock_guard lock(arrivalsLock);
        return arrivals.size();
    }

    const console::BoundPort port{0};
    std::mutex arrivalsLock;
    std::vector<std::unique_ptr<Arrival>> arrivals;
    console::Connections connections{
        port.Listening(),
        {{1024, 1000}, std::chrono::seconds(5), 8, 8, 2000},
        [this](std::unique_ptr<Arrival> arrival) {
            const std::lock_guard lock(arrivalsLock);
            arrivals.push_back(std::move(arrival));
        },
        [](console::Status status) { return "refused " + std::to_string(static_cast<int>(status)); }};
};

TEST_F(Connections, TheRequestsInHandTakeABoundedNumberOfBytes)
{
    const std::string head = "POST / HTTP/1.1\r\nContent-Length: 900\r\n\r\n";
    Socket first = Send(head);
    const Socket second = Send(head);
    EXPECT_THAT(Answer(Send(head + std::string(900, 'x'))), StartsWith("refused 503"));

    first = Socket();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const Socket later = Send(head + std::string(900, 'x'));
    for (int wait = 0; wait < 100 && Arrived() == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Arrived(), 1U);
}

} // namespace
