#include "console/LogonThrottle.h"

#include "vklib/Strings.h"

#include <gtest/gtest.h>

namespace {

using console::LogonThrottle;
using std::chrono::seconds;

constexpr char HERE[] = "127.0.0.1";
constexpr char THERE[] = "127.0.0.2";

class Throttle : public testing::Test {
protected:
    /// Fails one attempt if it is admitted, and answers its wait.
    long Fail(std::wstring_view name, const std::string& address = HERE, const std::wstring& device = {})
    {
        return throttle.Admit(name, {address, device}, now).time.count();
    }

    /// So that the pace of the logons as a user holds none of these up.
    LogonThrottle throttle{{1'000, seconds(1)}};
    LogonThrottle::Clock::time_point now;
};

TEST_F(Throttle, EachFailureDoublesTheWaitForItsName)
{
    for (int free = 0; free < LogonThrottle::PER_NAME.freeFailures; ++free)
        EXPECT_EQ(Fail(L"Vera"), 0);
    for (const long wait : {1L, 2L, 4L, 8L, 16L}) {
        EXPECT_EQ(Fail(L"VERA", THERE), wait);
        now += seconds(wait) - std::chrono::milliseconds(1);
        EXPECT_EQ(Fail(L"Vera"), 1) << "the wait is rounded up";
        now += std::chrono::milliseconds(1);
        EXPECT_EQ(Fail(L"vera"), 0) << wait;
    }

    // However many there were, a wait ends within the longest, and an hour later the name starts afresh.
    for (int failure = 0; failure < 40; ++failure) {
        now += LogonThrottle::PER_NAME.longestWait;
        EXPECT_EQ(Fail(L"Vera"), 0);
    }
    now += LogonThrottle::PER_NAME.longestWait + LogonThrottle::FORGET_AFTER + seconds(1);
    for (int free = 0; free < LogonThrottle::PER_NAME.freeFailures; ++free)
        EXPECT_EQ(Fail(L"Vera"), 0);
    EXPECT_EQ(Fail(L"Vera"), 1);
}

TEST_F(Throttle, AnotherNameIsSlowedOnlyByItsAddress)
{
    for (int failure = 0; failure < 10; ++failure)
        Fail(L"Vera");
    EXPECT_GT(Fail(L"Vera"), 0);
    EXPECT_EQ(Fail(L"Olaf", THERE), 0);

    // Three attempts for Vera were heard and failed, and counted against the address too, which has ten free.
    for (long free = LogonThrottle::PER_NAME.freeFailures; free < LogonThrottle::PER_ADDRESS.freeFailures; ++free) {
        EXPECT_EQ(Fail(L"user" + std::to_wstring(free)), 0);
        throttle.Succeeded(L"user" + std::to_wstring(free), {HERE});
        EXPECT_EQ(Fail(L"other" + std::to_wstring(free)), 0);
    }
    EXPECT_EQ(Fail(L"Nina"), 1) << "the address has used its free failures";
    EXPECT_EQ(Fail(L"Nina", THERE), 0);

    // However many names are guessed from there, the others who log on from there wait no longer than a minute.
    for (int name = 0; name < 20; ++name) {
        now += LogonThrottle::PER_ADDRESS.longestWait;
        EXPECT_EQ(Fail(L"guess" + std::to_wstring(name)), 0);
    }
    EXPECT_EQ(Fail(L"Olaf"), 60);
}

TEST_F(Throttle, ASuccessForgetsTheNamesFailures)
{
    for (int failure = 0; failure < LogonThrottle::PER_NAME.freeFailures; ++failure)
        Fail(L"Vera");
    EXPECT_EQ(Fail(L"Vera"), 1);
    now += seconds(1);
    EXPECT_EQ(Fail(L"Vera"), 0);
    throttle.Succeeded(L"Vera", {HERE});
    for (int free = 0; free < LogonThrottle::PER_NAME.freeFailures; ++free)
        EXPECT_EQ(Fail(L"Vera", THERE), 0);
}

TEST_F(Throttle, AKnownDeviceIsHeldOnlyByItsOwnFailures)
{
    // A guesser of Vera's password, from both addresses, until each of them waits long.
    for (int guess = 0; guess < 10; ++guess) {
        for (const char* address : {HERE, THERE}) {
            now += seconds(Fail(L"Vera", address));
            Fail(L"Vera", address);
        }
    }
    const long held = Fail(L"Vera", THERE);
    EXPECT_GT(held, 60);

    EXPECT_EQ(Fail(L"Vera", HERE, L"vera's laptop"), 0);
    throttle.Succeeded(L"Vera", {HERE, L"vera's laptop"});
    EXPECT_EQ(Fail(L"Vera", THERE), held) << "the device's success is no guesser's";

    // The device's failures count on their own: they hold neither another device nor the guesser.
    for (int free = 0; free < LogonThrottle::PER_DEVICE.freeFailures; ++free)
        EXPECT_EQ(Fail(L"Vera", HERE, L"vera's laptop"), 0);
    EXPECT_EQ(Fail(L"Vera", THERE, L"vera's laptop"), 1);
    EXPECT_EQ(Fail(L"Vera", HERE, L"vera's phone"), 0);
    EXPECT_EQ(Fail(L"Vera", THERE), held);
}

TEST_F(Throttle, RemembersABoundedNumberOfNames)
{
    for (int failure = 0; failure < LogonThrottle::PER_NAME.freeFailures; ++failure)
        Fail(L"Vera", THERE);
    EXPECT_EQ(Fail(L"Vera", THERE), 1);
    for (std::size_t name = 0; name < LogonThrottle::MAX_REMEMBERED; ++name) {
        now += std::chrono::milliseconds(1);
        EXPECT_EQ(Fail(std::to_wstring(name) + std::wstring(1'000, L'x'), "127.1." + std::to_string(name)), 0);
    }
    EXPECT_EQ(Fail(L"Vera", THERE), 0) << "the name left alone longest is forgotten";
}

TEST(Pace, LogonsAsOneUserArePacedHoweverTheyEnd)
{
    LogonThrottle throttle;
    LogonThrottle::Clock::time_point now;
    const auto admit = [&](std::wstring_view name, const LogonThrottle::Client& client) {
        const LogonThrottle::Wait wait = throttle.Admit(name, client, now);
        if (wait.time.count() == 0)
            throttle.Succeeded(name, client);
        return wait;
    };
    const LogonThrottle::Pace pace = LogonThrottle::PER_USER;

    // Right logons, each from an address of its own, and then from the user's known browsers.
    for (const std::wstring device : {L"", L"laptop"}) {
        SCOPED_TRACE(ToUtf8(device));
        for (long logon = 0; logon < pace.burst; ++logon)
            EXPECT_EQ(admit(L"Vera", {"127.0.1." + std::to_string(logon), device}).time.count(), 0) << logon;
        const LogonThrottle::Wait paced = admit(L"vera", {THERE, device.empty() ? L"" : L"phone"});
        EXPECT_EQ(paced.time, pace.interval);
        EXPECT_TRUE(paced.paced);
    }
    EXPECT_EQ(admit(L"Olaf", {THERE}).time.count(), 0) << "another user has a pace of their own";

    // One more each interval, and the whole burst once the user has rested.
    now += pace.interval;
    EXPECT_EQ(admit(L"Vera", {HERE}).time.count(), 0);
    EXPECT_EQ(admit(L"Vera", {HERE}).time, pace.interval);
    now += pace.interval * pace.burst;
    for (long logon = 0; logon < pace.burst; ++logon)
        EXPECT_EQ(admit(L"Vera", {HERE}).time.count(), 0) << logon;

    // A wait for failures is told apart from the pace.
    for (long failure = 0; failure < LogonThrottle::PER_NAME.freeFailures; ++failure)
        throttle.Admit(L"Nina", {HERE}, now);
    EXPECT_FALSE(throttle.Admit(L"Nina", {HERE}, now).paced);
}

} // namespace
