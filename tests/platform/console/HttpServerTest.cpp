/*
 * Runs a real HttpServer on the loopback address and talks to it through plain sockets, so that
 * broken, slow and silent clients can be played byte by byte. Exchange connects, sends a request
 * and reads until the server closes; tests that need a half-sent request use Connect and Rest
 * themselves. The Server fixture opens a session directly in the console, and Head and Post put
 * its token into their requests, so these need no logon. Several tests measure time against the
 * limits that HttpServer declares.
 */
#include "console/HttpServer.h"

#include "platform/console/Fixture.h"
#include "platform/console/HeldLogons.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <regex>
#include <sstream>
#include <thread>

namespace {

using console::HttpServer;
using console::Socket;
using Clock = std::chrono::steady_clock;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

/// A connection to the port, which waits for an answer a few seconds at most.
Socket Connect(int port)
{
    const sockaddr_in address{AF_INET, htons(static_cast<std::uint16_t>(port)), {htonl(INADDR_LOOPBACK)}};
    Socket connection(socket(AF_INET, SOCK_STREAM, 0));
    // If nothing arrives for ten seconds, recv fails and Rest returns what it has, so a server
    // that never answers fails a test instead of hanging it.
    const timeval patience{10, 0};
    setsockopt(connection.Get(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    EXPECT_EQ(connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return connection;
}

/// All that comes back until the server closes.
std::string Rest(const Socket& connection)
{
    std::string answer;
    std::array<char, 4096> block{};
    // Zero means that the server has closed, and a negative count is an error or the timeout.
    // Either ends the loop.
    for (ssize_t count = 0; (count = recv(connection.Get(), block.data(), block.size(), 0)) > 0;)
        answer.append(block.data(), static_cast<std::size_t>(count));
    return answer;
}

/// Sends the bytes as they are and gives all that comes back.
std::string Exchange(int port, const std::string& request)
{
    const Socket connection = Connect(port);
    // The server may refuse and close before it has read everything. Without MSG_NOSIGNAL, sending
    // to a closed connection would raise SIGPIPE and end the whole test program.
    send(connection.Get(), request.data(), request.size(), MSG_NOSIGNAL);
    return Rest(connection);
}

// The form has to be encoded already, since it is sent as it is and its bytes are counted for
// Content-Length.
std::string LogonRequest(const std::string& form, const std::string& cookie = "")
{
    return "POST /logon HTTP/1.1\r\nHost: localhost\r\n" + (cookie.empty() ? "" : "Cookie: " + cookie + "\r\n") +
           "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form;
}

class Server : public ConsoleFixture {
protected:
    // The leading :: is needed, because the member hides the free function of the same name.
    Socket Connect() const { return ::Connect(server.Port()); }
    std::string Exchange(const std::string& request) const { return ::Exchange(server.Port(), request); }

    // Stops after the Cookie line without the blank line that ends a head, so callers can add
    // headers, or leave the request unfinished on purpose.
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
    // Port 0 lets the system choose a free port, which Port() then reports. The server uses the
    // console and the log, so it is declared last and destroyed first.
    HttpServer server{console, 0, log};
};

TEST_F(Server, ReadsAFormUpToItsLimit)
{
    const std::string fields =
        "&title=Large&format=1&resolution=0&formkey=large&pageversion=" + std::to_string(platform.Version());
    const std::string ids = "userlist=";
    // The ones fill the body up to exactly MAX_BODY_BYTES: the limit less the lengths of ids and
    // fields. The single byte put in front of it below is therefore the first one too many.
    const std::string largest =
        ids + std::string(HttpServer::MAX_BODY_BYTES - fields.size() - ids.size(), '1') + fields;
    EXPECT_THAT(Post(largest), StartsWith("HTTP/1.1 303"));
    EXPECT_EQ(Get(platform.Open(PUBLICATION), &ISInfoObject::get_Title).Or({}), L"Large");

    EXPECT_THAT(Post("1" + largest), testing::AllOf(StartsWith("HTTP/1.1 413"), HasSubstr("console-error")));
}

TEST_F(Server, OutlivesWhatItCannotRead)
{
    std::string manyHeaders;
    while (manyHeaders.size() < HttpServer::MAX_HEAD_BYTES)
        manyHeaders += "X-Padding: 0123456789\r\n";
    // The second request is given its length of 7, three control bytes and two line ends, because
    // it starts with a zero byte. The third exceeds the limit with its first line alone.
    for (const std::string& request : {Head("GET", "home") + manyHeaders + "\r\n", std::string("\0\1\2\r\n\r\n", 7),
                                       Head("GET", std::string(HttpServer::MAX_HEAD_BYTES, 'x')) + "\r\n"})
        EXPECT_THAT(Exchange(request), Not(HasSubstr("By region")));
    EXPECT_THAT(Post("--b--\r\n", "multipart/form-data; boundary=b"), StartsWith("HTTP/1.1 400"));

    // The point of the test: after all of these, the same server still answers an ordinary
    // request.
    EXPECT_THAT(Exchange(Head("GET", "home") + "\r\n"), HasSubstr("By region"));
}

TEST_F(Server, RefusesARequestThatCouldBeReadTwoWays)
{
    // Each header joins a Content-Length of 0 and a Host that are already there. Even a second
    // length of the same value is refused. With chunked encoding, the "0" after the head would be
    // a last chunk to one reader and the start of another request to one that goes by the length.
    for (const std::string& headers : {std::string("Host: localhost\r\n"), std::string("Content-Length: 0\r\n"),
                                       std::string("Transfer-Encoding: chunked\r\n")}) {
        const std::string request = Head("POST", PageClient::Command(PUBLICATION, "prop")) + "Content-Length: 0\r\n" +
                                    headers + "\r\n0\r\n\r\n";
        EXPECT_THAT(Exchange(request), testing::AllOf(StartsWith("HTTP/1.1 400"), HasSubstr("console-error")))
            << headers;
    }
}

TEST_F(Server, SlowClientsHoldNoOtherRequestUp)
{
    constexpr int slowClients = 40;
    const Clock::time_point opened = Clock::now();
    std::vector<Socket> slow;
    for (int opening = 0; opening < slowClients; ++opening) {
        slow.push_back(Connect());
        const std::string start = Head("GET", "home");
        // The blank line is missing, so the server has to keep waiting for the rest of the head.
        send(slow.back().Get(), start.data(), start.size(), MSG_NOSIGNAL);
    }
    std::atomic<bool> done = false;
    // Sends each connection another whole header line every 200 ms. The vector is complete before
    // the thread starts and is only read from then on, so it needs no lock.
    std::thread trickle([&] {
        for (int line = 0; !done; ++line) {
            for (const Socket& connection : slow)
                send(connection.Get(), "X-Wait: 1\r\n", 11, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });

    for (int request = 0; request < 3; ++request) {
        const Clock::time_point sent = Clock::now();
        EXPECT_THAT(Exchange(Head("GET", "home") + "\r\n"), HasSubstr("By region"));
        EXPECT_LT(Clock::now() - sent, std::chrono::seconds(1));
    }

    // However much a slow client sends, its request has to be whole within the deadline.
    for (const Socket& connection : slow)
        EXPECT_THAT(Rest(connection), StartsWith("HTTP/1.1 408"));
    // The time runs from before the first connection was opened, so the steady trickle of lines
    // must not have extended the deadline. Two seconds are left for delay.
    EXPECT_LT(Clock::now() - opened, HttpServer::REQUEST_DEADLINE + std::chrono::seconds(2));
    done = true;
    trickle.join();
}

TEST_F(Server, ConnectionsThatSendNothingShutNoBrowserOut)
{
    std::vector<Socket> silent;
    // Uses up all the connections that one address may have, without sending a byte.
    for (std::size_t opening = 0; opening < HttpServer::MAX_CONNECTIONS_PER_ADDRESS; ++opening)
        silent.push_back(Connect());
    // The server's thread may not have accepted all of them yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    const Clock::time_point sent = Clock::now();
    // This connection is one more than the limit. It is served because a silent one has to make
    // way, and the check of silent.front() shows that the oldest is told so with a 503.
    EXPECT_THAT(Exchange(Head("GET", "home") + "\r\n"), HasSubstr("By region"));
    EXPECT_LT(Clock::now() - sent, std::chrono::milliseconds(500));
    EXPECT_THAT(Rest(silent.front()),
                testing::AllOf(StartsWith("HTTP/1.1 503"), HasSubstr("Retry-After: 1"), HasSubstr("console-error")));
}

TEST_F(Server, GuessingAPasswordIsSlowedDown)
{
    platform.Import(R"({"users": [{"id": 1202, "name": "Nina", "password": "right"},
                                  {"id": 1203, "name": "Olaf", "password": "his own"}]})");
    const auto logOn = [&](const std::string& user, const std::string& password) {
        return Exchange(LogonRequest("user=" + user + "&password=" + password));
    };

    const Clock::time_point started = Clock::now();
    int heard = 0;
    std::string refused;
    for (int guess = 0; guess < 20; ++guess) {
        const std::string answer = logOn("Nina", "guess" + std::to_string(guess));
        // A 403 means that the password was checked, and any other answer is kept as the refusal
        // examined below.
        if (answer.starts_with("HTTP/1.1 403"))
            ++heard;
        else
            refused = answer;
    }
    // On a slow machine the waits may run out between the guesses, so more than five may be heard
    // if the loop took over five seconds.
    EXPECT_TRUE(heard <= 5 || Clock::now() - started > std::chrono::seconds(5)) << heard << " guesses were heard";
    // The form stays, with the name, so that the user may try again once the wait is over.
    EXPECT_THAT(refused, testing::AllOf(StartsWith("HTTP/1.1 429"), HasSubstr("Try again in"),
                                        HasSubstr("value=\"Nina\""), HasSubstr("name=\"password\"")));

    // Asked at once, while the last guess's wait lasts.
    const std::string early = logOn("Nina", "right");
    std::smatch wait;
    // Has to be an ASSERT, since the number found is used below. The match points into early,
    // which therefore must outlive it.
    ASSERT_TRUE(std::regex_search(early, wait, std::regex("\r\nRetry-After: ([0-9]+)\r\n"))) << early;
    EXPECT_THAT(early, StartsWith("HTTP/1.1 429"));
    // The wait belongs to the user and not to the address: Olaf logs on from the same one without
    // delay.
    EXPECT_THAT(logOn("Olaf", "his+own"), StartsWith("HTTP/1.1 303"));
    std::this_thread::sleep_for(std::chrono::seconds(std::stoi(wait.str(1))));
    EXPECT_THAT(logOn("Nina", "right"),
                testing::AllOf(StartsWith("HTTP/1.1 303"), HasSubstr("Set-Cookie: jsessionid=")));
}

TEST_F(Server, SaysWhenItsPortIsInUse)
{
    try {
        // The constructor itself has to throw, with the port and the system's reason in its
        // description.
        const HttpServer second(console, server.Port(), log);
        FAIL() << "two servers share a port";
    } catch (const ComError& error) {
        EXPECT_THAT(ToUtf8(error.Description()), HasSubstr(std::to_string(server.Port()) + ": Address already in use"));
    }
}

TEST_F(Server, NoPageIsKeptOrFramedElsewhereAndNoneRunsAScriptOfItsOwn)
{
    const std::string policy = "\r\nContent-Security-Policy: default-src 'self'; frame-ancestors 'self'; ";
    for (const std::string& request :
         {Head("GET", "home") + "\r\n", Head("GET", PageClient::Command(PUBLICATION, "prop")) + "\r\n",
          Head("GET", PageClient::Command(PUBLICATION, "corpcat")) + "\r\n",
          std::string("GET /logon HTTP/1.1\r\nHost: localhost\r\n\r\n")}) {
        // A page of the plug-in's that asks for no caching gets no weaker rule than the others.
        const std::string answer = Exchange(request);
        EXPECT_THAT(answer, testing::AllOf(StartsWith("HTTP/1.1 200"), HasSubstr("\r\nCache-Control: no-store\r\n"),
                                           HasSubstr(policy), HasSubstr("\r\nX-Frame-Options: SAMEORIGIN\r\n")))
            << request;
        // The first and the last place being the same means that the header is there exactly once.
        EXPECT_EQ(answer.find("Cache-Control:"), answer.rfind("Cache-Control:")) << request;
    }
    // An answer to a request that could not even be read carries the policy as well.
    EXPECT_THAT(Exchange("GET / HTTP/1.1\n\n"), testing::AllOf(StartsWith("HTTP/1.1 400"), HasSubstr(policy)));
}

TEST_F(Server, AnswersAHeadThatBreaksTheRulesOfItsLinesAtOnce)
{
    // Each of them is left open, as a client that waits for an answer would: the answer is a refusal, and no wait for
    // the deadline.
    for (const std::string& head :
         {std::string("GET /admin/home HTTP/1.1\nHost: localhost\n\n"),
          Head("GET", "home") + "X-A: a" + '\0' + "b\r\n\r\n", Head("GET", "home") + "X-A: a\rb\r\n\r\n",
          Head("GET", "home") + "X-A: \x7F\r\n\r\n"}) {
        const Socket connection = Connect();
        send(connection.Get(), head.data(), head.size(), MSG_NOSIGNAL);
        EXPECT_THAT(Rest(connection), StartsWith("HTTP/1.1 400")) << head;
    }
}

TEST_F(Server, RefusesATextThatIsNoUtf8AndStoresNothing)
{
    const std::string rest = "&format=1&resolution=0&formkey=utf8&pageversion=" + std::to_string(platform.Version());
    // In turn: a byte that never occurs in UTF-8, "<" written in two bytes instead of one, half of
    // a surrogate pair, a character that lacks its third byte, and a code point just above
    // U+10FFFF.
    for (const char* bytes : {"%FF", "%C0%BC", "%ED%A0%80", "%E2%82", "%F4%90%80%80"}) {
        EXPECT_THAT(Post(std::string("title=Large") + bytes + rest),
                    testing::AllOf(StartsWith("HTTP/1.1 400"), HasSubstr("title"), HasSubstr("no text in UTF-8")))
            << bytes;
        // The query is judged like the form, and the answer names the field at fault in both
        // cases.
        EXPECT_THAT(Exchange(Head("GET", std::string("home?find=") + bytes) + "\r\n"),
                    testing::AllOf(StartsWith("HTTP/1.1 400"), HasSubstr("find")))
            << bytes;
    }
    EXPECT_EQ(Get(platform.Open(PUBLICATION), &ISInfoObject::get_Title).Or({}), L"By region");

    // A replacement character that was sent as such is a text like any other.
    EXPECT_THAT(Post("title=Large%EF%BF%BD" + rest), StartsWith("HTTP/1.1 303"));
    // %EF%BF%BD is the valid encoding of U+FFFD, so it is stored. Only bytes that fail to decode
    // are refused, not the character that often replaces them.
    EXPECT_EQ(Get(platform.Open(PUBLICATION), &ISInfoObject::get_Title).Or({}), L"Large\uFFFD");
    // Bytes that would be read as the stored title are refused all the same, though a stored text is not judged.
    EXPECT_THAT(Post("title=Large%FF" + rest), StartsWith("HTTP/1.1 400"));
}

TEST_F(Server, LogonsThatWaitForTheirHashHoldNoPageUp)
{
    const auto held = MakeObject<HeldLogons>();
    // The test and the console share the key, so the cookies made below are accepted as those of
    // known devices.
    const console::KnownDevices::Key key = console::KnownDevices::RandomKey();
    console::Console logons(CComPtr<ISSessionManager>(held), key);
    // The session is opened directly, because HeldLogons refuses every logon.
    const std::string session = "jsessionid=" + ToUtf8(logons.Sessions().Open(platform.Session()));
    const HttpServer guarded(logons, 0, log);

    // Right logons of many users, each from a browser that is known for its user, all held at their hash.
    constexpr int LOGONS = 48;
    std::atomic<int> answered = 0;
    // Sized in advance, so that each thread writes to its own element and no lock is needed.
    std::vector<std::string> answers(LOGONS);
    std::vector<std::thread> browsers;
    browsers.reserve(LOGONS);
    for (int user = 0; user < LOGONS; ++user) {
        // The number is captured by value, since the loop goes on changing it while the thread
        // runs.
        browsers.emplace_back([&, user] {
            const std::string name = "guess" + std::to_string(user);
            const std::string cookie = console::KnownDevices(key).CookieFor(FromUtf8(name));
            // CookieFor gives a whole Set-Cookie value, of which a browser returns only the part
            // before the first semicolon.
            answers[static_cast<std::size_t>(user)] =
                ::Exchange(guarded.Port(), LogonRequest("user=" + name, cookie.substr(0, cookie.find(';'))));
            ++answered;
        });
    }
    // Once this many logons are held, every logon worker is busy, and the page asked for next must
    // still come.
    held->WaitForHeld(HttpServer::LOGON_WORKERS);
    EXPECT_THAT(
        ::Exchange(guarded.Port(), "GET /admin/home HTTP/1.1\r\nHost: localhost\r\nCookie: " + session + "\r\n\r\n"),
        HasSubstr("By region"));

    // Past those that the logons' workers have in hand, a logon is answered at once.
    constexpr int inHand = HttpServer::MOST_LOGONS_IN_HAND;
    // Waits at most 500 times 10 ms, five seconds, for the surplus logons to be turned away. The
    // others cannot finish before LetGo.
    for (int wait = 0; wait < 500 && answered < LOGONS - inHand; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A failed EXPECT lets the test go on to LetGo and the joins. Leaving earlier would destroy
    // threads that still run, which ends the program.
    EXPECT_EQ(answered, LOGONS - inHand);
    held->LetGo();
    for (std::thread& browser : browsers)
        browser.join();
    const auto busy = std::ranges::count_if(answers, [](const std::string& answer) {
        return answer.starts_with("HTTP/1.1 503") && answer.find("\r\nRetry-After: 1\r\n") != std::string::npos;
    });
    EXPECT_EQ(busy, LOGONS - inHand);
    // Those in hand were held and not dropped: after LetGo each of them gets the refusal of its
    // password.
    EXPECT_EQ(
        std::ranges::count_if(answers, [](const std::string& answer) { return answer.starts_with("HTTP/1.1 403"); }),
        inHand);
}

} // namespace
