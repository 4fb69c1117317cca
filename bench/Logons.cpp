// What guessers of passwords cost the honest users of the same machine: 16 threads post logons for made-up names as
// fast as they are answered, each from an address of its own, while an honest browser asks for a page or logs on from
// the browser that it logged on from before. The baseline is the same without the guessers. Times are the honest
// requests' own, on the clock, since the guessers' work is the process's too.
#include "Measure.h"

#include "console/HttpServer.h"
#include "support/TestPlatform.h"
#include "vklib/Strings.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int GUESSERS = 16;
constexpr int REQUESTS_PER_TRIAL = 20;
/// The honest browser shares the workers with 16 guessers whose refusals cost about what a page does, so that a
/// request of its own waits for a few of theirs.
constexpr double LIMIT = 5;

/// All that the server answers, from `from`, until it closes.
std::string Exchange(int port, const std::string& request, const std::string& from = "127.0.0.1")
{
    const console::Socket connection(socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{AF_INET, 0, {}, {}};
    inet_pton(AF_INET, from.c_str(), &address.sin_addr);
    // From any other address the request would not be the one that is measured.
    if (bind(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return {};
    address = {AF_INET, htons(static_cast<std::uint16_t>(port)), {htonl(INADDR_LOOPBACK)}, {}};
    if (connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return {};
    send(connection.Get(), request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    std::array<char, 4096> block{};
    for (ssize_t count = 0; (count = recv(connection.Get(), block.data(), block.size(), 0)) > 0;)
        answer.append(block.data(), static_cast<std::size_t>(count));
    return answer;
}

std::string LogonRequest(const std::string& form, const std::string& cookie = {})
{
    return "POST /logon HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
           (cookie.empty() ? "" : "Cookie: " + cookie + "\r\n") + "Content-Length: " + std::to_string(form.size()) +
           "\r\n\r\n" + form;
}

/// The console of a store with one user, and what that user's browser keeps of it.
class Site {
public:
    static Site& Get()
    {
        static Site site;
        return site;
    }

    /// The seconds that an honest request takes on the clock, on average, with guessers or without.
    double Time(bool known, bool guessed)
    {
        std::atomic<bool> done = false;
        std::vector<std::thread> guessers;
        for (int guesser = 0; guessed && guesser < GUESSERS; ++guesser) {
            guessers.emplace_back([&, guesser] {
                for (int guess = 0; !done; ++guess) {
                    const std::string from = "127.1." + std::to_string(guesser) + "." + std::to_string(guess % 250 + 1);
                    Exchange(m_server.Port(), LogonRequest("user=x" + std::to_string(guess) + "&password=guess"), from);
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(guessed ? 200 : 0));

        const Clock::time_point started = Clock::now();
        for (int request = 0; request < REQUESTS_PER_TRIAL; ++request) {
            const std::string answer =
                known ? Exchange(m_server.Port(), LogonRequest("user=Vera&password=open+sesame", m_device))
                      : Exchange(m_server.Port(),
                                 "GET /admin/home HTTP/1.1\r\nHost: localhost\r\nCookie: " + m_session + "\r\n\r\n");
            if (!answer.starts_with(known ? "HTTP/1.1 303" : "HTTP/1.1 200")) {
                done = true;
                for (std::thread& thread : guessers)
                    thread.join();
                throw std::runtime_error("the honest request was answered " + answer.substr(0, answer.find('\r')));
            }
        }
        const std::chrono::duration<double> spent = Clock::now() - started;
        done = true;
        for (std::thread& thread : guessers)
            thread.join();
        return spent.count() / REQUESTS_PER_TRIAL;
    }

private:
    Site()
    {
        const std::string logon = Exchange(m_server.Port(), LogonRequest("user=Vera&password=open+sesame"));
        const std::size_t start = logon.find("Set-Cookie: device_");
        if (start == std::string::npos)
            throw std::runtime_error("the logon made no device known");
        const std::size_t value = start + std::string_view("Set-Cookie: ").size();
        m_device = logon.substr(value, logon.find(';', value) - value);
    }

    TestPlatform m_platform{R"({"users": [{"id": 1200, "name": "Vera", "password": "open sesame"}]})"};
    console::Console m_console{m_platform.Repository().SessionManager()};
    std::ostringstream m_log;
    console::HttpServer m_server{m_console, 0, m_log};
    /// The administrator's, so that Vera's logons end none of its sessions.
    const std::string m_session = "jsessionid=" + ToUtf8(m_console.Sessions().Open(m_platform.Session()));
    std::string m_device;
};

/// The honest browser asks for a page, or logs on again when `known`.
void UnderGuessers(benchmark::State& state)
{
    const bool known = state.range() != 0;
    Compare(
        state, [&] { return Site::Get().Time(known, true); }, [&] { return Site::Get().Time(known, false); }, LIMIT);
}

BENCHMARK(UnderGuessers)->ArgName("logon")->DenseRange(0, 1)->Apply(AsComparison);

} // namespace
