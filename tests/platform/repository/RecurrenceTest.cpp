/*
 * Checks the date arithmetic of schedules with fixed clock times, without a store or the current
 * time. A table pairs a schedule and a moment with the run expected next, and the loop gives each
 * row the same begin and end before it asks NextRun. A null expectation means that no run is left.
 */
#include "repository/schedule/Recurrence.h"

#include "com/Date.h"
#include "vklib/Strings.h"

#include <gtest/gtest.h>

namespace repository {
namespace {

DATE At(const std::string& time)
{
    return ClockTimeToDate(ParseClockTime(FromUtf8(time)).value());
}

TEST(Recurrence, FindsTheNextRunOfEveryType)
{
    // Weekdays count from Sunday as 1, so 6 is Friday: asked on Thursday 1 February 2024, this
    // rule gives the 2nd.
    const DayRule fridays{.dayOfWeek = 6};
    const DayRule lastFriday{.dayOfWeek = 6, .weekNumber = qvLastWeekOfMonth};
    // February 2024 has four Sundays, so the search must go on to 31 March.
    const DayRule fifthSunday{.dayOfWeek = 1, .weekNumber = 5};
    // With both years given, the rule is one unbroken span from 30 December to 2 January.
    const DayRule overNewYear{2024, 12, 30, 2025, 1, 2};
    // A zero year leaves the year open, and the days then bound each month by itself: after 3 June
    // comes 1 July, not 4 June.
    const DayRule earlyInSummerMonths{0, 6, 1, 0, 8, 3};
    // Without years, a span from November to February does not wrap round the new year and selects
    // no day.
    const DayRule invertedMonths{0, 11, 0, 0, 2, 0};

    // Every schedule begins on Wednesday 31 January 2024 at 06:30, and ends with 2025.
    const struct {
        // Intervals count from the begin: steps of 2 hours 15 minutes after 06:30 give 08:45 and
        // 11:00, so 08:46 yields 11:00.
        Recurrence schedule;
        const char* now;
        const char* next;
    } cases[] = {
        {{.type = qvScheduleTypeOnce}, "2024-01-01 00:00", "2024-01-31 06:30"},
        {{.type = qvScheduleTypeOnce}, "2024-02-10 12:00", "2024-02-10 12:00"},
        {{.type = qvScheduleTypeOnce, .rightNow = true}, "2024-01-01 09:00", "2024-01-01 09:00"},
        {{.type = qvScheduleTypeHourly, .minutes = 15, .hours = 2}, "2024-01-31 08:46", "2024-01-31 11:00"},
        {{.type = qvScheduleTypeHourly}, "2024-01-31 08:46", "2024-01-31 09:30"},
        {{.type = qvScheduleTypeDaily, .days = 3}, "2023-06-01 00:00", "2024-01-31 06:30"},
        {{.type = qvScheduleTypeDaily, .days = 3}, "2024-02-03 06:30", "2024-02-03 06:30"},
        {{.type = qvScheduleTypeDaily, .days = 3}, "2024-02-03 06:31", "2024-02-06 06:30"},
        {{.type = qvScheduleTypeDaily, .days = 1}, "2025-12-31 07:00", nullptr},
        {{.type = qvScheduleTypeWeekly}, "2024-02-01 00:00", "2024-02-07 06:30"},
        {{.type = qvScheduleTypeMonthly, .months = 1}, "2024-02-01 00:00", "2024-02-29 06:30"},
        {{.type = qvScheduleTypeMonthly, .months = 6}, "2024-02-01 00:00", "2024-07-31 06:30"},
        {{.type = qvScheduleTypeNthDay, .nthDay = 30}, "2024-01-01 00:00", "2024-03-30 06:30"},
        {{.type = qvScheduleType1stMonday}, "2024-02-05 07:00", "2024-03-04 06:30"},
        {{.type = qvScheduleTypeLastDay}, "2025-02-01 00:00", "2025-02-28 06:30"},
        {{.type = qvScheduleTypeCalendar, .rules = {lastFriday, fridays}}, "2024-02-01 00:00", "2024-02-02 06:30"},
        {{.type = qvScheduleTypeCalendar, .rules = {lastFriday}}, "2024-02-01 00:00", "2024-02-23 06:30"},
        {{.type = qvScheduleTypeCalendar, .rules = {fifthSunday}}, "2024-02-01 00:00", "2024-03-31 06:30"},
        {{.type = qvScheduleTypeCalendar}, "2024-02-01 00:00", nullptr},
        {{.type = qvScheduleTypeCalendarTemplate, .rules = {overNewYear}}, "2024-12-31 07:00", "2025-01-01 06:30"},
        {{.type = qvScheduleTypeCalendarTemplate, .rules = {overNewYear}}, "2025-01-02 07:00", nullptr},
        {{.type = qvScheduleTypeCalendarTemplate, .rules = {earlyInSummerMonths}},
         "2024-06-04 00:00",
         "2024-07-01 06:30"},
        {{.type = qvScheduleTypeCalendarTemplate, .rules = {earlyInSummerMonths}},
         "2024-08-04 00:00",
         "2025-06-01 06:30"},
        {{.type = qvScheduleTypeCalendarTemplate, .rules = {invertedMonths}}, "2024-02-01 00:00", nullptr},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << "row " << &test - cases);
        Recurrence schedule = test.schedule;
        schedule.begin = At("2024-01-31 06:30");
        schedule.end = At("2025-12-31 23:59");
        EXPECT_EQ(schedule.NextRun(At(test.now)), test.next ? std::optional(At(test.next)) : std::nullopt);
    }
}

TEST(Recurrence, YearsAfterALeapDayIsTheLastOfFebruary)
{
    // 2034 has no 29 February; the day falls back to the 28th and the time of day stays.
    EXPECT_EQ(YearsLater(At("2024-02-29 08:15"), 10), At("2034-02-28 08:15"));
}

} // namespace
} // namespace repository
