/*
 * Posts the server group form to set_proc, and checks both the page that comes back and the
 * schedule that is stored. The two are compared separately because they may differ on purpose: the
 * page shows group 0 for "first" while the schedule keeps its earlier group. Other tests cover
 * refused values, the order of the list, who may edit, and failures injected into getters and
 * queries. Most tests store a choice first, since a later check only means something against a
 * known state.
 */
#include "SchedulingTest.h"

namespace {

using ServerGroupTest = SchedulingTest;

TEST_F(ServerGroupTest, EachChoiceIsStoredAndShownAgain)
{
    // In turn, each from the state that the one before left.
    const struct {
        Fields form;
        // The short names are matched by case: "FIRST" is not "first" and ends as
        // qvGroupPreferred, as does an empty serverPref.
        QvServerGroupChoice choice;
        // The group expected in the schedule after the step. "first" leaves it alone, so 1801 from
        // the first step survives the second, and the 1400 posted with the fifth is neither stored
        // nor refused.
        LONG group;
        // Part of the page that answers the post. When a field is missing the page names it, as in
        // ">group<", and the schedule keeps the 1800 of the step before.
        std::string shown;
    } steps[] = {
        {{{"serverPref", "pref"}, {"group", "1801"}}, qvGroupPreferred, 1801, R"("pref" data-group="1801")"},
        {{{"serverPref", "first"}}, qvGroupFirstAvailable, 1801, R"("first" data-group="0")"},
        {{{"serverPref", "only"}, {"group", "1800"}}, qvGroupSpecified, 1800, R"("only" data-group="1800")"},
        {{{"serverPref", "FIRST"}, {"group", "1801"}}, qvGroupPreferred, 1801, R"("pref" data-group="1801")"},
        {{{"serverPref", "first"}, {"group", "1400"}}, qvGroupFirstAvailable, 1801, R"("first" data-group="0")"},
        {{{"serverPref", ""}, {"group", "1800"}}, qvGroupPreferred, 1800, R"("pref" data-group="1800")"},
        {{{"serverPref", "only"}}, qvGroupPreferred, 1800, ">group<"},
        {{{"group", "1801"}}, qvGroupPreferred, 1800, ">serverPref<"},
        // The specified group's short name.
        {{{"serverPref", "spec"}, {"group", "1801"}}, qvGroupSpecified, 1801, R"("only" data-group="1801")"},
    };
    for (const auto& step : steps) {
        // Names the posted form in a failure message, as the checks below are the same for every
        // step.
        SCOPED_TRACE(testing::PrintToString(step.form));
        EXPECT_THAT(Submit("set_proc", step.form).body, testing::HasSubstr(step.shown));
        EXPECT_EQ(Stored(&ISScheduleSettings::get_ServerGroupChoice), step.choice);
        EXPECT_EQ(Stored(&ISScheduleSettings::get_ServerGroup), step.group);
    }
}

TEST_F(ServerGroupTest, OnlyServerGroupsAreStored)
{
    // Gives the schedule a state that no refused post below would produce, so that a value written
    // before the check shows up.
    Submit("set_proc", {{"serverPref", "only"}, {"group", "1801"}});
    // A document, a calendar, a user, an ID of nothing and no ID.
    for (const char* group : {"1400", "1600", "1200", "7777", "abc", ""}) {
        // "pref" differs from the stored choice, so it also proves that the choice isn't saved
        // when only the group is bad.
        for (const char* choice : {"pref", "only"}) {
            SCOPED_TRACE(std::string(choice) + " " + group);
            const PageAnswer answer = Submit("set_proc", {{"serverPref", choice}, {"group", group}});
            EXPECT_EQ(answer.Page(), "invalid-value");
            EXPECT_TRUE(answer.Contains("&quot;group&quot;"));
            EXPECT_EQ(Stored(&ISScheduleSettings::get_ServerGroupChoice), qvGroupSpecified);
            EXPECT_EQ(Stored(&ISScheduleSettings::get_ServerGroup), 1801);
        }
    }

    // The form still offers the stored group once it is deleted, so that the rest of it can be saved.
    Delete(1801);
    // 1801 is accepted here although it no longer exists, because it is the group already stored.
    // The choice moves from "only" to "pref", which shows that the post was really saved.
    EXPECT_EQ(Submit("set_proc", {{"serverPref", "pref"}, {"group", "1801"}}).Page(), "server-group");
    EXPECT_EQ(Stored(&ISScheduleSettings::get_ServerGroupChoice), qvGroupPreferred);
}

TEST_F(ServerGroupTest, GroupsAreListedByNameAndADeletedChoiceComesLast)
{
    // Cuts the options out of the page, from behind the placeholder that ends in "server group" up
    // to the end of the list.
    const auto options = [&] { return Between(Show("get_proc").body, "server group</option>", "</select>"); };
    Submit("set_proc", {{"serverPref", "only"}, {"group", "1801"}});
    EXPECT_EQ(options(), R"(<option value="1801" >Daytime</option><option value="1800" >Night &lt;batch&gt;</option>)");

    // Daytime came first by name; once deleted it has no name to sort by and moves behind the
    // group that remains.
    Delete(1801);
    EXPECT_EQ(options(), R"(<option value="1800" >Night &lt;batch&gt;</option>)"
                         R"(<option value="1801" >A server group that no longer exists</option>)");
}

TEST_F(ServerGroupTest, TheFormIsEditableByRightOrInsideTheQuickSchedule)
{
    PageClient viewer(m_platform, VIEWER);
    // reschedmod counts only together with qsched. Alone it neither enables the form for a user
    // who may just view, nor is it passed on.
    const PageAnswer outside = viewer.Get(PageClient::Command(PUBLICATION, "get_proc", "reschedmod=true"));
    EXPECT_TRUE(outside.Contains("DISABLED"));
    EXPECT_FALSE(outside.Contains("reschedmod"));

    const PageAnswer inside = viewer.Get(PageClient::Command(PUBLICATION, "get_proc", "qsched=true&reschedmod=true"));
    EXPECT_FALSE(inside.Contains("DISABLED"));
    EXPECT_TRUE(inside.Contains("cmd=set_proc&amp;id=1900&amp;reschedmod=true\""));
}

TEST_F(ServerGroupTest, AStoredChoiceThatCannotBeReadIsNeverShownAsAnother)
{
    // An assertion, because without a stored choice the loop below couldn't tell a wrong choice
    // from none.
    ASSERT_THAT(Submit("set_proc", {{"serverPref", "only"}, {"group", "1800"}}).body,
                testing::HasSubstr(R"("only" data-group="1800")"));
    for (const char* method : {"get_ServerGroupChoice", "get_ServerGroup"}) {
        // Lives for one pass of the loop, so each getter fails on its own.
        const FailNthCall failure(1, method);
        const PageAnswer answer = Show("get_proc");
        // Makes sure that the error page comes from the injected failure and that the page does
        // call this getter.
        ASSERT_TRUE(failure.Fired()) << method;
        EXPECT_EQ(answer.Page(), "error") << method;
        EXPECT_FALSE(answer.Contains("data-group")) << method;
    }
}

TEST_F(ServerGroupTest, AFailedQueryGivesTheErrorPage)
{
    // The console's query comes first, then the two for the kinds, then the one for the groups.
    for (const auto& [query, result] : {std::pair{2, E_FAIL}, {3, E_FAIL}, {4, S_OK}}) {
        const FailNthCall failure(query, "Query");
        const PageAnswer answer = Show("get_proc");
        EXPECT_EQ(answer.Page(), "error") << query;
        EXPECT_EQ(answer.result, result) << query;
    }
}

} // namespace
