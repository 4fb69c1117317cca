#include "console/HttpServer.h"
#include "support/ServingHost.h"
#include "support/TestPlatform.h"
#include "vklib/Strings.h"

#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <sys/socket.h>

#include <array>
#include <chrono>
#include <thread>

namespace {

using testing::HasSubstr;

TEST(Serve, ShowsANewPasswordOnceAndOnlyWhenItCanListen)
{
    constexpr char shownPassword[] = "password ([0-9a-f]{20})";
    const TemporaryFolder otherData;
    const TemporaryFolder data;
    const ServingHost other(otherData.Path(), "0");

    ServingHost refused(data.Path(), other.Port());
    EXPECT_THAT(refused.Said("vantor-host: (.*)"), HasSubstr("already in use"));
    EXPECT_NE(refused.Stop(), 0);

    ServingHost first(data.Path(), "0");
    EXPECT_EQ(first.Stop(), 0);
    EXPECT_EQ(ServingHost(data.Path(), "0").Said(shownPassword), "");
    EXPECT_TRUE(Get(repository::Repository(data.Path()).SessionManager(), &ISSessionManager::Logon,
                    CComBSTR(L"Administrator"), CComBSTR(FromUtf8(first.Said(shownPassword)))));
}

/// The first line of the answer to a logon that is sent as soon as the port takes a connection.
std::string LogOnAtOnce(int port, const std::string& password)
{
    const sockaddr_in address{AF_INET, htons(static_cast<std::uint16_t>(port)), {htonl(INADDR_LOOPBACK)}, {}};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        const console::Socket connection(socket(AF_INET, SOCK_STREAM, 0));
        if (connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            const std::string form = "user=Administrator&password=" + password;
            const std::string request =
                "POST /logon HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(form.size()) +
                "\r\n\r\n" + form;
            send(connection.Get(), request.data(), request.size(), MSG_NOSIGNAL);
            std::array<char, 64> answer{};
            const ssize_t count = recv(connection.Get(), answer.data(), answer.size(), MSG_WAITALL);
            return std::string(answer.data(), static_cast<std::size_t>(std::max<ssize_t>(count, 0))).substr(0, 12);
        }
        if (std::chrono::steady_clock::now() > deadline)
            return "no connection";
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TEST(Serve, AnswersOnlyOnceTheAdministratorCanLogOn)
{
    const TemporaryFolder data;
    const int port = console::BoundPort(0).Number();
    std::string answer;
    std::thread script([&] { answer = LogOnAtOnce(port, "right"); });
    const ServingHost host(data.Path(), std::to_string(port), "right");
    script.join();
    EXPECT_EQ(answer, "HTTP/1.1 303");
}

} // namespace
