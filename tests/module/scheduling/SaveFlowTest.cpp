#include "SchedulingTest.h"

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

using Settings = ISScheduleSettings;
using SaveFlowTest = SchedulingTest;

constexpr char HISTORY[] = "infoobject.dkp?action=-10006&id=1900";
const Fields NIGHT_BATCH = {{"serverPref", "only"}, {"group", "1800"}};

TEST_F(SaveFlowTest, TheQuickScheduleStoresNothingUntilItsLastStepSchedulesBoth)
{
    const std::string next = "/admin/infoobject.dkp?action=-10005&cmd=get_proc&id=1900&qsched=true";
    Show("quickschedframe");
    EXPECT_EQ(Submit("set_recurr", RecurrenceFields({{"qschedulenextpage", next}}), "qsched=true").RedirectTarget(),
              next);
    EXPECT_EQ(Stored(&Settings::get_Type), qvScheduleTypeOnce);

    const Fields last = With(NIGHT_BATCH, {{"qschedulenextpage", "https://unused.example"}});
    EXPECT_EQ(Submit("set_proc", last, "qsched=true&qschedrun=true").RedirectTarget(), HISTORY);
    ASSERT_THAT(Instances(), SizeIs(3));
    EXPECT_EQ(Stored(&Settings::get_Type, Instances().back()), qvScheduleTypeDaily);
    EXPECT_EQ(Stored(&Settings::get_ServerGroup, Instances().back()), 1800);
}

TEST_F(SaveFlowTest, TheNextPageMustBeOneOfThisConsole)
{
    for (const char* url :
         {"javascript:alert(1)", "JavaScript:/x", " javascript:x", "java\tscript:x", "https://a.example/",
          "//a.example", "/\\a.example", "\\\\a.example", "/\t/a.example", "data:text/html,x"}) {
        EXPECT_EQ(Submit("set_proc", With(NIGHT_BATCH, {{"qschedulenextpage", url}})).Page(), "invalid-value") << url;
    }
    for (const char* url : {"infoobject.dkp?cmd=recurr&at=8:15", "/admin/a:b?\"><b>"})
        EXPECT_EQ(Submit("set_proc", With(NIGHT_BATCH, {{"qschedulenextpage", url}})).RedirectTarget(), url);
    EXPECT_EQ(Stored(&Settings::get_ServerGroupChoice), qvGroupFirstAvailable);
}

TEST_F(SaveFlowTest, RescheduleReplacesTheInstance)
{
    EXPECT_EQ(Submit("set_proc", NIGHT_BATCH, "reschedmod=true", INSTANCE).RedirectTarget(), HISTORY);
    ASSERT_THAT(Instances(), ElementsAre(OTHER_INSTANCE, testing::Gt(OTHER_INSTANCE)));
    EXPECT_EQ(Stored(&Settings::get_ServerGroup, Instances().back()), 1800);
    EXPECT_EQ(Stored(&Settings::get_ServerGroupChoice), qvGroupFirstAvailable);
}

TEST_F(SaveFlowTest, RescheduleNeverDeletesAPublication)
{
    EXPECT_EQ(Submit("set_proc", NIGHT_BATCH, "reschedmod=true").RedirectTarget(), HISTORY);
    EXPECT_TRUE(m_platform.Open(PUBLICATION));
    EXPECT_THAT(Instances(), SizeIs(3));
}

TEST_F(SaveFlowTest, AnInstanceThatTheUserMayNotDeleteStays)
{
    PageClient scheduler(m_platform, SCHEDULER);
    EXPECT_EQ(scheduler.Post(PageClient::Command(INSTANCE, "set_proc", "reschedmod=true"), NIGHT_BATCH).Page(),
              "save-rejected");
    EXPECT_TRUE(m_platform.Open(INSTANCE));
}

