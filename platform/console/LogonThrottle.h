// Slows the guessing of passwords. Each failed logon for a user name, and from an address, makes the next attempt
// for that name, or from that address, wait: not at all for the first few, then a second, and twice as long after
// each further failure. An attempt that comes too early is refused unheard, so that it holds no thread and tells the
// guesser nothing.
//
// A browser that has logged on as the user before, a known device, is held only by its own failures: the waits of the
// name and the address are a guesser's doing, and would shut the user out.
//
// However they end, the logons as one user are also paced, since each costs a password's hash: a few at once, then
// one every so often. The known devices of the user share one pace, and all other clients another, so that a guesser
// cannot use up what the user's own browsers may. Threads may share it.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace console {

class LogonThrottle {
public:
    using Clock = std::chrono::steady_clock;

    struct Rule {
        long freeFailures;
        std::chrono::seconds firstWait;
        std::chrono::seconds longestWait;
    };
    /// An address may be shared by several users, so it has more failures free, and a shorter longest wait: a
    /// guesser of many names still gets one a minute, and the others who log on from there wait no longer.
    static constexpr Rule PER_NAME{3, std::chrono::seconds(1), std::chrono::minutes(15)};
    static constexpr Rule PER_ADDRESS{10, std::chrono::seconds(1), std::chrono::minutes(1)};
    static constexpr Rule PER_DEVICE = PER_NAME;
    /// So many logons as one user are heard at once, and then one each interval.
    struct Pace {
        long burst;
        std::chrono::seconds interval;
    };
    static constexpr Pace PER_USER{5, std::chrono::seconds(12)};
    /// Names, addresses and devices remembered at most, each; past that the one left alone longest is forgotten.
    static constexpr std::size_t MAX_REMEMBERED = 10'000;
    /// After so long without an attempt, once its wait is over, a name, an address or a device starts afresh.
    static constexpr std::chrono::hours FORGET_AFTER{1};

    /// Where an attempt comes from.
    struct Client {
        std::string address;
        /// The known device that the browser is for the name; empty for any other client.
        std::wstring device;
    };

    /// How long an attempt has to wait still, rounded up, and why.
    struct Wait {
        std::chrono::seconds time{};
        /// For the pace of the user's logons, rather than for failures.
        bool paced = false;
    };

    explicit LogonThrottle(const Pace& pace = PER_USER) noexcept : m_paced(pace) {}

    /// No wait when the attempt may be checked; it then counts as a failure until Succeeded says otherwise.
    Wait Admit(std::wstring_view name, const Client& client, Clock::time_point now = Clock::now());
    /// A known device forgets its own failures. Any other client makes the name forget its failures, and the address
    /// this attempt's.
    void Succeeded(std::wstring_view name, const Client& client);

private:
    /// The failures under one kind of key.
    class Failures {
    public:
        explicit Failures(const Rule& rule) noexcept : m_rule(rule) {}

        /// When the key's next attempt may come.
        Clock::time_point AllowedAt(const std::string& key, Clock::time_point now);
        void Count(const std::string& key, Clock::time_point now);
        /// Takes back the last count, or all of them.
        void Uncount(const std::string& key, bool all);

    private:
        struct Record {
            long failures = 0;
            Clock::time_point lastAttempt;
        };

        Clock::time_point AllowedAt(const Record& record) const noexcept;
        bool IsForgotten(const Record& record, Clock::time_point now) const noexcept;

        const Rule& m_rule;
        std::map<std::string, Record> m_records;
    };

    /// The logons that were heard under one kind of key.
    class Paced {
    public:
        explicit Paced(const Pace& pace) noexcept : m_pace(pace) {}

        Clock::time_point AllowedAt(const std::string& key, Clock::time_point now);
        void Count(const std::string& key, Clock::time_point now);

    private:
        const Pace m_pace;
        /// When each key may have all of its burst again; past that, it is forgotten.
        std::map<std::string, Clock::time_point> m_rested;
    };

    std::mutex m_lock;
    Paced m_paced;
    Failures m_names{PER_NAME};
    Failures m_addresses{PER_ADDRESS};
    Failures m_devices{PER_DEVICE};
};

} // namespace console
