/*
 * Sends the history page's commands for chosen instances and checks that they reach only instances
 * of the publication whose page it is. Each round first sets the stored flags, then submits a
 * command with a list of checked IDs, and reads the flags back. Pages that show or pass on
 * instances are held to the same rule.
 */
#include "SchedulingTest.h"
#include "support/PageCall.h"

namespace {

/// An instance of another publication.
constexpr LONG FOREIGN_INSTANCE = 2010;

class InstanceCommands : public SchedulingTest {
protected:
    // Added on top of the fixture's objects, under publication 1902, so that the instance exists
    // but belongs to another page.
    InstanceCommands() { m_platform.Import(R"({"instances": [{"id": 2010, "name": "Elsewhere", "parent": 1902}]})"); }

    LONG Flags(LONG id) const { return Stored(&ISScheduleSettings::get_Flags, id); }

    /// Changes an object's schedule behind the pages' back.
    void SetFlags(LONG id, LONG flags) const
    {
        const auto object = m_platform.Open(id);
        ThrowIfFailed(Get(object, &ISInfoObject::get_SchedulingInfo).OrThrow()->put_Flags(flags));
        ThrowIfFailed(object->Save());
    }
};

TEST_F(InstanceCommands, ActOnlyOnTheInstancesOfTheirPagesObject)
{
    // Another publication's instance, a document, an ID of nothing, and one of these beside an own instance.
    const struct {
        std::string checked;
        bool own;
    } targets[] = {{"2010*", false}, {"1400*", false}, {"7777*", false}, {"2001*2010*", false}, {"2000*", true}};
    // Each command with the flags it should leave behind.
    const std::pair<const char*, LONG> commands[] = {{"pause", qvScheduleFlagPaused}, {"resume", 0}};
    const std::string history = Show("inst").RedirectTarget();
    for (const auto& target : targets) {
        SCOPED_TRACE(target.checked);
        for (const auto& [command, flags] : commands) {
            // Starts from the opposite of what the command sets: 0 before pause, paused before
            // resume. A command that wrongly takes effect is therefore always visible.
            for (const LONG id : {INSTANCE, OTHER_INSTANCE, FOREIGN_INSTANCE})
                SetFlags(id, qvScheduleFlagPaused - flags);
            const PageAnswer answer = Submit(command, {{"checkedItems", target.checked}});
            if (target.own)
                EXPECT_EQ(answer.RedirectTarget(), history) << command;
            else
                EXPECT_EQ(std::pair(answer.Page(), answer.status), std::pair(std::string("object-error"), 404));
            for (const LONG id : {INSTANCE, OTHER_INSTANCE, FOREIGN_INSTANCE}) {
                // One foreign ID spoils the whole request: with "2001*2010*" the publication's own
                // instance 2001 must stay unchanged as well.
                const bool changed = target.own && id == INSTANCE;
                EXPECT_EQ(Flags(id), changed ? flags : qvScheduleFlagPaused - flags) << command << " " << id;
            }
        }
        EXPECT_EQ(Show("sendtofrm", "checkedItems=" + target.checked).Page(),
                  target.own ? "object-frameset" : "object-error");
    }
    for (const LONG id : {FOREIGN_INSTANCE, DOCUMENT, LONG{7777}, INSTANCE}) {
        const bool own = id == INSTANCE;
        const std::string iid = "iid=" + std::to_string(id);
        EXPECT_EQ(Show("tmpinstprop", iid).Page(), own ? "instance" : "object-error") << id;
        EXPECT_EQ(Show("instpropframe", iid).Page(), own ? "object-frameset" : "object-error") << id;
    }
}

TEST_F(InstanceCommands, SendingPassesOnTheCheckedInstancesInTheirOrder)
{
    const auto sent = [&](std::string_view checked) {
        return Captures(Show("sendtofrm", "checkedItems=" + std::string(checked)).body, R"re(checkedItems=([^&"]*))re");
    };
    // The x is no ID and is dropped, the others keep the order in which they were checked, and the
    // separator arrives URL-encoded as %2A. If nothing usable is left, the page answers
    // invalid-value.
    EXPECT_THAT(sent("2001*x*2000*"), testing::ElementsAre("2001%2A2000"));
    EXPECT_THAT(sent("2000"), testing::ElementsAre("2000"));
    EXPECT_EQ(Show("sendtofrm", "checkedItems=x*").Page(), "invalid-value");
}

} // namespace