TEST_F(SaveFlowTest, SchedulingNeedsPrincipalsAndADocumentButSavingDoesNot)
{
    m_platform.Import(R"({"documents": [{"id": 1401, "name": "Out of sight"}],
        "publications": [{"id": 1910, "name": "Blind", "parent": 1300, "documents": [1401], "principals": [1200]}]})");
    const std::pair<LONG, std::string> cases[] = {
        {WITHOUT_PRINCIPALS, "without recipients"},
        {WITHOUT_DOCUMENT, "without a document. Choose one on its Properties tab.<"},
        {1910, "Properties tab.  The document that it names"},
    };
    PageClient scheduler(m_platform, SCHEDULER);
    for (const auto& [id, message] : cases) {
        EXPECT_THAT(scheduler.Post(PageClient::Command(id, "run"), {}).body, HasSubstr(message));
        EXPECT_THAT(scheduler.Post(PageClient::Command(id, "set_proc", "qschedrun=true"), NIGHT_BATCH).body,
                    HasSubstr(message));
        EXPECT_THAT(Instances(id), IsEmpty());
        EXPECT_EQ(Submit("set_proc", NIGHT_BATCH, "", id).Page(), "server-group");
    }
}

TEST_F(SaveFlowTest, AScheduledPublicationTakesOverItsDocumentsProcessingInformation)
{
    const auto processing = [](ISInfoObject* object) {
        return Then(Get(object, &ISInfoObject::get_ProcessingInfo), &ISProcessingSettings::get_Properties).OrThrow();
    };
    const auto document = m_platform.Open(DOCUMENT);
    ASSERT_OK(processing(document)->Add(CComBSTR(L"PX_PAPER"), CComVariant(L"A4"), qvPropFlagNone, nullptr));
    ASSERT_OK(document->Save());

    Submit("run", {});
    EXPECT_EQ(AsText(GetValue(processing(m_platform.Open(Instances().back())), L"PX_PAPER").Or({})), L"A4");
}

TEST_F(SaveFlowTest, AUserWhoMayOnlyViewChangesNothing)
{
    PageClient viewer(m_platform, VIEWER);
    const Fields form = With(RecurrenceFields({{"checkedItems", "2000"}}), NIGHT_BATCH);
    for (const LONG id : {PUBLICATION, INSTANCE}) {
        for (const char* command : {"set_recurr", "set_proc", "run", "pause"}) {
            // An instance has no instances to pause.
            const bool writes = id == PUBLICATION || std::string_view(command) != "pause";
            for (const char* mode : {"", "qsched=true", "qsched=true&qschedrun=true", "qsched=true&reschedmod=true"}) {
                EXPECT_EQ(viewer.Post(PageClient::Command(id, command, mode), form).Page(),
                          writes ? "save-rejected" : "object-error")
                    << id << ' ' << command << ' ' << mode;
            }
        }
        EXPECT_EQ(Stored(&Settings::get_RetriesAllowed, id), 0);
        EXPECT_EQ(Stored(&Settings::get_ServerGroupChoice, id), qvGroupFirstAvailable);
    }
    EXPECT_THAT(Instances(), ElementsAre(INSTANCE, OTHER_INSTANCE));
    EXPECT_EQ(Stored(&Settings::get_Status, INSTANCE), qvStatusPending);
}

TEST_F(SaveFlowTest, AUserWhoMayScheduleGetsAnInstanceAndLeavesThePublication)
{
    PageClient scheduler(m_platform, SCHEDULER);
    const auto url = PageClient::Command(PUBLICATION, "set_recurr", "qschedrun=true");
    EXPECT_EQ(scheduler.Post(url, RecurrenceFields()).RedirectTarget(), HISTORY);
    EXPECT_EQ(Stored(&Settings::get_Type, Instances().back()), qvScheduleTypeDaily);
    EXPECT_EQ(Stored(&Settings::get_Type), qvScheduleTypeOnce);
}

