/*
 * Drives the scheduling wizard through PageClient and checks that its choices stay in a kept
 * object, apart from the stored schedule, until the last step is sent. Form reads a step as a
 * string that can be compared, and ChooseGroupAndGoOn puts a choice into the running wizard. Most
 * tests read a form before the choice, act, and read it again: an equal body means that the kept
 * object holds nothing of the choice. The kept object belongs to one client, so a second
 * PageClient on the same platform stands for another browser. The later tests look at the stored
 * objects too, to see what a final step wrote or left alone.
 */
#include "api/Scheduling.h"
#include "platform/console/Fixture.h"
#include "support/Forms.h"

namespace {

/// The server-group step stands for any step of the wizard.
class KeptObject : public ConsoleFixture {
protected:
    // Takes the browser as an argument so that a test can read the same step as somebody else.
    // With "qsched=true" as extra it reads the wizard's step, with an empty extra the plain tab of
    // the same object.
    static PageAnswer Form(PageClient& browser, LONG id, std::string_view extra)
    {
        PageAnswer answer = browser.Get(PageClient::Command(id, "get_proc", extra));
        // Bodies are compared as whole strings, so the console's own fields are taken out first:
        // they belong to the page that was served, not to the schedule it shows.
        answer.body = WithoutConsoleFields(answer.body);
        return answer;
    }

