#include "SchedulingTest.h"
#include "support/PageCall.h"

namespace {

/// An instance of another publication.
constexpr LONG FOREIGN_INSTANCE = 2010;

class InstanceCommands : public SchedulingTest {
protected:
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
    const struct {
        LONG id;
        bool own;
    } targets[] = {{FOREIGN_INSTANCE, false}, {DOCUMENT, false}, {INSTANCE, true}};
    const std::pair<const char*, LONG> commands[] = {{"pause", qvScheduleFlagPaused}, {"resume", 0}};
    const std::string history = Show("inst").RedirectTarget();
    for (const auto& target : targets) {
        const std::string id = std::to_string(target.id);
        SCOPED_TRACE(id);
        for (const auto& [command, flags] : commands) {
            SetFlags(target.id, qvScheduleFlagPaused - flags);
            EXPECT_EQ(Submit(command, {{"checkedItems", id + "*"}}).RedirectTarget(), history) << command;
            EXPECT_EQ(Flags(target.id), target.own ? flags : qvScheduleFlagPaused - flags) << command;
        }
        EXPECT_EQ(Show("tmpinstprop", "iid=" + id).Page(), target.own ? "instance" : "object-error");
        EXPECT_EQ(Show("instpropframe", "iid=" + id).Page(), target.own ? "object-frameset" : "object-error");
        EXPECT_EQ(Show("sendtofrm", "checkedItems=" + id + "*").Page(),
                  target.own ? "object-frameset" : "invalid-value");
    }
}

TEST_F(InstanceCommands, SendingPassesOnOnlyTheInstancesOfThePagesObject)
{
    const auto sent = [&](std::string_view checked) {
        return Captures(Show("sendtofrm", "checkedItems=" + std::string(checked)).body, R"re(checkedItems=([^&"]*))re");
    };
    EXPECT_THAT(sent("2001*2010*x*1400*2000*"), testing::ElementsAre("2001%2A2000"));
    EXPECT_THAT(sent("2000"), testing::ElementsAre("2000"));
}

} // namespace
