/*
 * Posts the notification form of a publication's schedule and reads back what the form then shows,
 * so that storing and showing are checked together. Mail builds the fields of one message, Mails
 * joins the success and failure ones, and ALL_ON adds the switches; a test lays these maps over
 * one another with With and derives the expected form from the maps that it posts. Where the form
 * cannot show a state, as with a second destination or a removed property, the stored schedule is
 * read through its interfaces instead.
 */
#include "DeliveryTest.h"

namespace {

class Notification : public DeliveryTest {
protected:
    static CComPtr<ISDestinationCollection> OnSuccess(ISScheduleSettings* schedule)
    {
        return Then(Get(schedule, &ISScheduleSettings::get_Notifications),
                    &ISNotificationSettings::get_SuccessDestinations)
            .OrThrow();
    }
};

// An empty text stands for the default mail: server_default is "true" and the five texts are
// blank. Otherwise each text carries its own field's name, so Mail("_fail_hidden", "bad") holds
// "subject bad" in subject_fail_hidden, and two fields that were swapped would not compare equal.
Fields Mail(const std::string& suffix, const std::string& text)
{
    Fields mail{{"server_default" + suffix, text.empty() ? "true" : "false"}};
    for (const std::string name : {"sender", "to", "cc", "subject", "msg"})
        mail[name + suffix] = text.empty() ? "" : name + " " + text;
    return mail;
}

Fields Mails(const std::string& onSuccess, const std::string& onFailure)
{
    return With(Mail("_success_hidden", onSuccess), Mail("_fail_hidden", onFailure));
}

const Fields ALL_ON{{"auditnotifyenabled", "true"},
                    {"auditsucceed", "true"},
                    {"auditfail", "true"},
                    {"emailnotifyenabled", "true"},
                    {"emailnotifybasedonsuccess", "true"},
                    {"emailnotifybasedonfail", "true"}};

TEST_F(Notification, BothMailsAndTheAuditAreStoredAndShownAgain)
{
    // Mails alone has no switch in it, so this also checks that no switch is on before the first
    // save.
    EXPECT_EQ(FieldsOf(Show("notification")), Mails("", ""));
    // The rounds save over one another without a reset: the success mail goes from "good" to the
    // default and on to "better", so a text left over from an earlier round would show.
    for (const Fields& mails : {Mails("good", "bad"), Mails("", "worse"), Mails("better", "")}) {
        ASSERT_EQ(Post("set_notification", With(ALL_ON, mails)).Page(), "notification");
        EXPECT_EQ(FieldsOf(Show("notification")), With(ALL_ON, mails));
    }
    EXPECT_FALSE(Post("set_notification", With(ALL_ON, Mails("\"><i>", "</textarea><i>"))).Contains("<i>"));
}

TEST_F(Notification, EachSwitchTakesAwayWhatItStandsFor)
{
    const Fields full = With(ALL_ON, Mails("good", "bad"));
    // The change is laid over the full form that is posted, and mails over the full form that is
    // expected; unchecked names the switches that must be missing from the answer. The "False"
    // case expects no difference at all: with a capital letter the value does not switch anything
    // off.
    const struct {
        Fields change;
        Fields mails;
        std::vector<std::string> unchecked;
    } cases[] = {
        {{{"auditsucceed", "false"}}, {}, {"auditsucceed"}},
        {{{"auditfail", "False"}}, {}, {}},
        {{{"auditnotifyenabled", "false"}}, {}, {"auditnotifyenabled", "auditsucceed", "auditfail"}},
        {{{"emailnotifybasedonsuccess", "false"}}, Mails("", "bad"), {"emailnotifybasedonsuccess"}},
        {{{"emailnotifyenabled", "false"}},
         Mails("", ""),
         {"emailnotifyenabled", "emailnotifybasedonsuccess", "emailnotifybasedonfail"}},
    };
    for (const auto& [change, mails, unchecked] : cases) {
        // Stores the full form again, so that what the case before switched off cannot pass for an
        // effect of this one.
        Post("set_notification", full);
        Fields expected = With(full, mails);
        // A switch that is off is absent from the fields read back, not present as "false".
        for (const std::string& name : unchecked)
            expected.erase(name);
        EXPECT_EQ(FieldsOf(Post("set_notification", With(full, change))), expected);
    }

    // The second round switches off what is already off, when the property is gone before the save
    // begins. With both main switches off, a form without any of the other fields is accepted.
    for (int time = 0; time < 2; ++time) {
        const Fields off{{"auditnotifyenabled", "false"}, {"emailnotifyenabled", "false"}};
        EXPECT_EQ(FieldsOf(Post("set_notification", off)), Mails("", ""));
        EXPECT_EQ(Get(Stored(), &ISScheduleSettings::get_Property, CComBSTR(WP_PX_NOTIFICATION_W)).hr,
                  E_ITEM_NOT_FOUND);
    }
}

TEST_F(Notification, OnlyAListsFirstDestinationIsShownAndEdited)
{
    Edit(PUBLICATION, [](ISScheduleSettings* schedule) {
        for (const wchar_t* kind : {PROGID_FTP_W, PROGID_DISK_W})
            Get(OnSuccess(schedule), &ISDestinationCollection::Add, CComBSTR(kind)).OrThrow();
    });
    const Fields shown = FieldsOf(Show("notification"));
    // The switch is on because the list has an entry, but the first entry is not a mail, so there
    // are no mail fields to show.
    EXPECT_TRUE(shown.contains("emailnotifybasedonsuccess"));
    EXPECT_FALSE(shown.contains("server_default_success_hidden"));

    Post("set_notification", With(ALL_ON, Mails("good", "")));
    std::vector<std::wstring> kinds;
    for (const auto& destination : GetItems(OnSuccess(Stored())).OrThrow())
        kinds.push_back(Get(destination, &ISDestination::get_Name).Or({}));
    // The save replaced the first entry, FTP, by the mail and left the disk behind it in place.
    EXPECT_THAT(kinds, ElementsAre(PROGID_SMTP_W, PROGID_DISK_W));
}

TEST_F(Notification, AnIncompleteFormOrAFailedWriteChangesNothing)
{
    const Fields full = With(With(ALL_ON, Mails("good", "bad")), {{"qschedulenextpage", "next"}});
    // Leaves out each of the 18 fields once: six switches and six fields for either mail.
    for (const auto& [name, value] : With(ALL_ON, Mails("good", "bad"))) {
        Fields lacking = full;
        lacking.erase(name);
        EXPECT_EQ(Post("set_notification", lacking).Page(), "missing-post-value") << name;
    }
    EXPECT_EQ(FieldsOf(Show("notification", "qsched=true")), Mails("", ""));

    for (const char* write : {"put_Subject", "put_Message", "put_SenderAddress", "SetFromPlugin"}) {
        // The first call of the method goes through and the second fails, so part of the
        // notification is already written when the error comes. The check after the loop shows
        // that none of it was kept.
        const FailNthCall failure(2, write);
        EXPECT_EQ(Post("set_notification", With(ALL_ON, Mails("good", "bad"))).Page(), "error") << write;
    }
    EXPECT_EQ(FieldsOf(Show("notification")), Mails("", ""));
}

} // namespace