TEST_F(SaveFlowTest, AFailedWriteIsNeverReportedAsASave)
{
    const Fields form =
        With(RecurrenceFields({{"type", "w"}, {"day0", "on"}, {"waitfor_selected", "1700"}}), NIGHT_BATCH);
    const struct {
        const char* command;
        std::vector<const char*> methods;
    } cases[] = {
        {"set_recurr", {"put_Type", "put_RightNow", "put_RetriesAllowed", "put_BeginDate", "put_EndDate", "Commit"}},
        {"set_proc", {"put_ServerGroup", "put_ServerGroupChoice"}},
        {"run", {"Copy", "put_Type", "put_RightNow", "get_Dependencies", "Schedule"}},
    };
    for (const auto& [command, methods] : cases) {
        for (const char* method : methods) {
            const FailNthCall failure(1, method);
            EXPECT_THAT(Submit(command, form).Page(), EndsWith("error")) << command << ' ' << method;
        }
    }
    EXPECT_EQ(Stored(&Settings::get_RetriesAllowed), 0);
    EXPECT_EQ(Stored(&Settings::get_ServerGroup), 0);
    EXPECT_THAT(Instances(), SizeIs(2));
}

TEST_F(SaveFlowTest, RunNowWaitsForNothingAndLeavesThePublicationsRecurrence)
{
    Submit("set_recurr", RecurrenceFields({{"waitfor_selected", "1700*1701"}, {"trigger_selected", "1701"}}));
    EXPECT_THAT(Submit("run", {}).RedirectTarget(), EndsWith("&cmd=inst&id=1900"));

    ASSERT_THAT(Instances(), SizeIs(3));
    const LONG run = Instances().back();
    EXPECT_EQ(Stored(&Settings::get_Type, run), qvScheduleTypeOnce);
    EXPECT_EQ(Stored(&Settings::get_RightNow, run), VARIANT_TRUE);
    EXPECT_THAT(GetItems(Stored(&Settings::get_Dependencies, run)).OrThrow(), IsEmpty());
    EXPECT_THAT(GetItems(Stored(&Settings::get_Dependants, run)).OrThrow(), ElementsAre(1701));
    EXPECT_EQ(Stored(&Settings::get_Type), qvScheduleTypeDaily);
    EXPECT_THAT(GetItems(Stored(&Settings::get_Dependencies)).OrThrow(), ElementsAre(1700, 1701));
}

TEST_F(SaveFlowTest, PauseAndResumeActOnTheCheckedInstances)
{
    const auto statuses = [&] {
        return std::vector{Stored(&Settings::get_Status, INSTANCE), Stored(&Settings::get_Status, OTHER_INSTANCE)};
    };
    const std::string history = Show("inst").RedirectTarget();
    EXPECT_EQ(Submit("pause", {{"checkedItems", "2000*1) OR (1*2001*"}}).RedirectTarget(), history);
    EXPECT_THAT(statuses(), ElementsAre(qvStatusPaused, qvStatusPaused));
    EXPECT_EQ(Submit("resume", {{"checkedItems", "2001**2000"}}).RedirectTarget(), history);
    EXPECT_THAT(statuses(), ElementsAre(qvStatusPaused, qvStatusPending));
    EXPECT_EQ(Stored(&Settings::get_Type, INSTANCE), qvScheduleTypeDaily);
    EXPECT_EQ(Submit("pause", {}).Page(), "missing-post-value");

    {
        const FailNthCall failure(2, "put_Flags");
        EXPECT_EQ(Submit("resume", {{"checkedItems", "2000*2001"}}).Page(), "error");
    }
    EXPECT_THAT(statuses(), ElementsAre(qvStatusPaused, qvStatusPending));

    // The first query is the console's, for the page's object.
    const FailNthCall secondQuery(2, "Query");
    EXPECT_EQ(Submit("pause", {{"checkedItems", "none*"}}).RedirectTarget(), history);
    EXPECT_FALSE(secondQuery.Fired());
}

} // namespace
