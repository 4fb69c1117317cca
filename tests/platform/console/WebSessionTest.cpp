/*
 * Checks how the console keeps its logged-on sessions and its wizard objects, and which it drops
 * when there are too many. The tests pass the time to each WebSessions call instead of waiting, so
 * idle times are exact. Find renews a session, which decides who has been idle longest when a
 * limit is passed, and EndOf tells afterwards why a session is gone. QuickSchedules follows the
 * same least-recently-used idea with object IDs instead of times.
 */
#include "console/WebSession.h"

#include "support/TestPlatform.h"

#include <gtest/gtest.h>

namespace {

using console::QuickSchedules;
using console::WebSessions;
using namespace std::chrono_literals;

// The clock's epoch, a fixed base from which the tests count forward.
const WebSessions::Clock::time_point START;

TEST(WebSessions, ExpireOnlyWhenLeftIdle)
{
    WebSessions sessions;
    const std::wstring used = sessions.Open(nullptr, START);
    const std::wstring idle = sessions.Open(nullptr, START);

    // A session idle for exactly the longest time is still found, and being found renews it. That
    // is why it lives on one second later, when the one nobody asked for has ended.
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
    // Counting from 2 up to and including MAX_SESSIONS opens one session more than there is room
    // for. The first was used at 2 s and the second last at 1 s, so the second has to go.
    for (std::size_t open = 2; open <= WebSessions::MAX_SESSIONS; ++open)
        sessions.Open(nullptr, START + 3s);

    EXPECT_TRUE(sessions.Find(first, START + 4s));
    EXPECT_FALSE(sessions.Find(second, START + 4s));
}

TEST(WebSessions, AUserWhoLogsOnAgainEndsTheirLongestIdle)
{
    const TestPlatform platform(R"({"users": [{"id": 1200, "name": "Vera"}]})");
    WebSessions sessions;
    // Another user's session, idle longer than any of the others, must survive, since the limit
    // met here is the user's own.
    const std::wstring other = sessions.Open(platform.Session(1200), START);
    std::vector<std::wstring> own;
    for (std::size_t open = 0; open < WebSessions::MAX_SESSIONS_PER_USER; ++open)
        own.push_back(sessions.Open(platform.Session(), START + 1s * open));
    // Using the oldest session makes own[1], last used at 1 s, the longest idle when the next
    // logon comes.
    sessions.Find(own.front(), START + 1h);

    const std::wstring newest = sessions.Open(platform.Session(), START + 1h);
    EXPECT_TRUE(sessions.Find(newest, START + 1h));
    EXPECT_TRUE(sessions.Find(own.front(), START + 1h));
    EXPECT_FALSE(sessions.Find(own[1], START + 1h));
    EXPECT_TRUE(sessions.Find(own[2], START + 1h));
    EXPECT_TRUE(sessions.Find(other, START + 1h));
}

TEST(WebSessions, RememberWhyEachEnded)
{
    using console::SessionEnd;
    const TestPlatform platform(R"({"users": [{"id": 1200, "name": "Vera"}]})");
    WebSessions sessions;
    const std::wstring closed = sessions.Open(nullptr, START);
    sessions.Close(closed);
    // Closing a session again must do no harm and must leave the reason as LoggedOff.
    sessions.Close(closed);
    const std::wstring idle = sessions.Open(nullptr, START);
    const std::wstring foundIdle = sessions.Open(nullptr, START);

    const auto later = START + WebSessions::MAX_IDLE_TIME + 1s;
    // One expired session is looked up and the other is not, yet both must be remembered as Idle.
    EXPECT_FALSE(sessions.Find(foundIdle, later));
    std::vector<std::wstring> own;
    // One logon more than a user may have, which ends own[0] with NewerLogon.
    for (std::size_t open = 0; open <= WebSessions::MAX_SESSIONS_PER_USER; ++open)
        own.push_back(sessions.Open(platform.Session(1200), later + 1s * open));
    // The user still has own.size() - 1 sessions, so this loop brings the total to one over
    // MAX_SESSIONS. The longest idle is then own[1], which ends with ServerLimit, and own[2] stays
    // open.
    for (std::size_t open = own.size() - 1; open <= WebSessions::MAX_SESSIONS; ++open)
        sessions.Open(nullptr, later + 1min);

    const std::pair<std::wstring, std::optional<SessionEnd>> cases[] = {
        {closed, SessionEnd::LoggedOff},  {idle, SessionEnd::Idle},          {foundIdle, SessionEnd::Idle},
        {own[0], SessionEnd::NewerLogon}, {own[1], SessionEnd::ServerLimit}, {own[2], std::nullopt},
        {L"unknown", std::nullopt},
    };
    for (const auto& [token, end] : cases)
        EXPECT_EQ(sessions.EndOf(token, later + 1min), end) << ToUtf8(token.substr(0, 8));
    // own[2] has expired without a Find, and EndOf still says so. The question at later + 1min did
    // not renew it, or it would now be idle for exactly the longest time and still open.
    EXPECT_EQ(sessions.EndOf(own[2], later + 1min + WebSessions::MAX_IDLE_TIME), SessionEnd::Idle);
}

TEST(WebSessions, ForgetTheEarliestEndsFirst)
{
    WebSessions sessions;
    std::vector<std::wstring> ended;
    // One end more than is remembered, so the first is forgotten while the second still has its
    // reason.
    for (std::size_t open = 0; open <= WebSessions::MAX_ENDED; ++open) {
        ended.push_back(sessions.Open(nullptr, START));
        sessions.Close(ended.back());
    }
    EXPECT_FALSE(sessions.EndOf(ended[0], START));
    EXPECT_EQ(sessions.EndOf(ended[1], START), console::SessionEnd::LoggedOff);
}

TEST(QuickSchedules, KeepOneObjectPerIdAndDropTheLeastRecentlyUsed)
{
    QuickSchedules wizards;
    const auto first = wizards.Keep(1, 1, nullptr);
    wizards.Keep(2, 2, nullptr);
    // Keeping an ID again answers the object already held and counts as a use, so 2 becomes the
    // least recently used. The loop then goes one over MAX_OBJECTS, and 2 is dropped.
    EXPECT_EQ(wizards.Keep(1, 1, nullptr), first);
    for (LONG id = 3; id <= LONG{QuickSchedules::MAX_OBJECTS} + 1; ++id)
        wizards.Keep(id, id, nullptr);

    EXPECT_EQ(wizards.Find(1), first);
    EXPECT_FALSE(wizards.Find(2));
}

} // namespace
