/*
 * Follows lists of user and group IDs between the destination and schedule-for forms, the picker
 * that fills them, and the stored schedule. The tests post IDs separated by commas and compare
 * them with the options of the page, which Listed reads, and with the stored collections, which
 * StoredRecipients and StoredPrincipals read. Order is part of most checks, and the two forms
 * order differently. Saving refuses a malformed list, while showing a form or the picker makes do
 * with what can be read.
 */
#include "DeliveryTest.h"

namespace {

using Inbox = ISManagedDeliveryOptions;

class Recipients : public DeliveryTest {
protected:
    /// The values of a list's options.
    static std::vector<std::string> Listed(const PageAnswer& answer, const std::string& list)
    {
        // Matches the beginning of the id, without its closing quote, and takes the first select
        // that fits. The list must be on the page: if it is not found, substr throws
        // std::out_of_range instead of returning an empty result that could pass for an empty
        // list.
        const std::size_t start = answer.body.find("<select id=\"" + list);
        return Captures(answer.body.substr(start, answer.body.find("</select>", start) - start),
                        R"re(value="(\d+)")re");
    }

    std::vector<LONG> StoredRecipients() const
    {
        // Keeps the stored order, so ElementsAre on the result checks the sequence as well as the
        // IDs.
        return GetItems(Get(StoredOptions<Inbox>(PROGID_MANAGED_W), &Inbox::get_Recipients).OrThrow()).OrThrow();
    }

