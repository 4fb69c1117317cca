#include "console/WebSession.h"

#include <gtest/gtest.h>

namespace {

using console::QuickSchedules;
using console::WebSessions;
using namespace std::chrono_literals;

const WebSessions::Clock::time_point START;

TEST(WebSessions, ExpireOnlyWhenLeftIdle)
{
    WebSessions sessions;
    const std::wstring used = sessions.Open(nullptr, START);
    const std::wstring idle = sessions.Open(nullptr, START);

    EXPECT_TRUE(sessions.Find(used, START + WebSessions::MAX_IDLE_TIME));
    EXPECT_TRUE(sessions.Find(used, START + WebSessions::MAX_IDLE_TIME + 1s));
    EXPECT_FALSE(sessions.Find(idle, START + WebSessions::MAX_IDLE_TIME + 1s));
}

TEST(WebSessions, MakeRoomByEndingTheLongestIdle)
{
    WebSessions sessions;
    const std::wstring first = sessions.Open(nullptr, START);
    const std::wstring second = sessions.Open(nullptr, START + 1s);
    sessions.Find(first, START + 2s);
    for (std::size_t open = 2; open <= WebSessions::MAX_SESSIONS; ++open)
        sessions.Open(nullptr, START + 3s);

    EXPECT_TRUE(sessions.Find(first, START + 4s));
    EXPECT_FALSE(sessions.Find(second, START + 4s));
}

TEST(QuickSchedules, KeepOneObjectPerIdAndDropTheLeastRecentlyUsed)
{
    QuickSchedules wizards;
    const auto first = wizards.Keep(1, 1, nullptr);
    wizards.Keep(2, 2, nullptr);
    EXPECT_EQ(wizards.Keep(1, 1, nullptr), first);
    for (LONG id = 3; id <= LONG{QuickSchedules::MAX_OBJECTS} + 1; ++id)
        wizards.Keep(id, id, nullptr);

    EXPECT_EQ(wizards.Find(1), first);
    EXPECT_FALSE(wizards.Find(2));
}

} // namespace
