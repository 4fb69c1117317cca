// Saves from pages that stayed open while somebody else saved: what was acknowledged is never undone.
#include "DeliveryTest.h"

namespace {

/// The version of the repository that a page showed, as its forms carry it.
std::string VersionOf(const PageAnswer& page)
{
    return Captures(page.body, R"re(name="pageversion" value="([0-9]+)")re").at(0);
}

Fields FromPage(const PageAnswer& page, Fields form)
{
    form["pageversion"] = VersionOf(page);
    return form;
}

class OpenPage : public DeliveryTest {};

TEST_F(OpenPage, ASaveFromAnOlderPageIsRefusedAndLosesNothing)
{
    const struct {
        const char* name;
        const char* form;
        const char* submit;
        /// Every field that the form posts, as its page shows them.
        Fields whole;
        Fields first;
        Fields second;
    } cases[] = {
        {"title and description",
         "prop",
         "prop",
         {{"title", "Sales"}, {"description", ""}, {"format", "3"}, {"resolution", "1"}},
         {{"title", "Sales each week"}},
         {{"description", "For the regions"}}},
        {"retries and their interval",
         "recurr",
         "set_recurr",
         RecurrenceFields(),
         {{"retryCount", "4"}},
         {{"retryInterval", "120"}}},
        {"disk folder and user", "dest", "set_dest", DISK_FORM, {{"dir", "/srv/weekly/"}}, {{"user", "night"}}},
        {"mail subject and address",
         "notification",
         "set_notification",
         NotificationFields(),
         {{"subject_success_hidden", "Weekly"}},
         {{"to_success_hidden", "b@example"}}},
        {"schedule-for users and groups",
         "schedulefor",
         "set_schedulefor",
         {{"sched_for_others", "TRUE"}, {"grouplist", ""}, {"userlist", "1200"}},
         {{"userlist", "1203"}},
         {{"grouplist", "1100"}}},
    };
    for (const auto& [name, form, submit, whole, first, second] : cases) {
        SCOPED_TRACE(name);
        ASSERT_LT(Post(submit, whole).status, 400);
        const PageAnswer seenByA = Show(form);
        const PageAnswer seenByB = Show(form);

        const Fields fromA = FromPage(seenByA, With(whole, first));
        EXPECT_LT(Post(submit, fromA).status, 400);
        // Sent twice, as by a double click, the same form with the same version changes nothing more.
        EXPECT_LT(Post(submit, fromA).status, 400);

        const PageAnswer refused = Post(submit, FromPage(seenByB, With(whole, second)));
        EXPECT_EQ(refused.status, 409);
        EXPECT_EQ(refused.Page(), "object-changed");
        for (const auto& [field, value] : first)
            EXPECT_TRUE(Show(form).Contains(value)) << field;

        // Opened again, the page shows the first save, and saves the second beside it.
        const PageAnswer again = Show(form);
        EXPECT_LT(Post(submit, FromPage(again, With(With(whole, first), second))).status, 400);
        const PageAnswer shown = Show(form);
        for (const auto& [field, value] : With(first, second))
            EXPECT_TRUE(shown.Contains(value)) << field;
    }
}

TEST_F(OpenPage, APageOpenedAfterAnotherSaveSavesAsBefore)
{
    PageClient other(m_platform);
    const PageAnswer before = Show("recurr");
    other.Post(PageClient::Command(PUBLICATION, "set_recurr"), RecurrenceFields({{"retryCount", "4"}}));
    EXPECT_EQ(Post("set_recurr", FromPage(before, RecurrenceFields({{"retryCount", "5"}}))).status, 409);

    const PageAnswer after = Show("recurr");
    EXPECT_LT(Post("set_recurr", FromPage(after, RecurrenceFields({{"retryCount", "5"}}))).status, 400);
    EXPECT_EQ(Get(Stored(), &ISScheduleSettings::get_RetriesAllowed).OrThrow(), 5);
}

TEST_F(OpenPage, ARescheduleIsOneCommitOnTheInstanceThatThePageShowed)
{
    const auto instances = [&] { return m_platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_INSTANCE = 1"); };
    const auto reschedule = [&](PageClient& browser, const PageAnswer& page) {
        return browser.Post(PageClient::Command(PENDING_RUN, "set_proc", "reschedmod=true"),
                            FromPage(page, {{"serverPref", "only"}, {"group", "1800"}}));
    };
    const auto open = [&](PageClient& browser) {
        browser.Get(PageClient::Command(PENDING_RUN, "quickschedframe", "reschedmod=true"));
        return browser.Get(PageClient::Command(PENDING_RUN, "get_proc", "reschedmod=true"));
    };
    const auto before = instances();

    // Two reschedules of one instance: the first replaces it, the second finds it gone and stores nothing.
    PageClient other(m_platform);
    const PageAnswer mine = open(m_client);
    const PageAnswer theirs = open(other);
    EXPECT_EQ(reschedule(m_client, mine).Page(), "redirect");
    const PageAnswer late = reschedule(other, theirs);
    EXPECT_EQ(late.status, 409) << late.body;
    EXPECT_EQ(instances().size(), before.size());
    EXPECT_THAT(instances(), Not(testing::Contains(PENDING_RUN)));

    // A pause saved after the page was opened is not undone.
    const auto openRecurring = [&] {
        m_client.Get(PageClient::Command(RECURRING_RUN, "quickschedframe", "reschedmod=true"));
        return m_client.Get(PageClient::Command(RECURRING_RUN, "get_proc", "reschedmod=true"));
    };
    const PageAnswer openedBeforePause = openRecurring();
    EXPECT_LT(other.Post(PageClient::Command(PUBLICATION, "pause"), {{"checkedItems", "2002"}}).status, 400);
    const auto kept = instances();
    const PageAnswer refused = m_client.Post(PageClient::Command(RECURRING_RUN, "set_proc", "reschedmod=true"),
                                             FromPage(openedBeforePause, {{"serverPref", "only"}, {"group", "1800"}}));
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(instances(), kept);
    EXPECT_EQ(Get(ScheduleOf(m_platform.Open(RECURRING_RUN)), &ISScheduleSettings::get_Flags).OrThrow(),
              qvScheduleFlagPaused);
}

TEST_F(OpenPage, ARefusedRescheduleLeavesNoNewInstance)
{
    const auto instances = [&] { return m_platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_INSTANCE = 1"); };
    m_platform.Import(R"({"users": [{"id": 1210, "name": "scheduler"}],
        "rights": [{"principal": 1210, "object": 0, "rights": [3]}, {"principal": 1210, "object": 1900, "rights": [21]}]})");
    const auto before = instances();
    PageClient scheduler(m_platform, 1210);
    const PageAnswer refused =
        scheduler.Post(PageClient::Command(PENDING_RUN, "set_proc", "reschedmod=true"), {{"serverPref", "first"}});
    EXPECT_EQ(refused.Page(), "save-rejected") << refused.body;
    EXPECT_EQ(instances(), before);
}

TEST_F(OpenPage, ARescheduleOfAnInstanceThatRanKeepsItInTheHistory)
{
    const auto instances = [&] { return m_platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_INSTANCE = 1"); };
    const auto before = instances();
    for (const LONG ran : {SUCCEEDED_RUN, FAILED_RUN}) {
        EXPECT_EQ(Post("set_proc", {{"serverPref", "first"}}, "reschedmod=true").Page(), "redirect");
        EXPECT_EQ(
            m_client.Post(PageClient::Command(ran, "set_proc", "reschedmod=true"), {{"serverPref", "first"}}).Page(),
            "redirect");
    }
    const auto after = instances();
    for (const LONG id : before)
        EXPECT_THAT(after, testing::Contains(id));
    EXPECT_EQ(after.size(), before.size() + 4);
}

} // namespace