    std::vector<LONG> StoredPrincipals() const
    {
        // The schedule-for choice is kept on the schedule itself, not in the options of a
        // destination as the recipients are.
        return GetItems(Get(Stored(), &ISScheduleSettings::get_MultiPassObjects).OrThrow()).OrThrow();
    }
};

TEST_F(Recipients, SavingKeepsTheOrderOfThoseWhoStayAndAllButOneBitOfTheOption)
{
    Edit(PUBLICATION, [&](ISScheduleSettings* schedule) {
        const auto destination = Get(schedule, &ISScheduleSettings::get_Destination).OrThrow();
        const auto plugin = PluginFor(destination, PROGID_MANAGED_W);
        const auto options = OptionsOf<Inbox>(plugin);
        // 0x13 has the bits 0x10, 0x02 and 0x01 set. The save below clears 0x10 and must leave the
        // other two, so 0x03 is expected.
        options->put_DestinationOption(0x13);
        for (const LONG id : {1200, 1203, 1202})
            Get(options, &Inbox::get_Recipients).Or({})->Add(id);
        destination->SetFromPlugin(plugin);
    });

    // Stored before are 1200, 1203 and 1202. Only 1202 is posted again, so it stays in front and
    // the other two go. The newcomers follow in ascending order, 1100, 1101, 1201, though the
    // groups were posted as 1101,1100; the repeated 1201 is stored once.
    Post("set_dest", With(INBOX_FORM, {{"grouplist", "1101,1100"}, {"userlist", "1202,1201,1201"}}));
    EXPECT_THAT(StoredRecipients(), ElementsAre(1202, 1100, 1101, 1201));

    // A list that is not one of IDs, such as one with a piece left out, would lose what comes after the fault.
    const std::pair<Fields, std::string> malformed[] = {
        {{{"userlist", "1203,,1200"}}, "userlist"}, {{{"userlist", "1203,x"}}, "userlist"},
        {{{"userlist", "1203,"}}, "userlist"},      {{{"grouplist", "-1100"}}, "grouplist"},
        {{{"grouplist", ",1100"}}, "grouplist"},
    };
    for (const auto& [fields, named] : malformed) {
        // The group list is blanked first, so the list named in the case is the one with a fault
        // and must be the one named in the answer.
        const PageAnswer refused = Post("set_dest", With(With(INBOX_FORM, {{"grouplist", ""}}), fields));
        EXPECT_EQ(refused.Page(), "invalid-value") << named;
        EXPECT_TRUE(refused.Contains("&quot;" + named + "&quot;")) << named;
        EXPECT_EQ(Post("set_schedulefor", With({{"sched_for_others", "true"}, {"grouplist", ""}}, fields)).Page(),
                  "invalid-value")
            << named;
    }
    // None of the refused posts may have stored the part of a list before its fault.
    EXPECT_THAT(StoredRecipients(), ElementsAre(1202, 1100, 1101, 1201));
    EXPECT_EQ(Get(StoredOptions<Inbox>(PROGID_MANAGED_W), &Inbox::get_DestinationOption).Or({}), 0x03);

    // An empty list is valid and means nobody, unlike a list that is missing from the form.
    Post("set_dest", With(INBOX_FORM, {{"grouplist", ""}, {"userlist", ""}}));
    EXPECT_THAT(StoredRecipients(), IsEmpty());
}

TEST_F(Recipients, TheFormShowsWhatComesBackFromThePickerAndStoresNothing)
{
    Post("set_dest", INBOX_FORM);
    // The page lists 1203 before 1200, while the stored order, checked at the end of this test, is
    // 1200 before 1203.
    EXPECT_THAT(Listed(Show("dest"), "recipients"), ElementsAre("1100", "1203", "1200"));

    // What the picker sends back is only shown, so its faults are dropped where set_dest would
    // refuse them: "1101) OR (1=1" adds nothing to 1101, and -4 is skipped while the 1202 after it
    // is kept.
    const Fields back{{"grouplist", "1101) OR (1=1,1101"},
                      {"userlist", "-4,1202"},
                      {"send_as", "copy"},
                      {"cleanup", "false"},
                      {"server_default", "false"}};
    const PageAnswer form = Post("dest", back, "dest=courier");
    EXPECT_THAT(Listed(form, "recipients"), ElementsAre("1101", "1202"));
    EXPECT_EQ(FieldsOf(form),
              (Fields{{"grouplist", "1101"}, {"userlist", "1202"}, {"send_as", "copy"}, {"server_default", "false"}}));
    EXPECT_FALSE(form.Contains("<b>"));
    // Still the recipients of INBOX_FORM from the first post.
    EXPECT_THAT(StoredRecipients(), ElementsAre(1100, 1200, 1203));
}

TEST_F(Recipients, ThePickerHasThreeViews)
{
    // The empty piece in the group list ends its reading: 1100 counts as chosen, and 1101 behind
    // it is still on offer in the view of groups.
    const Fields chosen{{"grouplist", "1100,,1101"}, {"userlist", "1200,1203"}};
    const auto view = [&](const char* name, const char* filter = "") {
        return Post("inboxlist", With(chosen, {{"uorgselect", name}, {"filter", filter}}));
    };

    EXPECT_THAT(Listed(view("ADD_USERS"), "second-list"), ElementsAre("1100"));
    EXPECT_THAT(Listed(view("groups"), "first-list"),
                testing::AllOf(testing::Contains("1101"), Not(testing::Contains("1100"))));
    // Offers the users not yet chosen; rem_users offers the chosen ones, and not in the order in
    // which they were posted.
    EXPECT_THAT(Listed(view("add_users"), "first-list"), ElementsAre("2", "1201", "1202"));
    EXPECT_THAT(Listed(view("rem_users"), "first-list"), ElementsAre("1203", "1200"));
    // The filter is plain text: the apostrophe finds the one user with it in the name, and a
    // percent sign is no wildcard and finds nobody.
    EXPECT_THAT(Listed(view("rem_users", "'N"), "first-list"), ElementsAre("1203"));
    EXPECT_THAT(Listed(view("add_users", "%"), "first-list"), IsEmpty());
}

TEST_F(Recipients, ThePickerCarriesTheFormsValuesAndLeadsBackToIt)
{
    const Fields form{{"send_as", "Shortcut"}, {"commit_newdest", "yes"}, {"cleanup", "\"><b>"}, {"filter", "\"><b>"}};
    const PageAnswer inbox = Post("inboxlist", form, "dest=courier&qsched&reschedmod&sreturn=%22");
    // A value that the form does not know is replaced on the way through and not passed on:
    // "Shortcut" becomes "copy", and "yes" becomes an empty commit_newdest.
    EXPECT_EQ(FieldsOf(inbox).at("send_as"), "copy");
    EXPECT_EQ(FieldsOf(inbox).at("commit_newdest"), "");
    EXPECT_FALSE(inbox.Contains("<b>"));

    const auto returnOf = [](const PageAnswer& answer) {
        return Captures(answer.body, R"re(data-return="[^"]*cmd=([^"]*)")re").at(0);
    };
    // Flags given without a value come back as "=true", and sreturn stays encoded. The way back to
    // schedule-for, checked next, does not carry reschedmod.
    EXPECT_EQ(returnOf(inbox), "dest&id=1900&dest=courier&qsched=true&reschedmod=true&sreturn=%22");
    EXPECT_EQ(returnOf(Post("schedfor_list", form, "reschedmod")), "schedulefor&id=1900");
}

