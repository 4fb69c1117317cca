#include "ObjectAdminPage/Recurrence.h"

#include "SchedulingTest.h"
#include "support/PageCall.h"

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

using Settings = ISScheduleSettings;

std::wstring AsText(DATE date)
{
    return sicVariantDateToSString(CComVariant::Date(date));
}

class RecurrenceTest : public SchedulingTest {
protected:
    PageAnswer Save(const Fields& changes) { return Submit("set_recurr", RecurrenceFields(changes)); }

    /// The stored type, followed by the values that it uses.
    std::vector<LONG> Timing() const
    {
        const QvScheduleType type = Stored(&Settings::get_Type);
        std::vector<LONG> timing = {type};
        if (type == qvScheduleTypeOnce)
            timing.push_back(Stored(&Settings::get_RightNow) ? 1 : 0);
        if (type == qvScheduleTypeHourly)
            timing.insert(timing.end(), {Stored(&Settings::get_IntervalHours), Stored(&Settings::get_IntervalMinutes)});
        if (type == qvScheduleTypeDaily)
            timing.push_back(Stored(&Settings::get_IntervalDays));
        if (type == qvScheduleTypeMonthly)
            timing.push_back(Stored(&Settings::get_IntervalMonths));
        if (type == qvScheduleTypeNthDay)
            timing.push_back(Stored(&Settings::get_IntervalNthDay));
        if (type == qvScheduleTypeCalendarTemplate)
            timing.push_back(Stored(&Settings::get_CalendarTemplate));
        for (const auto& rule : GetItems(Stored(&Settings::get_CalendarRules)).OrThrow()) {
            timing.push_back(Get(rule, &ISCalendarRule::get_DayOfWeek).OrThrow());
            timing.push_back(Get(rule, &ISCalendarRule::get_WeekNumber).OrThrow());
        }
        return timing;
    }
};

/// The type letter and the interval code that a page shows.
std::string VariantOf(const PageAnswer& page)
{
    return Between(page.body, "data-type=\"", "\"") + Between(page.body, "name=\"interval\" value=\"", "\"");
}

