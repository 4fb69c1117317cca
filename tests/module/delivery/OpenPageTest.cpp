// Saves from pages that stayed open while somebody else saved: what was acknowledged is never undone.
#include "DeliveryTest.h"

namespace {

/// The form as the page's browser sends it back: with the page's version and the key of its form.
Fields FromPage(const PageAnswer& page, Fields form)
{
    // The page's own fields are written last and replace entries of the same name in the form, so
    // a test cannot override the version by passing one in.
    for (const auto& [name, value] : ConsoleFieldsOf(page.body))
        form[name] = value;
    return form;
}

// A test takes a page with Show, lets another save happen and then posts through FromPage, which
// makes the post count as one from the older page. A post without FromPage carries no version and
// is accepted whatever was saved before, which is how the tests set up their state. Inside this
// fixture the name Edit means the struct below and hides the function of that name which other
// delivery tests call.
class OpenPage : public DeliveryTest {
protected:
    /// A form of one tab, as its page shows it, and what a user changes in it.
    struct Edit {
        // The command that shows the form; the one in submit stores it. The properties use "prop"
        // for both.
        const char* tab;
        const char* submit;
        // The base of both posts: sent alone it sets the starting state, and with change laid over
        // it, it is the user's save.
        Fields whole;
        Fields change;
        /// A text that the page shows once the change is stored.
        std::string shown;
    };