TEST_F(Recipients, ScheduleForStoresUsersBeforeGroupsWhileItIsSwitchedOn)
{
    const Fields form{{"sched_for_others", "TRUE"}, {"grouplist", "1100"}, {"userlist", "1203,1200"}};
    EXPECT_EQ(Post("set_schedulefor", form).Page(), "schedule-for");
    // Users come first although a map holds the group list before them, and each list keeps its
    // posted order: 1203 stays before 1200, where the inbox would sort newcomers.
    EXPECT_THAT(StoredPrincipals(), ElementsAre(1203, 1200, 1100));

    const PageAnswer shown = Show("schedulefor");
    EXPECT_TRUE(shown.Contains(R"(data-for-others="true")"));
    EXPECT_EQ(FieldsOf(shown), (Fields{{"grouplist", "1100"}, {"userlist", "1203,1200"}}));

    // A user without the right to save still sees the form, disabled, and a post made without
    // using it is rejected as well.
    PageClient reader(m_platform, READER);
    EXPECT_TRUE(reader.Get(PageClient::Command(PUBLICATION, "schedulefor")).Contains("DISABLED"));
    EXPECT_EQ(reader.Post(PageClient::Command(PUBLICATION, "set_schedulefor"), {}).Page(), "save-rejected");
    {
        // The first call to Clear fails, at the point where the old list would make way for the
        // new one; the old one must be intact afterwards.
        const FailNthCall failure(1, "Clear");
        EXPECT_EQ(Post("set_schedulefor", With(form, {{"userlist", "1202"}})).Page(), "error");
    }
    EXPECT_THAT(StoredPrincipals(), ElementsAre(1203, 1200, 1100));

    // "yes" does not count as switched on, so the save empties the stored list even though the
    // form still names users and groups.
    Post("set_schedulefor", With(form, {{"sched_for_others", "yes"}}));
    EXPECT_THAT(StoredPrincipals(), IsEmpty());
    EXPECT_TRUE(Show("schedulefor").Contains(R"(data-for-others="false")"));
}

TEST_F(Recipients, ScheduleForTakesEachPostedUserAndGroupWhileItIsSwitchedOn)
{
    // "on" and a missing switch both count as off. In those cases the posted IDs are ignored, and
    // a form without a group list is accepted.
    const std::pair<Fields, std::vector<LONG>> cases[] = {
        {{{"sched_for_others", "true"}, {"userlist", "1203,1200"}, {"grouplist", "1101,1100"}},
         {1203, 1200, 1101, 1100}},
        {{{"sched_for_others", "on"}, {"userlist", "1201"}}, {}},
        {{{"userlist", "1201"}, {"grouplist", "1101"}}, {}},
    };
    for (const auto& [form, stored] : cases) {
        SCOPED_TRACE(testing::PrintToString(form));
        EXPECT_EQ(Post("set_schedulefor", form).Page(), "schedule-for");
        EXPECT_EQ(StoredPrincipals(), stored);
    }
}

TEST_F(Recipients, EachListStoresOnlyTheUsersOrTheGroupsThatItOffers)
{
    // Saved first, so that the checks at the end compare with known lists and would show anything
    // a refused post had stored.
    const Fields inbox = With(INBOX_FORM, {{"grouplist", "1101"}, {"userlist", "1202"}});
    const Fields scheduleFor{{"sched_for_others", "true"}, {"grouplist", "1101"}, {"userlist", "1202"}};
    ASSERT_EQ(Post("set_dest", inbox).Page(), "destination");
    ASSERT_EQ(Post("set_schedulefor", scheduleFor).Page(), "schedule-for");

    // Both forms hold the lists to one rule: a group among the users, a user among the groups, a document, a
    // calendar and an ID of nothing are refused, and so is a form without one of the lists.
    const std::pair<Fields, std::string> cases[] = {
        {{{"userlist", "1201,1100"}}, "userlist"}, {{{"grouplist", "1100,1200"}}, "grouplist"},
        {{{"userlist", "1400"}}, "userlist"},      {{{"grouplist", "1600"}}, "grouplist"},
        {{{"userlist", "7777"}}, "userlist"},
    };
    for (const auto& [fields, named] : cases) {
        SCOPED_TRACE(testing::PrintToString(fields));
        for (const auto& [command, form] : {std::pair{"set_dest", inbox}, {"set_schedulefor", scheduleFor}}) {
            const PageAnswer answer = Post(command, With(form, fields));
            EXPECT_EQ(answer.Page(), "invalid-value") << command;
            EXPECT_TRUE(answer.Contains("&quot;" + named + "&quot;")) << command;
        }
    }
    for (const auto& [command, form] : {std::pair{"set_dest", inbox}, {"set_schedulefor", scheduleFor}}) {
        Fields withoutGroups = form;
        withoutGroups.erase("grouplist");
        EXPECT_EQ(Post(command, withoutGroups).Page(), "missing-post-value") << command;
    }
    // The same two IDs in different orders: the inbox sorts its newcomers by ID, and schedule-for
    // puts users before groups.
    EXPECT_THAT(StoredRecipients(), ElementsAre(1101, 1202));
    EXPECT_THAT(StoredPrincipals(), ElementsAre(1202, 1101));
}

} // namespace
