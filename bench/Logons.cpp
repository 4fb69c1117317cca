// What floods of logons cost the honest users of the same machine. Each flood is a number of clients on threads of
// their own that post logons as fast as they are answered:
// - guessers, 16 of them, try made-up names, each from an address of its own;
// - a user who logs on as themselves, right each time, from their own known browser on 50 connections at once.
// Meanwhile an honest browser asks for the administrator's home page, or logs on again from the browser that it
// logged on from before, as each of 50 users in turn. The baseline is the same without the flood. Times are the medians
// of the honest requests' own, on the clock, since the flood's work is the process's too.
#include "Loopback.h"
#include "Measure.h"

#include "console/HttpServer.h"
#include "host/Installation.h"
#include "support/TestPlatform.h"
#include "vklib/Strings.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int GUESSERS = 16;
constexpr int RIGHT_LOGONS = 50;
constexpr int REQUESTS_PER_TRIAL = 20;
/// The honest browser shares the workers with 16 guessers whose refusals cost about what a page does, so that a
/// request of its own waits for a few of theirs.
constexpr double GUESSERS_LIMIT = 5;
/// Logons are served apart from the pages, and those as one user are paced, so that the rest are refused at once.
constexpr double RIGHT_LOGONS_LIMIT = 10;

/// The honest browser logs on as each of them in turn, so that its logons keep within the pace of one user's.
constexpr int HONEST_USERS = 50;
constexpr char PASSWORD[] = "open sesame";

/// The form of a logon as the honest user of that number.
std::string HonestLogon(int user)
{
    return "user=Vera" + std::to_string(user) + "&password=open+sesame";
}

/// The cookie of the known device that the logon made, as the browser sends it back.
std::string DeviceOf(const std::string& logon)
{
    const std::size_t start = logon.find("Set-Cookie: device_");
    if (start == std::string::npos)
        throw std::runtime_error("the logon made no device known");
    const std::size_t value = start + std::string_view("Set-Cookie: ").size();
    return logon.substr(value, logon.find(';', value) - value);
}

/// The honest users, and Olaf, who floods.
std::string Users()
{
    const auto user = [](int id, const std::string& name) {
        return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name + R"(", "password": ")" + PASSWORD + R"("})";
    };
    std::string users = R"({"users": [)" + user(50'000, "Olaf");
    for (int honest = 0; honest < HONEST_USERS; ++honest)
        users += ", " + user(50'001 + honest, "Vera" + std::to_string(honest));
    return users + "]}";
}

enum class Honest { Page, KnownLogon };

/// The console of the sample with the users above, and what their browsers keep of it.
class Site {
public:
    static Site& Get()
    {
        static Site site;
        return site;
    }

    /// One request of a client of the flood, which is the attempt of that client.
    using Flood = std::function<void(int client, int attempt)>;

    /// The seconds that an honest request takes on the clock, the median of a trial's, with so many clients of the
    /// flood meanwhile.
    double Time(Honest honest, const Flood& flood, int clients)
    {
        std::atomic<bool> done = false;
        std::vector<std::thread> flooding;
        flooding.reserve(static_cast<std::size_t>(clients));
        for (int client = 0; client < clients; ++client) {
            flooding.emplace_back([&, client] {
                for (int attempt = 0; !done; ++attempt)
                    flood(client, attempt);
            });
        }
        const auto stop = [&] {
            done = true;
            for (std::thread& thread : flooding)
                thread.join();
        };
        std::this_thread::sleep_for(std::chrono::milliseconds(clients > 0 ? 200 : 0));

        std::vector<double> times;
        for (int request = 0; request < REQUESTS_PER_TRIAL; ++request) {
            const auto user = static_cast<std::size_t>(m_nextUser++ % HONEST_USERS);
            const std::string sent =
                honest == Honest::KnownLogon
                    ? LogonRequest(HonestLogon(static_cast<int>(user)), m_devices[user])
                    : "GET /admin/home HTTP/1.1\r\nHost: localhost\r\nCookie: " + m_session + "\r\n\r\n";
            const Clock::time_point started = Clock::now();
            const std::string answer = Exchange(Port(), sent);
            times.push_back(std::chrono::duration<double>(Clock::now() - started).count());
            if (!answer.starts_with(honest == Honest::KnownLogon ? "HTTP/1.1 303" : "HTTP/1.1 200")) {
                stop();
                throw std::runtime_error("the honest request was answered " + answer.substr(0, answer.find('\r')));
            }
        }
        stop();
        std::ranges::nth_element(times, times.begin() + REQUESTS_PER_TRIAL / 2);
        return times[REQUESTS_PER_TRIAL / 2];
    }

    int Port() const noexcept { return m_server.Port(); }

private:
    Site()
    {
        m_platform.Import(Users());
        for (int user = 0; user < HONEST_USERS; ++user)
            m_devices.push_back(DeviceOf(Exchange(Port(), LogonRequest(HonestLogon(user)))));
    }

    TestPlatform m_platform{host::SampleObjects()};
    console::Console m_console{m_platform.Repository().SessionManager()};
    std::ostringstream m_log;
    console::HttpServer m_server{m_console, 0, m_log};
    /// The administrator's, so that the logons of the others end none of its sessions.
    const std::string m_session = "jsessionid=" + ToUtf8(m_console.Sessions().Open(m_platform.Session()));
    std::vector<std::string> m_devices;
    int m_nextUser = 0;
};

/// The honest browser asks for a page, or logs on again when `logon`, while guessers try names.
void UnderGuessers(benchmark::State& state)
{
    const Honest honest = state.range() != 0 ? Honest::KnownLogon : Honest::Page;
    Site& site = Site::Get();
    const Site::Flood guess = [&](int client, int attempt) {
        const std::string from = "127.1." + std::to_string(client) + "." + std::to_string(attempt % 250 + 1);
        Exchange(site.Port(), LogonRequest("user=x" + std::to_string(attempt) + "&password=guess"), from);
    };
    Compare(
        state, [&] { return site.Time(honest, guess, GUESSERS); }, [&] { return site.Time(honest, {}, 0); },
        GUESSERS_LIMIT);
}

/// The administrator asks for the home page while Olaf logs on as himself, from his own known browser, on 50
/// connections at once.
void UnderRightLogons(benchmark::State& state)
{
    Site& site = Site::Get();
    const std::string form = "user=Olaf&password=open+sesame";
    const std::string again = LogonRequest(form, DeviceOf(Exchange(site.Port(), LogonRequest(form))));
    const Site::Flood logOn = [&](int /*client*/, int /*attempt*/) { Exchange(site.Port(), again); };
    Compare(
        state, [&] { return site.Time(Honest::Page, logOn, RIGHT_LOGONS); },
        [&] { return site.Time(Honest::Page, {}, 0); }, RIGHT_LOGONS_LIMIT);
}

BENCHMARK(UnderGuessers)->ArgName("logon")->DenseRange(0, 1)->Apply(AsComparison);
BENCHMARK(UnderRightLogons)->Apply(AsComparison);

} // namespace
