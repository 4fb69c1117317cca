#include "console/HttpServer.h"

#include "platform/console/Fixture.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>

namespace {

using console::HttpServer;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

class Server : public ConsoleFixture {
protected:
    /// Sends the bytes as they are and gives all that comes back.
    std::string Exchange(const std::string& request) const
    {
        const sockaddr_in address{AF_INET, htons(static_cast<std::uint16_t>(server.Port())), {htonl(INADDR_LOOPBACK)}};
        const int connection = socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_EQ(connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        send(connection, request.data(), request.size(), MSG_NOSIGNAL);

        std::string answer;
        std::array<char, 4096> block{};
        for (ssize_t count = 0; (count = recv(connection, block.data(), block.size(), 0)) > 0;)
            answer.append(block.data(), static_cast<std::size_t>(count));
        close(connection);
        return answer;
    }

    std::string Head(const std::string& method, const std::string& url) const
    {
        return method + " /admin/" + url + " HTTP/1.1\r\nHost: localhost\r\nCookie: jsessionid=" + token + "\r\n";
    }

    std::string Post(const std::string& body, const std::string& type = "application/x-www-form-urlencoded") const
    {
        return Exchange(Head("POST", PageClient::Command(PUBLICATION, "prop")) + "Content-Type: " + type +
                        "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    }

    console::Console console{platform.Repository().SessionManager()};
    const std::string token = ToUtf8(console.Sessions().Open(platform.Session()));
    std::ostringstream log;
    HttpServer server{console, 0, log};
};

TEST_F(Server, ReadsAFormUpToItsLimit)
{
    const std::string fields = "&title=Large&format=1&resolution=0";
    const std::string largest = std::string(HttpServer::MAX_BODY_BYTES - fields.size(), 'x') + fields;
    EXPECT_THAT(Post(largest), StartsWith("HTTP/1.1 303"));
    EXPECT_EQ(Get(platform.Open(PUBLICATION), &ISInfoObject::get_Title).value, L"Large");

    EXPECT_THAT(Post("x" + largest), testing::AllOf(StartsWith("HTTP/1.1 413"), HasSubstr("console-error")));
}

TEST_F(Server, OutlivesWhatItCannotRead)
{
    std::string manyHeaders;
    while (manyHeaders.size() < HttpServer::MAX_HEAD_BYTES)
        manyHeaders += "X-Padding: 0123456789\r\n";
    for (const std::string& request : {Head("GET", "home") + manyHeaders + "\r\n", std::string("\0\1\2\r\n\r\n", 7),
                                       Head("GET", std::string(HttpServer::MAX_HEAD_BYTES, 'x')) + "\r\n"})
        EXPECT_THAT(Exchange(request), Not(HasSubstr("By region")));
    EXPECT_THAT(Post("--b--\r\n", "multipart/form-data; boundary=b"), StartsWith("HTTP/1.1 400"));

    EXPECT_THAT(Exchange(Head("GET", "home") + "\r\n"), HasSubstr("By region"));
}

TEST_F(Server, SaysWhenItsPortIsInUse)
{
    try {
        const HttpServer second(console, server.Port(), log);
        FAIL() << "two servers share a port";
    } catch (const ComError& error) {
        EXPECT_THAT(ToUtf8(error.Description()), HasSubstr(std::to_string(server.Port()) + ": Address already in use"));
    }
}

} // namespace
