// What the console's memory comes to while clients declare large requests and never finish them: 300 connections from
// 50 loopback addresses each send a head that declares the largest body and all of that body but its last byte, and
// stay open. The resident memory of the process is sampled while they do, and once more a few seconds after they have
// gone, each over what it was before they came.
#include "Loopback.h"

#include "console/HttpServer.h"
#include "support/TestPlatform.h"

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

constexpr int CONNECTIONS = 300;
constexpr int ADDRESSES = 50;
/// The goals: the budget of the requests in hand, and what may stay once they have gone.
constexpr double FLOOD_LIMIT_MIB = 256;
constexpr double AFTER_LIMIT_MIB = 64;
constexpr std::chrono::seconds SETTLING{3};

double ResidentMebibytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

void UnderUnfinishedBodies(benchmark::State& state)
{
    static TestPlatform platform;
    static console::Console console{platform.Repository().SessionManager()};
    static std::ostringstream log;
    static console::HttpServer server{console, 0, log};
    const std::size_t body = console::HttpServer::MAX_BODY_BYTES;
    const std::string head =
        "POST /admin/home HTTP/1.1\r\nHost: localhost\r\nContent-Length: " + std::to_string(body) + "\r\n\r\n";
    const std::string unfinished = head + std::string(body - 1, 'x');

    for (auto _ : state) {
        const double own = ResidentMebibytes();
        std::atomic<bool> flooding = true;
        double peak = own;
        std::thread sampler([&] {
            while (flooding) {
                peak = std::max(peak, ResidentMebibytes());
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });

        std::mutex openLock;
        std::vector<console::Socket> open;
        std::vector<std::thread> clients;
        clients.reserve(ADDRESSES);
        for (int address = 0; address < ADDRESSES; ++address) {
            clients.emplace_back([&, address] {
                const std::string from = "127.2.0." + std::to_string(address + 1);
                for (int connection = 0; connection < CONNECTIONS / ADDRESSES; ++connection) {
                    console::Socket socket = ConnectFrom(server.Port(), from);
                    // Whatever the server does with it, the connection stays open until the flood is over.
                    send(socket.Get(), unfinished.data(), unfinished.size(), MSG_NOSIGNAL);
                    const std::lock_guard lock(openLock);
                    open.push_back(std::move(socket));
                }
            });
        }
        for (std::thread& client : clients)
            client.join();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        flooding = false;
        sampler.join();

        open.clear();
        std::this_thread::sleep_for(SETTLING);
        state.counters["own_MiB"] = own;
        state.counters["flood_MiB"] = peak - own;
        state.counters["flood_limit"] = FLOOD_LIMIT_MIB;
        state.counters["after_MiB"] = ResidentMebibytes() - own;
        state.counters["after_limit"] = AFTER_LIMIT_MIB;
    }
}

BENCHMARK(UnderUnfinishedBodies)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