    static inline const Fields PROPERTIES{
        {"title", "Sales"}, {"description", ""}, {"format", "0"}, {"resolution", "0"}};
};

// B saves one tab; A then saves a tab from a page that was open before B's save. A save changes what its user changed
// and nothing else, so both are kept, unless both changed one value.
TEST_F(OpenPage, ASaveFromAnOlderPageKeepsTheOtherSaveOrIsAConflictWhereBothChangedOneValue)
{
    // The edits come in pairs or singly according to the cases below: title and otherTitle write
    // one field, while title and description write two fields of one tab.
    const Edit title{"prop", "prop", PROPERTIES, {{"title", "Sales each week"}}, "Sales each week"};
    const Edit otherTitle{"prop", "prop", PROPERTIES, {{"title", "Sales each day"}}, "Sales each day"};
    const Edit description{"prop", "prop", PROPERTIES, {{"description", "For the regions"}}, "For the regions"};
    // The change sends an ID, but the page shows the principal's name, with its apostrophe and
    // angle brackets escaped.
    const Edit principal{"prop", "prop", PROPERTIES, {{"add_principals", "1203"}}, "O&#39;Neill &lt;b&gt;"};
    // A second document to choose, so that two users can each pick a different one.
    m_platform.Import(R"({"documents": [{"id": 1402, "name": "Monthly"}]})");
    const Edit document{"prop", "prop", PROPERTIES, {{"add_documents", "1401"}}, "Summary"};
    const Edit otherDocument{"prop", "prop", PROPERTIES, {{"add_documents", "1402"}}, "Monthly"};
    const Edit retries{"recurr", "set_recurr", RecurrenceFields(), {{"retryCount", "4"}}, R"(value="4")"};
    const Edit interval{"recurr", "set_recurr", RecurrenceFields(), {{"retryInterval", "120"}}, R"(value="120")"};
    const Edit folder{"dest", "set_dest", DISK_FORM, {{"dir", "/srv/weekly/"}}, "/srv/weekly/"};
    const Edit courier{"dest", "set_dest", DISK_FORM, {{"user", "night"}}, R"(value="night")"};
    const Edit subject{"notification",
                       "set_notification",
                       NotificationFields(),
                       {{"subject_success_hidden", "Weekly"}},
                       R"(value="Weekly")"};
    const Edit group{"get_proc",
                     "set_proc",
                     {{"serverPref", "first"}},
                     {{"serverPref", "only"}, {"group", "1800"}},
                     R"(data-choice="only" data-group="1800")"};
    const Edit scheduleFor{"schedulefor",
                           "set_schedulefor",
                           {{"sched_for_others", "TRUE"}, {"grouplist", ""}, {"userlist", "1200"}},
                           {{"userlist", "1203"}},
                           "1203"};
    // B saves first and A second, from a page opened before B's save. What counts as one value is
    // not always one field: folder changes dir and courier changes user, yet they conflict because
    // the destination is kept as a whole. Retries and their interval, also two fields of one tab,
    // are merged. Likewise two added documents conflict, since there is one document to hold,
    // while an added principal goes beside a new title.
    const struct {
        const char* name;
        const Edit& b;
        const Edit& a;
        bool conflict;
    } cases[] = {
        {"the title beside the description", description, title, false},
        {"a principal beside the title", title, principal, false},
        {"the retries beside their interval", interval, retries, false},
        {"the destination beside the notification", subject, folder, false},
        {"the notification beside the server group", group, subject, false},
        {"the schedule-for beside the destination", folder, scheduleFor, false},
        {"the title twice", otherTitle, title, true},
        {"the one destination twice", courier, folder, true},
        {"the one document", document, otherDocument, true},
    };
    for (const auto& [name, b, a, conflict] : cases) {
        SCOPED_TRACE(name);
        // Each case starts from the same stored state.
        ASSERT_LT(Post("prop", With(PROPERTIES, {{"add_documents", "1400"}})).status, 400);
        // Sends both whole forms without a page's version, which puts back what the previous case
        // changed in either tab. The document is not part of PROPERTIES, so the line above has to
        // restore it by its ID.
        ASSERT_LT(Post(b.submit, b.whole).status, 400);
        ASSERT_LT(Post(a.submit, a.whole).status, 400);
        // Both pages are taken before either save. Were A's page fetched after B's save, it would
        // already hold B's value and no case could end in a conflict.
        const PageAnswer seenByA = Show(a.tab);
        const PageAnswer seenByB = Show(b.tab);

        ASSERT_LT(Post(b.submit, FromPage(seenByB, With(b.whole, b.change))).status, 400);
        const PageAnswer answer = Post(a.submit, FromPage(seenByA, With(a.whole, a.change)));
        // Checked before the cases part, because B's acknowledged save has to survive a merge and
        // a conflict alike.
        EXPECT_TRUE(Show(b.tab).Contains(b.shown)) << "what B saved stays";
        if (!conflict) {
            EXPECT_LT(answer.status, 400) << answer.body;
            EXPECT_TRUE(a.shown.empty() || Show(a.tab).Contains(a.shown));
            continue;
        }
        EXPECT_EQ(answer.status, 409);
        EXPECT_THAT(answer.body, HasSubstr("handed-back")) << "the form again, holding what A sent";
        for (const auto& [field, value] : a.change) {
            // These entries name an ID to put into a list or take out of it, not the text of a
            // field, so the search for the user's values passes over them.
            if (!field.starts_with("add_") && !field.starts_with("remove_")) {
                EXPECT_THAT(answer.body, HasSubstr(value)) << field;
            }
        }
    }
}

TEST_F(OpenPage, AConflictMarksTheFieldWithWhatIsStoredAndCanKeepEitherValue)
{
    // A second browser on the same platform. It posts without a page's version, so its saves go
    // through and make the page held in mine outdated.
    PageClient other(m_platform);
    const PageAnswer mine = Show("prop");
    EXPECT_LT(other.Post(PageClient::Command(PUBLICATION, "prop"), With(PROPERTIES, {{"title", "Theirs"}})).status,
              400);

    // Long enough to show that a handed-back text is complete and not cut. Nobody else changes the
    // description, so the title remains the one field in conflict.
    const std::string description(50'000, 'd');
    const PageAnswer refused =
        Post("prop", FromPage(mine, With(PROPERTIES, {{"title", "Mine"}, {"description", description}})));
    ASSERT_EQ(refused.status, 409);
    EXPECT_THAT(refused.body, testing::ContainsRegex(R"(<input [^>]*name="title"[^>]* value="Mine")"));
    EXPECT_THAT(refused.body, HasSubstr(description)) << "a field that only this user changed holds their text";
    EXPECT_THAT(refused.body, HasSubstr(R"(data-stored-now="title">Stored now: <span class="stored-value">Theirs)"));
    EXPECT_THAT(refused.body, HasSubstr(R"(name="takestored" value="title")"));
    EXPECT_EQ(Get(m_platform.Open(PUBLICATION), &ISInfoObject::get_Title).OrThrow(), L"Theirs")
        << "nothing of the refused form is stored";

    // Sent from the page that handed it back, the user's values go over the stored ones.
    const Fields handedBack = FromPage(refused, With(PROPERTIES, {{"title", "Mine"}, {"description", description}}));
    EXPECT_LT(Post("prop", handedBack).status, 400);
    EXPECT_EQ(Get(m_platform.Open(PUBLICATION), &ISInfoObject::get_Title).OrThrow(), L"Mine");
    EXPECT_EQ(ToUtf8(Get(m_platform.Open(PUBLICATION), &ISInfoObject::get_Description).OrThrow()), description);

    // Or the stored value is taken for the field in conflict, and the user's other changes are saved.
    const PageAnswer again = Show("prop");
    EXPECT_LT(
        other.Post(PageClient::Command(PUBLICATION, "prop"), With(PROPERTIES, {{"title", "Theirs again"}})).status,
        400);
    const PageAnswer second =
        Post("prop", FromPage(again, With(PROPERTIES, {{"title", "Mine again"}, {"format", "1"}})));
    ASSERT_EQ(second.status, 409);
    // The form still holds "Mine again", but takestored names the title, so that text is dropped.
    // The format was not in conflict and is saved from the same post, as the last check shows.
    EXPECT_LT(Post("prop", FromPage(second, With(PROPERTIES,
                                                 {{"title", "Mine again"}, {"format", "1"}, {"takestored", "title"}})))
                  .status,
              400);
    // Opened as a publication because the output format is read through that interface.
    const auto stored = m_platform.OpenPublication(PUBLICATION);
    EXPECT_EQ(Get(stored, &ISPublication::get_Title).OrThrow(), L"Theirs again");
    EXPECT_EQ(Get(stored, &ISPublication::get_OutputFormat).OrThrow(), qvOutputFormatPDF);
}

TEST_F(OpenPage, BackEditAndSaveAgainIsNoConflictWithThePagesOwnSave)
{
    // One page serves both posts. The second still carries the version from before "First" was
    // stored, so by its version alone it would look outdated; it passes because the save in
    // between came from this very page.
    const PageAnswer page = Show("prop");
    EXPECT_LT(Post("prop", FromPage(page, With(PROPERTIES, {{"title", "First"}}))).status, 400);
    // The same page, as Back shows it, edited and sent again.
    EXPECT_LT(Post("prop", FromPage(page, With(PROPERTIES, {{"title", "Second"}}))).status, 400);
    EXPECT_EQ(Get(m_platform.Open(PUBLICATION), &ISInfoObject::get_Title).OrThrow(), L"Second");
}

TEST_F(OpenPage, APageOpenedAfterAnotherSaveSavesAsBefore)
{
    PageClient other(m_platform);
    // Taken before the other browser stores 4, so the post of 5 from it changes a value that
    // changed meanwhile.
    const PageAnswer before = Show("recurr");
    other.Post(PageClient::Command(PUBLICATION, "set_recurr"), RecurrenceFields({{"retryCount", "4"}}));
    EXPECT_EQ(Post("set_recurr", FromPage(before, RecurrenceFields({{"retryCount", "5"}}))).status, 409);

    const PageAnswer after = Show("recurr");
    // The same value that was just refused is accepted from a fresh page, so the refusal came from
    // the page's age and not from the 5.
    EXPECT_LT(Post("set_recurr", FromPage(after, RecurrenceFields({{"retryCount", "5"}}))).status, 400);
    EXPECT_EQ(Get(Stored(), &ISScheduleSettings::get_RetriesAllowed).OrThrow(), 5);
}

TEST_F(OpenPage, ARescheduleIsOneCommitOnTheInstanceThatThePageShowed)
{
    // Runs the query anew at each call, so lists taken at different moments can be compared.
    const auto instances = [&] { return m_platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_INSTANCE = 1"); };
    const auto reschedule = [&](PageClient& browser, const PageAnswer& page) {
        return browser.Post(PageClient::Command(PENDING_RUN, "set_proc", "reschedmod=true"),
                            FromPage(page, {{"serverPref", "only"}, {"group", "1800"}}));
    };
    // Fetches the frame and then the tab in the same browser. The frame's answer is dropped; the
    // version that FromPage later sends comes from the tab.
    const auto open = [&](PageClient& browser) {
        browser.Get(PageClient::Command(PENDING_RUN, "quickschedframe", "reschedmod=true"));
        return browser.Get(PageClient::Command(PENDING_RUN, "get_proc", "reschedmod=true"));
    };
    const auto before = instances();

    // Two reschedules of one instance: the first replaces it, the second finds it gone and stores nothing.
    PageClient other(m_platform);
    // Both pages are open before the first reschedule, so both show the instance that the first
    // one replaces.
    const PageAnswer mine = open(m_client);
    const PageAnswer theirs = open(other);
    EXPECT_EQ(reschedule(m_client, mine).Page(), "redirect");
    const PageAnswer late = reschedule(other, theirs);
    EXPECT_EQ(late.status, 409) << late.body;
    // The old instance went and one new one came, so the number is as before. A second reschedule
    // that stored anything would make it one more, and one that only deleted would make it one
    // less; the next check tells a replacement from an instance that was never touched.
    EXPECT_EQ(instances().size(), before.size());
    EXPECT_THAT(instances(), Not(testing::Contains(PENDING_RUN)));

    // A pause saved after the page was opened is not undone.
    const auto openRecurring = [&] {
        m_client.Get(PageClient::Command(RECURRING_RUN, "quickschedframe", "reschedmod=true"));
        return m_client.Get(PageClient::Command(RECURRING_RUN, "get_proc", "reschedmod=true"));
    };
    const PageAnswer openedBeforePause = openRecurring();
    // The pause is sent to the publication and picks the instance by its ID in checkedItems, so it
    // does not pass through the page opened above.
    EXPECT_LT(other.Post(PageClient::Command(PUBLICATION, "pause"), {{"checkedItems", "2002"}}).status, 400);
    // Taken after the pause, so the comparison below covers the refused reschedule alone.
    const auto kept = instances();
    const PageAnswer refused = m_client.Post(PageClient::Command(RECURRING_RUN, "set_proc", "reschedmod=true"),
                                             FromPage(openedBeforePause, {{"serverPref", "only"}, {"group", "1800"}}));
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(instances(), kept);
    // The list of IDs cannot show whether the pause survived, so the flags are read from the
    // instance itself.
    EXPECT_EQ(Get(ScheduleOf(m_platform.Open(RECURRING_RUN)), &ISScheduleSettings::get_Flags).OrThrow(),
              qvScheduleFlagPaused);
}

TEST_F(OpenPage, ARefusedRescheduleLeavesNoNewInstance)
{
    const auto instances = [&] { return m_platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_INSTANCE = 1"); };
    // Adds a user with one right on object 0 and another on object 1900. These get the post as far
    // as the save, which is then rejected.
    m_platform.Import(R"({"users": [{"id": 1210, "name": "scheduler"}],
        "rights": [{"principal": 1210, "object": 0, "rights": [3]}, {"principal": 1210, "object": 1900, "rights": [21]}]})");
    const auto before = instances();
    PageClient scheduler(m_platform, 1210);
    const PageAnswer refused =
        scheduler.Post(PageClient::Command(PENDING_RUN, "set_proc", "reschedmod=true"), {{"serverPref", "first"}});
    EXPECT_EQ(refused.Page(), "save-rejected") << refused.body;
    // Compares the IDs and not their number: an old instance deleted and a new one left behind
    // would give the same size.
    EXPECT_EQ(instances(), before);
}

TEST_F(OpenPage, ARescheduleOfAnInstanceThatRanKeepsItInTheHistory)
{
    const auto instances = [&] { return m_platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_INSTANCE = 1"); };
    const auto before = instances();
    // Each round makes two new instances, one from the publication and one from the instance that
    // ran.
    for (const LONG ran : {SUCCEEDED_RUN, FAILED_RUN}) {
        EXPECT_EQ(Post("set_proc", {{"serverPref", "first"}}, "reschedmod=true").Page(), "redirect");
        EXPECT_EQ(
            m_client.Post(PageClient::Command(ran, "set_proc", "reschedmod=true"), {{"serverPref", "first"}}).Page(),
            "redirect");
    }
    const auto after = instances();
    for (const LONG id : before)
        EXPECT_THAT(after, testing::Contains(id));
    // Two rounds of two posts make four more. A pending instance is replaced by its reschedule and
    // leaves the number unchanged, but these have run and stay.
    EXPECT_EQ(after.size(), before.size() + 4);
}

} // namespace
