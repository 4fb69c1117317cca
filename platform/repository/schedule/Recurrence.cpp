/*
 * Finds the next run of a schedule by stepping from its begin time. Hourly, daily and weekly
 * schedules reach it by arithmetic alone; the other repeating types go day by day and ask RunsOn,
 * which turns to the DayRules for types it has no case for. Dates are converted to local clock
 * times for this and back again at the end.
 */
#include "repository/schedule/Recurrence.h"

#include "com/Boundary.h"
#include "com/Date.h"

#include <algorithm>
#include <tuple>

namespace repository {
namespace {

using namespace std::chrono;

constexpr LONG DAYS_PER_WEEK = 7;

ClockTime ToTime(DATE date)
{
    const std::optional<ClockTime> time = DateToClockTime(date);
    if (!time)
        throw ComError(E_INVALIDARG, L"A date of the schedule lies outside the calendar.");
    return *time;
}

template <class Field>
LONG Number(Field field)
{
    return static_cast<LONG>(static_cast<unsigned>(field));
}

LONG DaysInMonth(year_month_day date)
{
    return Number((date.year() / date.month() / last).day());
}

// A first value of 0 means no limit, whatever the final value is. Otherwise both ends are
// included.
bool Within(LONG value, LONG first, LONG final)
{
    return first == 0 || (first <= value && value <= final);
}

/// The time between two runs; zero for the types that choose their days from the calendar.
seconds Period(const Recurrence& schedule)
{
    switch (schedule.type) {
    case qvScheduleTypeHourly: {
        const seconds period = hours(schedule.hours) + minutes(schedule.minutes);
        // A period of zero would be taken for a calendar type, so an hourly schedule without a
        // length runs every hour.
        return period > 0s ? period : 1h;
    }
    case qvScheduleTypeDaily:
        return days(std::max(schedule.days, 1));
    case qvScheduleTypeWeekly:
        return weeks(1);
    default:
        return 0s;
    }
}

bool RunsOn(const Recurrence& schedule, year_month_day date, year_month_day firstDate)
{
    const LONG day = Number(date.day());
    switch (schedule.type) {
    case qvScheduleTypeMonthly: {
        const months passed = date.year() / date.month() - firstDate.year() / firstDate.month();
        // A begin on the 31st falls back to the last day of shorter months: 31 January, 28
        // February, 31 March.
        return passed.count() % std::max(schedule.months, 1) == 0 &&
               day == std::min(Number(firstDate.day()), DaysInMonth(date));
    }
    case qvScheduleTypeNthDay:
        // Months without that day are skipped, as with 31 in April.
        return day == schedule.nthDay;
    case qvScheduleType1stMonday:
        return day <= DAYS_PER_WEEK && weekday(local_days(date)) == Monday;
    case qvScheduleTypeLastDay:
        return day == DaysInMonth(date);
    default:
        return std::ranges::any_of(schedule.rules, [&](const DayRule& rule) { return rule.Selects(date); });
    }
}

} // namespace

bool DayRule::Selects(year_month_day date) const noexcept
{
    const LONG year = static_cast<int>(date.year());
    const LONG month = Number(date.month());
    const LONG day = Number(date.day());

    // Tuples compare year first, then month, then day, so 5 January 2024 lies between 20 December
    // 2023 and 10 January 2024.
    const auto numbers = std::tie(year, month, day);
    const bool inRange =
        startYear != 0 && startMonth != 0 && startDay != 0
            ? std::tie(startYear, startMonth, startDay) <= numbers && numbers <= std::tie(endYear, endMonth, endDay)
            : Within(year, startYear, endYear) && Within(month, startMonth, endMonth) && Within(day, startDay, endDay);
    // The last week is the final seven days, 24 to 30 in a month of 30. Other weeks count from the
    // 1st, so day 8 is in week 2.
    const bool inWeek = weekNumber == qvLastWeekOfMonth
                            ? day > DaysInMonth(date) - DAYS_PER_WEEK
                            : weekNumber == 0 || weekNumber == (day - 1) / DAYS_PER_WEEK + 1;
    // Sunday is 1 and Saturday is 7, as 0 stands for any day.
    return inRange && inWeek && (dayOfWeek == 0 || dayOfWeek == Number(weekday(local_days(date)).c_encoding()) + 1);
}

std::optional<DATE> Recurrence::NextRun(DATE now) const
{
    // The end is not consulted for a single run.
    if (type == qvScheduleTypeOnce)
        return rightNow ? now : std::max(begin, now);

    const ClockTime first = ToTime(begin);
    const ClockTime latest = ToTime(end);
    const seconds period = Period(*this);
    const seconds step = period > 0s ? period : 24h;
    // Rounded up so that the run is not before now; zero if the schedule has not begun.
    const seconds passed = std::max(ceil<seconds>(ToTime(now) - first), 0s);

    const auto dayOf = [](ClockTime time) { return year_month_day(floor<std::chrono::days>(time)); };
    // Rounds up to whole steps: 5400 seconds passed with a step of 3600 gives 7200, and exactly
    // 3600 stays 3600. The end also stops the search when no day is ever selected.
    for (ClockTime run = first + (passed + step - 1s) / step * step; run <= latest; run += step) {
        if (period > 0s || RunsOn(*this, dayOf(run), dayOf(first)))
            return ClockTimeToDate(run);
    }
    return std::nullopt;
}

DATE YearsLater(DATE date, int years)
{
    const ClockTime time = ToTime(date);
    const local_days day = floor<days>(time);
    const year_month_day later = year_month_day(day) + std::chrono::years(years);
    // 29 February 2024 plus one year is not a valid date, so the last day of that month is taken,
    // 28 February 2025.
    return ClockTimeToDate((later.ok() ? local_days(later) : local_days(later.year() / later.month() / last)) +
                           (time - day));
}

} // namespace repository