TEST_F(RecurrenceTest, EveryVariantIsStoredAndShownAgainWithAndWithoutEvents)
{
    const struct {
        std::string letter;
        int code;
        Fields fields;
        std::vector<LONG> stored;
        std::vector<std::string> shown;
    } variants[] = {
        {"o", 1, {}, {0, 1}, {}},
        {"o", 3, {}, {0, 0}, {}},
        {"d", 1, {}, {2, 1}, {}},
        {"d", 3, {{"X", "4"}, {"N", "45"}}, {1, 4, 45}, {R"(name="X" value="4")", R"(name="N" value="45")"}},
        {"d", 5, {{"X", "7"}}, {2, 7}, {R"(name="X" value="7")"}},
        {"w",
         1,
         {{"day0", "on"}, {"day3", ""}, {"day6", "on"}},
         {8, 2, 0, 1, 0},
         {R"("day0" data-keep CHECKED)", R"("day1" data-keep  )", R"("day6" data-keep CHECKED)"}},
        {"m", 1, {{"day", "28"}}, {5, 28}, {R"(data-day-of-month="28")", R"(name="day")"}},
        {"m", 3, {{"day2", "6"}, {"day3", "6"}}, {8, 1, 6}, {R"(data-week="6" data-weekday="6")", R"(name="day3")"}},
        {"m", 5, {{"month_n", "3"}}, {4, 3}, {R"(name="month_n" value="3")"}},
        {"m", 7, {}, {6}, {}},
        {"m", 9, {}, {7}, {}},
        {"c", 1, {{"calendar_selected", "1600"}}, {9, 1600}, {R"(value="1600" selected>Month &lt;ends&gt;)"}},
    };
    for (const auto& variant : variants) {
        for (const bool withEvents : {true, false}) {
            const std::string code = std::to_string(variant.code + (withEvents ? 1 : 0));
            SCOPED_TRACE(variant.letter + code);
            const Fields choice = {
                {"type", variant.letter}, {"interval", code}, {"waitfor_selected", withEvents ? "1700*" : ""}};
            ASSERT_EQ(Save(With(variant.fields, choice)).Page(), "recurrence");
            EXPECT_EQ(Timing(), variant.stored);

            const PageAnswer page = Show("recurr");
            const bool atOnce = variant.stored == std::vector<LONG>{0, 1};
            EXPECT_EQ(VariantOf(page), atOnce && !withEvents ? "n" : variant.letter + code);
            for (const std::string& piece : variant.shown)
                EXPECT_THAT(page.body, HasSubstr(piece));
            EXPECT_EQ(page.Contains("waitfor_selected"), withEvents);
            EXPECT_TRUE(page.Contains(R"(name="retryCount" value="2")") && page.Contains(R"(Interval" value="90")"));
            EXPECT_EQ(page.Contains(R"(value="3/5/2031")") && page.Contains(R"(value="11/9/2032")"), !atOnce);
            if (atOnce)
                continue;
            EXPECT_EQ(AsText(Stored(&Settings::get_BeginDate)), L"2031-03-05 14:30:00");
            EXPECT_EQ(AsText(Stored(&Settings::get_EndDate)),
                      variant.letter == "c" ? L"2032-11-09 23:59:00" : L"2032-11-09 08:15:00");
        }
    }
}

TEST_F(RecurrenceTest, AStoredValueThatCannotBeReadIsNeverShownToBePostedBack)
{
    for (const char* method :
         {"get_Type", "get_RightNow", "get_IntervalHours", "get_RetriesAllowed", "get_RetryInterval"}) {
        const FailNthCall failure(1, method);
        const PageAnswer answer = Show("recurr");
        ASSERT_TRUE(failure.Fired()) << method;
        EXPECT_EQ(answer.Page(), "error") << method;
    }
}

TEST_F(RecurrenceTest, UntickingAWeekdayRemovesIt)
{
    Save({{"type", "w"}, {"day1", "on"}, {"day4", "on"}});
    Save({{"type", "w"}, {"day4", "on"}});
    EXPECT_THAT(Timing(), ElementsAre(8, 6, 0));
}

TEST_F(RecurrenceTest, OddValuesThatTheScheduleCanHoldAreStoredAsPosted)
{
    const std::pair<Fields, std::vector<LONG>> cases[] = {
        // Weekly with no day marked has no rule; a code that weekly lacks is still weekly.
        {{{"type", "w"}, {"interval", "1"}}, {8}},
        {{{"type", "w"}, {"interval", "99"}, {"day2", "on"}}, {8, 4, 0}},
        // A monthly code of no variant, or a once code of no variant, is a one-off at the posted start.
        {{{"type", "m"}, {"interval", "11"}}, {0, 0}},
        {{{"type", "o"}, {"interval", "5"}}, {0, 0}},
        {{{"type", "x"}}, {0, 0}},
        // Intervals of nothing, or backwards.
        {{{"type", "d"}, {"interval", "5"}, {"X", "0"}}, {2, 0}},
        {{{"type", "d"}, {"interval", "5"}, {"X", "-3"}}, {2, -3}},
        {{{"type", "d"}, {"interval", "3"}, {"X", "0"}, {"N", "0"}}, {1, 0, 0}},
        {{{"type", "D"}, {"interval", "3"}, {"X", "5"}, {"N", "half"}}, {1, 5, 0}},
        {{{"type", "m"}, {"interval", "5"}, {"month_n", "0"}}, {4, 0}},
        {{{"type", "m"}, {"interval", "1"}, {"day", "32"}}, {5, 32}},
        // Week 0 is every week, and week 7 none; a weekday index of none is any day.
        {{{"type", "m"}, {"interval", "3"}, {"day2", "0"}, {"day3", "1"}}, {8, 3, 0}},
        {{{"type", "m"}, {"interval", "3"}, {"day2", "7"}, {"day3", "1"}}, {8, 3, 7}},
        {{{"type", "m"}, {"interval", "3"}, {"day2", "2"}, {"day3", "9"}}, {8, 0, 2}},
        // A calendar is any ID, and a text that is none chooses none.
        {{{"type", "c"}, {"calendar_selected", "1700"}}, {9, 1700}},
        {{{"type", "c"}, {"calendar_selected", "1600 "}}, {9, 0}},
    };
    for (const auto& [fields, stored] : cases) {
        SCOPED_TRACE(testing::PrintToString(fields));
        EXPECT_EQ(Save(fields).Page(), "recurrence");
        EXPECT_EQ(Timing(), stored);
        EXPECT_EQ(AsText(Stored(&Settings::get_BeginDate)), L"2031-03-05 14:30:00");
    }
}

TEST_F(RecurrenceTest, RetriesAndDatesAreStoredAsPostedEvenWhenTheyMakeLittleSense)
{
    ASSERT_EQ(Save({{"retryCount", "-1"}, {"retryInterval", "-90"}, {"StartYear", "999"}, {"EndYear", "2030"}}).Page(),
              "recurrence");
    EXPECT_EQ(Stored(&Settings::get_RetriesAllowed), -1);
    EXPECT_EQ(Stored(&Settings::get_RetryInterval), -90);
    const DATE start = DateAndTime{{999, 3, 5}, 14, 30}.In(STimeZone::TZ_Local).value().ToDATE(STimeZone::TZ_Local);
    EXPECT_EQ(Stored(&Settings::get_BeginDate), start);
    EXPECT_EQ(AsText(Stored(&Settings::get_EndDate)), L"2030-11-09 08:15:00");
}

TEST_F(RecurrenceTest, ADailyCodeOfNoVariantIsAFailureThatStoresNothing)
{
    Save({{"type", "m"}, {"interval", "9"}, {"retryCount", "7"}});
    for (const char* code : {"7", "9", "0", ""}) {
        const PageAnswer answer = Save({{"interval", code}});
        EXPECT_EQ(answer.Page(), "generic-error") << code;
        EXPECT_THAT(answer.errorLog, Contains(HasSubstr("interval"))) << code;
        EXPECT_THAT(Timing(), ElementsAre(7));
        EXPECT_EQ(Stored(&Settings::get_RetriesAllowed), 7);
    }
}

TEST_F(RecurrenceTest, NowNeedsNoIntervalOrDatesAndEndsInTenYears)
{
    const PageAnswer answer = Submit("set_recurr", {{"type", "N"}, {"retryCount", "x"}, {"retryInterval", "0"}});
    EXPECT_THAT(answer.RedirectTarget(), testing::EndsWith("id=1900&cmd=tabf&tab=recurr"));
    EXPECT_THAT(Timing(), ElementsAre(0, 1));
    EXPECT_EQ(Stored(&Settings::get_EndDate), EndOfImmediateRun(SDate::Today()));

    EXPECT_EQ(AsText(EndOfImmediateRun({2031, 12, 31})), L"2041-12-31 00:00:00");
    EXPECT_EQ(AsText(EndOfImmediateRun({2028, 2, 29})), L"2038-02-28 00:00:00");
}

TEST_F(RecurrenceTest, AValueThatWouldBeStoredAsAnotherIsRefusedAndChangesNothing)
{
    Save({{"type", "m"}, {"interval", "9"}, {"retryCount", "7"}});
    // Times that the clocks never show, numbers past what their place holds, and a numeral past any number.
    const std::pair<Fields, std::string> cases[] = {
        {{{"StartMonth", "2"}, {"StartDay", "29"}}, "start date and time do not exist"},
        {{{"StartHour", "24"}}, "StartHour"},
        {{{"EndMonth", "13"}}, "EndMonth"},
        {{{"EndYear", "soon"}}, "EndYear"},
        {{{"StartYear", "99"}}, "StartYear"},
        {{{"StartMinute", "99999999999"}}, "StartMinute"},
        {{{"interval", "5"}, {"X", "65537"}}, "X"},
        {{{"interval", "3"}, {"X", "1"}, {"N", "-32769"}}, "N"},
        {{{"type", "m"}, {"interval", "5"}, {"month_n", "32768"}}, "month_n"},
        {{{"type", "m"}, {"interval", "3"}, {"day2", "1"}, {"day3", "-99999999999"}}, "day3"},
        {{{"retryCount", "2147483648"}}, "retryCount"},
    };
    for (const auto& [fields, named] : cases) {
        SCOPED_TRACE(testing::PrintToString(fields));
        const PageAnswer answer = Submit("set_recurr", RecurrenceFields(fields), "qsched=true");
        EXPECT_EQ(answer.Page(), "invalid-value");
        EXPECT_THAT(answer.body, HasSubstr(named));
        const PageAnswer kept = Show("recurr", "qsched=true");
        EXPECT_EQ(VariantOf(kept), "m9");
        EXPECT_TRUE(kept.Contains(R"(name="retryCount" value="7")"));
        EXPECT_THAT(Timing(), ElementsAre(7));
    }
    for (const auto& [fields, page] : {std::pair<Fields, std::string>{{{"type", "c"}}, "generic-error"},
                                       {{{"interval", "3"}, {"X", "1"}}, "missing-post-value"}}) {
        EXPECT_EQ(Save(fields).Page(), page);
        EXPECT_THAT(Timing(), ElementsAre(7));
    }
}

TEST_F(RecurrenceTest, AMissingFieldIsNamed)
{
    for (const auto& field : RecurrenceFields()) {
        if (field.first == "updatesamepage")
            continue;
        Fields form = RecurrenceFields();
        form.erase(field.first);
        const PageAnswer answer = Submit("set_recurr", form);
        EXPECT_EQ(answer.Page(), "missing-post-value");
        EXPECT_THAT(answer.body, HasSubstr(">" + field.first + "<"));
    }
}

TEST_F(RecurrenceTest, EventsAreReplacedByThoseOfThePostedLists)
{
    Save({{"waitfor_selected", "12*34*"}});
    EXPECT_THAT(GetItems(Stored(&Settings::get_Dependencies)).OrThrow(), ElementsAre(12, 34));
    Save({{"waitfor_selected", "1701*x*1700**5"}});
    EXPECT_THAT(GetItems(Stored(&Settings::get_Dependencies)).OrThrow(), ElementsAre(1701, 1700));

    // The lists offer only events, and the triggers only schedule events; whatever else is stored shows as chosen,
    // saying what it is, so that it can be removed.
    const PageAnswer page = Save({{"waitfor_selected", "1700*1400*7777*"}, {"trigger_selected", "1701*1700*1200*"}});
    EXPECT_THAT(GetItems(Stored(&Settings::get_Dependencies)).OrThrow(), ElementsAre(1700, 1400, 7777));
    EXPECT_THAT(GetItems(Stored(&Settings::get_Dependants)).OrThrow(), ElementsAre(1701, 1700, 1200));
    const auto list = [&](std::string_view label) {
        return Captures(Between(page.body, label, "</select>"), "<option value=\"[0-9]+\" >([^<]*)<");
    };
    EXPECT_THAT(list("Available events"), ElementsAre("Ledger closed (on failure)"));
    EXPECT_THAT(list("Events to wait for"),
                ElementsAre("Warehouse &lt;loaded&gt;", "Weekly sales (ID 1400), not an event",
                            "ID 7777, deleted or hidden from you"));
    EXPECT_THAT(list("Available schedule events"), IsEmpty());
    EXPECT_THAT(list("Events to trigger"), ElementsAre("Ledger closed (on failure)", "Viewer (ID 1200), not an event",
                                                       "Warehouse &lt;loaded&gt; (ID 1700), not a schedule event"));

    Save({});
    EXPECT_THAT(GetItems(Stored(&Settings::get_Dependencies)).OrThrow(), IsEmpty());
    EXPECT_THAT(GetItems(Stored(&Settings::get_Dependants)).OrThrow(), IsEmpty());
}

TEST_F(RecurrenceTest, TheURLReplacesOnlyWhatItGivesWhole)
{
    Save({});
    const std::string start = "StartYear=2040&StartMonth=6&StartDay=7&StartHour=9";
    const std::pair<std::string, std::string> cases[] = {
        {"type=w&interval=2&retryCount=5&retryInterval=x", R"("retryCount" value="5")"},
        {"type=w&interval=2&retryCount=5&retryInterval=x", R"("retryInterval" value="90")"},
        {"type=w&interval=2&retryInterval=1", R"(data-type="d")"},
        {"type=D&interval=1&retryCount=0&retryInterval=0", "At the start time"},
        {"type=%22%3E&interval=%3Cb&retryCount=0&retryInterval=0", R"(data-type="&quot;&gt;")"},
        {start + "&StartMinute=5", R"(data-hour="9" data-minute="5")"},
        {start + "&StartMinute=5", R"(value="6/7/2040")"},
        {start, R"(value="3/5/2031")"},
        {start + "&StartMinute=60", R"(value="3/5/2031")"},
    };
    for (const auto& [parameters, shown] : cases)
        EXPECT_THAT(Show("recurr", parameters).body, HasSubstr(shown)) << parameters;
}

TEST_F(RecurrenceTest, DatesAndTimesTakeTheFormOfTheLocale)
{
    Save({});
    const struct {
        const char* language;
        std::string date;
        std::string hint;
        std::string firstControl;
        bool amPm;
    } locales[] = {
        {"en-US", "3/5/2031", "mm/dd/yyyy", "input", true},
        {"de-DE,en;q=0.5", "5.3.2031", "dd.mm.yyyy", "input", false},
        {"ko-KR", "2031.3.5", "yyyy.mm.dd", "select", true},
    };
    for (const auto& locale : locales) {
        m_client.acceptLanguage = locale.language;
        const PageAnswer page = Show("recurr");
        EXPECT_EQ(Between(page.body, "id=\"Start-date\" value=\"", "\""), locale.date);
        EXPECT_EQ(Between(page.body, "data-date-hint=\"", "\""), locale.hint);
        EXPECT_EQ(Between(page.body, "class=\"clock\">\n<", " "), locale.firstControl);
        EXPECT_EQ(page.Contains("Start-half"), locale.amPm);
    }
}

TEST_F(RecurrenceTest, TheCalendarSectionFollowsTheCalendarsThatExist)
{
    const PageAnswer stored = Save({{"type", "c"}, {"calendar_selected", "1600"}});
    EXPECT_TRUE(stored.Contains("Last &amp; Friday"));
    EXPECT_LT(stored.body.find("Holidays"), stored.body.find("Month &lt;ends"));

    const PageAnswer other = Show("recurr", "calendar_selected=1601&DisplayDate=2031_11");
    EXPECT_TRUE(other.Contains(R"(value="1601" selected)") && other.Contains("2031 - 2032"));
    EXPECT_FALSE(other.Contains("#7fff00"));

    // A calendar that is gone stays chosen, without a preview or dates, and can be saved as it is.
    Delete(1600);
    const PageAnswer lost = Show("recurr");
    EXPECT_EQ(Between(lost.body, " selected>", "<"), "ID 1600, deleted or hidden from you");
    EXPECT_FALSE(lost.Contains("class=\"month\""));
    EXPECT_TRUE(lost.Contains(R"(type="hidden" class="date")"));
    m_platform.Import(R"({"calendars": [{"id": 1602, "name": "Spare"}]})");
    Save({{"type", "c"}, {"calendar_selected", "1200"}});
    EXPECT_EQ(Between(Show("recurr").body, " selected>", "<"), "Viewer (ID 1200), not a calendar");

    Delete(1601);
    Delete(1602);
    const PageAnswer none = Show("recurr", "type=c&interval=2&retryCount=0&retryInterval=0");
    EXPECT_TRUE(none.Contains("no-calendars"));
    EXPECT_TRUE(none.Contains(R"(name="calendar_selected" value="1200")"));
    for (const char* absent : {"Start-date", "id=\"variant\"", "waitfor_selected", "data-action=\"save\""})
        EXPECT_FALSE(none.Contains(absent)) << absent;
}

TEST_F(RecurrenceTest, TheControlsFollowTheUsersRights)
{
    const std::string daily = "type=d&interval=1&retryCount=0&retryInterval=0";
    const std::string now = "type=n&interval=&retryCount=0&retryInterval=0";
    const struct {
        LONG user;
        std::string parameters;
        bool disabled, readOnly, save, schedule, reset;
    } cases[] = {
        {SEC_ID_ADMINISTRATOR, daily, false, false, true, true, true},
        {VIEWER, daily, true, true, false, false, false},
        {SCHEDULER, daily, false, false, false, true, true},
        {SCHEDULER, now, false, true, false, true, false},
        {VIEWER, daily + "&qsched=true", false, false, false, false, false},
        {SCHEDULER, daily + "&qsched=true&reschedmod=true", false, false, true, true, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.user) + " " + row.parameters);
        const PageAnswer page =
            PageClient(m_platform, row.user).Get(PageClient::Command(1900, "recurr", row.parameters));
        EXPECT_EQ(page.Contains("DISABLED"), row.disabled);
        EXPECT_EQ(page.Contains("READONLY"), row.readOnly);
        EXPECT_EQ(page.Contains(R"(primary " data-action="save")"), row.save);
        EXPECT_EQ(page.Contains(R"(primary " data-action="schedule")"), row.schedule);
        EXPECT_EQ(page.Contains(R"(class="" data-action="reset")"), row.reset);
        EXPECT_TRUE(page.Contains("Sales &lt;by&gt; region"));
    }
}

TEST_F(RecurrenceTest, AListThatCannotBeReadGivesAnErrorPageRatherThanAFormWithoutIt)
{
    Save({{"type", "w"}, {"day0", "on"}, {"waitfor_selected", "1700"}});
    const std::pair<const char*, const char*> cases[] = {
        {"get_Dependants", "error"}, {"get_CalendarRules", "generic-error"}, {"get_EventType", "error"}};
    for (const auto& [method, page] : cases) {
        const FailNthCall failure(1, method);
        const PageAnswer answer = Show("recurr");
        EXPECT_EQ(answer.Page(), page) << method;
        EXPECT_THAT(answer.errorLog, Contains(HasSubstr("CObjectAdminPage::DisplayRecurrence")));
    }
}

TEST(DateAndTime, DoesNotExistWhereTheClocksSkipIt)
{
    const STimeZone oslo(L"Europe/Oslo");
    EXPECT_FALSE((DateAndTime{{2031, 3, 30}, 2, 30}.In(oslo)));
    EXPECT_TRUE((DateAndTime{{2031, 3, 30}, 3, 0}.In(oslo)));
    EXPECT_TRUE((DateAndTime{{2031, 10, 26}, 2, 30}.In(oslo)));
}

TEST(FormFromSchedule, ShowsSchedulesThatTheFormNeverWrites)
{
    const RecurrenceForm weekly = FormFromSchedule({.type = qvScheduleTypeWeekly, .rules = {{1}, {9}, {4, 2}}}, true);
    EXPECT_EQ(weekly.letter + weekly.code, L"w2");
    EXPECT_THAT(weekly.weekdays, ElementsAre(false, false, true, false, false, false, true));

    const RecurrenceForm mixed = FormFromSchedule({.type = qvScheduleTypeCalendar, .rules = {{2}, {6, 3}}}, false);
    EXPECT_EQ(mixed.letter + mixed.code, L"m3");
    EXPECT_EQ(mixed.week, 3);
    EXPECT_EQ(mixed.weekdayIndex, 4);

    const RecurrenceForm unknown = FormFromSchedule({.type = QvScheduleType{12}}, true);
    EXPECT_EQ(unknown.letter + unknown.code, L"o1");
    EXPECT_EQ(FormFromSchedule({.type = qvScheduleTypeCalendar}, false).letter, L"");
}

} // namespace