    // Must return void, because ASSERT_EQ leaves the function with a bare return. A failure ends
    // this helper, not the test that called it.
    void ChooseGroupAndGoOn(LONG id)
    {
        // The next page that is filled in makes this a wizard step; the plain tab sends the same
        // field empty. Group 1800 is the mark that the tests later look for.
        const Fields form{
            {"serverPref", "only"}, {"group", "1800"}, {"qschedulenextpage", "infoobject.dkp?cmd=recurr"}};
        ASSERT_EQ(client.Post(PageClient::Command(id, "set_proc"), form).Page(), "redirect");
    }
};

TEST_F(KeptObject, IsSeenByItsOwnWizardAlone)
{
    // Both readings have to come before the choice, since they are what the later bodies are
    // measured against.
    const std::string plainTab = Form(client, PUBLICATION, "").body;
    const std::string untouched = Form(client, PUBLICATION, "qsched=true").body;
    ChooseGroupAndGoOn(PUBLICATION);

    // The choice shows in the wizard's own form, but neither in the plain tab of the same client
    // nor in the wizard of another browser.
    EXPECT_NE(Form(client, PUBLICATION, "qsched=true").body, untouched);
    EXPECT_EQ(Form(client, PUBLICATION, "").body, plainTab);
    PageClient otherBrowser(platform);
    EXPECT_EQ(Form(otherBrowser, PUBLICATION, "qsched=true").body, untouched);

    // A plain tab's form has the wizard's field too, but empty.
    client.Post(PageClient::Command(PUBLICATION, "set_proc"), {{"serverPref", "first"}, {"qschedulenextpage", ""}});
    // The plain save names no group, so 1800 in the stored schedule would mean that the save had
    // picked up the wizard's kept object.
    const auto stored = Get(platform.Open(PUBLICATION), &ISInfoObject::get_SchedulingInfo);
    EXPECT_NE(Then(stored, &ISScheduleSettings::get_ServerGroup).OrThrow(), 1800);
}

TEST_F(KeptObject, LastsUntilTheWizardEnds)
{
    // Asking for the frame starts the wizard afresh, which drops the choice made before it.
    const auto restart = [&] {
        client.Get(PageClient::Command(PENDING_INSTANCE, "quickschedframe", "reschedmod=true"));
    };
    const auto close = [&] { client.Get("infoobject.dkp?action=-10005&id=1900"); };
    const auto lookElsewhere = [&] { client.Get("AdminFrameset.jsp?id=1900"); };
    // The next page would lead to another host, so the step is refused. A refusal does not end the
    // run: the group chosen earlier must still show.
    const auto sendBadForm = [&] {
        const Fields form{{"serverPref", "only"}, {"group", "1800"}, {"qschedulenextpage", "//elsewhere.example"}};
        EXPECT_EQ(client.Post(PageClient::Command(PENDING_INSTANCE, "set_proc", "reschedmod"), form).Page(),
                  "invalid-value");
    };
    // With qschedrun in the address and no next page in the form, this is the last step. The
    // answer is not checked here because failToSchedule sends the same form and expects it to
    // fail.
    const auto schedule = [&] {
        client.Post(PageClient::Command(PENDING_INSTANCE, "set_proc", "qschedrun"),
                    {{"serverPref", "only"}, {"group", "1800"}});
    };
    const auto failToSchedule = [&] {
        // Lives until the lambda returns, so the form read afterwards meets no planned failure.
        // Fired() shows that the call was really reached; without it this case could pass as a
        // second "scheduled".
        const FailNthCall failure(1, "Schedule");
        schedule();
        EXPECT_TRUE(failure.Fired());
    };
    // ends tells whether the act must leave the wizard as if nothing had been chosen.
    const struct {
        const char* name;
        std::function<void()> act;
        bool ends;
    } cases[] = {{"restart", restart, true},
                 {"close", close, true},
                 {"look elsewhere", lookElsewhere, false},
                 {"bad form", sendBadForm, false},
                 {"failed save", failToSchedule, true},
                 {"scheduled", schedule, true}};

    // Read once for all the cases, so it also demands that no act, not even the successful
    // schedule, changes what a fresh wizard shows for this instance.
    const std::string untouched = Form(client, PENDING_INSTANCE, "qsched=true").body;
    for (const auto& [name, act, ends] : cases) {
        // Each case needs a choice of its own, as the act before it may have ended the run.
        ChooseGroupAndGoOn(PENDING_INSTANCE);
        act();
        // Compares two truths: for "close" the body must equal untouched, for "bad form" it must
        // differ.
        EXPECT_EQ(Form(client, PENDING_INSTANCE, "qsched=true").body == untouched, ends) << name;
    }
}

// Covers two ways to fail: a value that is refused, and a platform call that fails midway. After
// each, both the wizard's form and what is finally scheduled must be free of the failed step.
TEST_F(KeptObject, AStepThatEndsInAnErrorPageLeavesItAsItWas)
{
    const Fields notification = NotificationFields({{"qschedulenextpage", "infoobject.dkp?cmd=recurr"}});
    // A null failing means that the fields themselves bring the refusal. Otherwise it names the
    // call whose first use is made to fail.
    const struct {
        const char* form;
        const char* submit;
        Fields fields;
        /// A call that fails once the step has changed something.
        const char* failing;
        const char* page;
    } refusedSteps[] = {
        {"recurr", "set_recurr",
         RecurrenceFields({{"retryCount", "4242"}, {"qschedulenextpage", "javascript:alert(1)"}}), nullptr,
         "invalid-value"},
        {"get_proc",
         "set_proc",
         {{"serverPref", "only"}, {"group", "1800"}, {"qschedulenextpage", "//elsewhere.example"}},
         nullptr,
         "invalid-value"},
        {"notification", "set_notification", notification, "put_Subject", "error"},
    };
    for (const auto& [form, submit, fields, failing, page] : refusedSteps) {
        // Read anew in each round, because every row has a different form to compare.
        const std::string untouched =
            WithoutConsoleFields(client.Get(PageClient::Command(PUBLICATION, form, "qsched=true")).body);
        {
            // The planned failure must be gone before the form is read again, so it lives in this
            // inner block. It is optional because only the notification row needs one.
            std::optional<FailNthCall> failure;
            if (failing)
                failure.emplace(1, failing);
            const PageAnswer refused = client.Post(PageClient::Command(PUBLICATION, submit), fields);
            EXPECT_EQ(refused.Page(), page) << submit;
            // A refusal is never answered as a success, though the plug-in wrote the page.
            EXPECT_EQ(refused.status, 400) << submit;
        }
        EXPECT_EQ(WithoutConsoleFields(client.Get(PageClient::Command(PUBLICATION, form, "qsched=true")).body),
                  untouched)
            << submit;
    }

    // The last step stores what the run has kept, so it brings out leftovers of the three refused
    // steps that their forms might not show.
    const Fields lastStep{{"serverPref", "first"}};
    ASSERT_EQ(client.Post(PageClient::Command(PUBLICATION, "set_proc", "qschedrun=true"), lastStep).Page(), "redirect");
    // Looks at the publication and at every instance, as a leftover could have reached either.
    // 4242 and 1800 are the values sent in the refused steps.
    for (const LONG id : platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_ID = 1900 OR PX_INSTANCE = 1")) {
        const auto schedule = Get(platform.Open(id), &ISInfoObject::get_SchedulingInfo);
        EXPECT_NE(Then(schedule, &ISScheduleSettings::get_RetriesAllowed).OrThrow(), 4242) << id;
        EXPECT_NE(Then(schedule, &ISScheduleSettings::get_ServerGroup).OrThrow(), 1800) << id;
        // The property must be missing altogether: a notification added before put_Subject failed
        // would be found here, even without a subject.
        EXPECT_EQ(Then(schedule, &ISScheduleSettings::get_Property, CComBSTR(WP_PX_NOTIFICATION_W)).hr,
                  E_ITEM_NOT_FOUND)
            << id;
    }
}

// The wizard reads the schedule when it opens and writes it at the end. A save of the same
// settings in between must win, and the wizard must be told.
TEST_F(KeptObject, IsNotScheduledOverAScheduleSavedSinceItWasReadAndCanBeOpenedAgain)
{
    // Opens the publication again on every call, so it gives the stored value and not one read
    // earlier.
    const auto retries = [&] {
        const auto schedule = Get(platform.Open(PUBLICATION), &ISInfoObject::get_SchedulingInfo);
        return Then(schedule, &ISScheduleSettings::get_RetriesAllowed).OrThrow();
    };
    const auto instances = [&] { return platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_INSTANCE = 1"); };
    const auto scheduleInWizard = [&] {
        return client.Post(PageClient::Command(PUBLICATION, "set_recurr", "qschedrun=true"),
                           RecurrenceFields({{"retryCount", "9"}}));
    };
    const auto before = instances();
    // This has to come before the other browser's save, since here the wizard reads the schedule
    // that will be out of date.
    EXPECT_EQ(client.Get(PageClient::Command(PUBLICATION, "recurr", "qsched=true")).Page(), "recurrence");
    PageClient otherBrowser(platform);
    otherBrowser.Post(PageClient::Command(PUBLICATION, "set_recurr"), RecurrenceFields({{"retryCount", "7"}}));
    // Without the stored 7 there would be no conflict, and the refusal below would prove nothing.
    ASSERT_EQ(retries(), 7);

    const PageAnswer refused = scheduleInWizard();
    EXPECT_EQ(refused.Page(), "object-changed");
    EXPECT_EQ(refused.status, 409);
    EXPECT_TRUE(refused.Contains(R"(href="/admin/AdminFrameset.jsp?id=1900" target="_top")"));
    // The wizard sent 9. The 7 that stays and the unchanged list of instances show that nothing
    // was written, not even in part.
    EXPECT_EQ(retries(), 7);
    EXPECT_EQ(instances(), before);

    // Where the link leads, and the wizard once more.
    client.Get("AdminFrameset.jsp?id=1900");
    EXPECT_EQ(client.Get(PageClient::Command(PUBLICATION, "recurr", "qsched=true")).Page(), "recurrence");
    // The same form now passes, which it can only do if the wizard no longer holds the schedule it
    // read before the 7 was stored. Retries go from 7 to 9 and one instance is added.
    EXPECT_EQ(scheduleInWizard().Page(), "redirect");
    EXPECT_EQ(retries(), 9);
    EXPECT_EQ(instances().size(), before.size() + 1);
}

// The counterpart of the test above: saves clash only over settings that both sides changed. Here
// the wizard changes the recurrence and the other browser the notification.
TEST_F(KeptObject, IsScheduledBesideWhatAnotherTabSavedOfTheSameSchedule)
{
    EXPECT_EQ(client.Get(PageClient::Command(PUBLICATION, "recurr", "qsched=true")).Page(), "recurrence");
    PageClient otherBrowser(platform);
    otherBrowser.Post(PageClient::Command(PUBLICATION, "set_notification"),
                      NotificationFields({{"subject_success_hidden", "From the other tab"}}));

    const PageAnswer scheduled = client.Post(PageClient::Command(PUBLICATION, "set_recurr", "qschedrun=true"),
                                             RecurrenceFields({{"retryCount", "9"}}));
    EXPECT_EQ(scheduled.Page(), "redirect") << "the other tab changed the notification, which the wizard left alone";
    // The wizard read the schedule before this text was saved, so writing back everything it had
    // read would have lost the text.
    EXPECT_TRUE(client.Get(PageClient::Command(PUBLICATION, "notification")).Contains("From the other tab"));
}

} // namespace

namespace {

// Each start of the wizard gets its own key, which its forms send back as qschedkey. Only the
// latest run may store something, and only once.
TEST_F(KeptObject, AStepOfAnEndedRunStoresNothingAndSaysSo)
{
    const auto instances = [&] { return platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_INSTANCE = 1"); };
    // Asks for the frame first, since that starts the run, and then takes the run's key from the
    // step's form.
    const auto open = [&] {
        client.Get(PageClient::Command(PUBLICATION, "quickschedframe"));
        const PageAnswer step = client.Get(PageClient::Command(PUBLICATION, "get_proc", "qsched=true"));
        return Matches(step, R"re(name="qschedkey" value="([0-9a-f]+)")re").at(0);
    };
    const auto schedule = [&](const std::string& run) {
        return client.Post(PageClient::Command(PUBLICATION, "set_proc", "qsched=true&qschedrun=true"),
                           {{"serverPref", "only"}, {"group", "1800"}, {"qschedkey", run}});
    };
    const auto before = instances();
    const std::string first = open();
    const std::string second = open(); // The same wizard started again in another window.
    EXPECT_NE(first, second);

    // Starting the second run ended the first, so the first key is refused even though the form is
    // otherwise the same as the one that succeeds below.
    const PageAnswer ended = schedule(first);
    EXPECT_EQ(ended.status, 409);
    EXPECT_EQ(ended.Page(), "wizard-ended");
    // The page offers a link that starts the wizard again. The ampersand is escaped because it
    // stands in HTML.
    EXPECT_TRUE(ended.Contains("cmd=quickschedframe&amp;id=1900"));
    EXPECT_EQ(instances(), before);

    EXPECT_EQ(schedule(second).Page(), "redirect");
    EXPECT_EQ(instances().size(), before.size() + 1);
    // Finished, the run keeps nothing: Back and its form once more schedule nothing.
    EXPECT_EQ(schedule(second).Page(), "wizard-ended");
    EXPECT_EQ(instances().size(), before.size() + 1);
}

} // namespace
