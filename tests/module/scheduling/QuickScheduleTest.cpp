#include "PublicationAdminPage/PublicationAdminPage.h"

#include "SchedulingTest.h"
#include "support/PageCall.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using QuickScheduleTest = SchedulingTest;

TEST_F(QuickScheduleTest, TheFramesHandTheirParametersOn)
{
    const struct {
        LONG id;
        const char* command;
        const char* parameters;
        std::vector<std::string> urls;
    } cases[] = {
        {PUBLICATION,
         "quickschedframe",
         "",
         {"path2&id=1900&qsched=true&bcreturn=prop&bc=61211", "quickschedtabframe&id=1900&qsched=true"}},
        {INSTANCE,
         "quickschedframe",
         "",
         {"path2&id=2000&qsched=true&bcreturn=prop&bc=61805", "quickschedtabframe&id=2000&qsched=true"}},
        {INSTANCE,
         "quickschedframe",
         "reschedmod=1",
         {"path2&id=2000&qsched=true&reschedmod=true&bcreturn=prop&bc=61806",
          "quickschedtabframe&id=2000&qsched=true&reschedmod=true"}},
        {PUBLICATION,
         "quickschedframe",
         "objpkgid=7%26x&item=%22a",
         {"path2&id=1900&qsched=true&objpkgid=7%26x&item=%22a&bcreturn=prop&bc=61232",
          "quickschedtabframe&id=1900&qsched=true&objpkgid=7%26x&item=%22a"}},
        {PUBLICATION,
         "quickschedtabframe",
         "",
         {"quickschedmenu&id=1900&qsched=true&item=recurr", "recurr&id=1900&qsched=true"}},
        {PUBLICATION,
         "quickschedtabframe",
         "objpkgid=7",
         {"quickschedmenu&id=1900&qsched=true&objpkgid=7&item=get_proc", "get_proc&id=1900&qsched=true&objpkgid=7"}},
        {PUBLICATION,
         "quickschedtabframe",
         "item=a%26qschedrun",
         {"quickschedmenu&id=1900&qsched=true&item=a%26qschedrun", "a%26qschedrun&id=1900&qsched=true"}},
        {INSTANCE,
         "quickschedmenu",
         "objpkgid=7&reschedmod=true",
         {"recurr&id=2000&qsched=true&reschedmod=true&objpkgid=7",
          "get_proc&id=2000&qsched=true&reschedmod=true&objpkgid=7"}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(Captures(Show(row.command, row.parameters, row.id).body, "cmd=([^\"]*)"), row.urls);
}

TEST_F(QuickScheduleTest, TheMenuMarksTheCurrentStep)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "Recurrence"}, {"item=GET_PROC", "Server group"}, {"objpkgid=7", "Server group"}, {"item=objects", ""}};
    for (const auto& [parameters, step] : cases)
        EXPECT_EQ(Between(Show("quickschedmenu", parameters).body, "SELECTED>", "<"), step) << parameters;
}

TEST_F(QuickScheduleTest, TheInnerFramesNeedANumberAsID)
{
    CPublicationAdminPage page(m_platform.Open(PUBLICATION));
    const std::pair<const char*, const char*> cases[] = {
        {"cmd=quickschedframe&id=abc", "quick-schedule"},
        {"cmd=quickschedtabframe&id=abc", "generic-error"},
        {"cmd=quickschedmenu&id=abc", "generic-error"},
        {"cmd=quickschedframe", "missing-parameter"},
        {"cmd=recurr", "missing-parameter"},
        {"cmd=run", "missing-parameter"},
    };
    for (const auto& [query, shown] : cases) {
        const PageCall call(m_client, std::string("infoobject.dkp?") + query);
        EXPECT_OK(page.HandleRequest(call.request, call.log));
        EXPECT_EQ(call.Answer().Page(), shown) << query;
        if (std::string_view(shown) == "generic-error") {
            EXPECT_THAT(call.Answer().errorLog, ElementsAre(HasSubstr("\"id\""))) << "the page sends the user there";
        }
    }
}

TEST_F(QuickScheduleTest, TheButtonsFollowTheModeAndTheRights)
{
    constexpr LONG admin = SEC_ID_ADMINISTRATOR;
    const struct {
        LONG user;
        LONG id;
        const char* parameters;
        const wchar_t* packageId;
        bool isPackage;
        /// A piece of each of the four buttons; empty for one that is not there.
        std::array<std::string, 4> pieces;
    } cases[] = {
        {admin, PUBLICATION, "", L"", false, {"", "primary \"", "class=\"\"", ""}},
        {SCHEDULER, PUBLICATION, "", L"", false, {"", "primary d\"", "class=\"d\"", ""}},
        {SCHEDULER, PUBLICATION, "qsched", L"", false, {"\">Schedule<", "", "", "action=-10005&amp;id=1900\""}},
        {VIEWER, PUBLICATION, "qsched", L"", false, {"disabled", "", "", "Cancel"}},
        {admin, PACKAGE, "qsched", L"7", true, {"Schedule package", "", "", "id=1410\""}},
        {admin, INSTANCE, "qsched&reschedmod", L"", false, {"", "Save", "", "id=1900\""}},
        {admin, PUBLICATION, "qsched&reschedmod", L"", false, {"", "", "", "id=1900\""}},
        {admin,
         PACKAGE_MEMBER,
         "qsched",
         L"1410",
         false,
         {"", "id=1410&amp;qsched=true&amp;item=objects&amp;qschedupdatecomps=true", "",
          "objects&amp;qschedpurgecomp=true"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.user << ' ' << row.id << ' ' << row.parameters);
        const CPublicationAdminPage page(m_platform.Open(row.id, row.user));
        const PageCall call(m_client, PageClient::Command(row.id, "get_proc", row.parameters));
        const ScheduleButtons buttons =
            page.BuildScheduleButtons(call.page, page.ReadSchedulingMode(call.page), row.packageId, row.isPackage);

        const Markup shown[] = {buttons.schedule, buttons.update, buttons.reset, buttons.cancel};
        for (std::size_t index = 0; index < row.pieces.size(); ++index) {
            EXPECT_EQ(shown[index].IsEmpty(), row.pieces[index].empty()) << index;
            EXPECT_THAT(ToUtf8(shown[index].Text()), HasSubstr(row.pieces[index]));
        }
    }
}

TEST_F(QuickScheduleTest, OnlyAPackagesMemberReturnsToThePackage)
{
    EXPECT_TRUE(Show("get_proc", "qsched=true&objpkgid=1410", PACKAGE_MEMBER).Contains("qschedupdatecomps"));
    EXPECT_FALSE(Show("get_proc", "qsched=true&objpkgid=1410").Contains("qschedupdatecomps"));
}

} // namespace
