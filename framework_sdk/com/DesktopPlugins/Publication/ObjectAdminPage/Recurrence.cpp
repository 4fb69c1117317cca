/*
 * Translates between a schedule's stored timing and the letter and code by which the form names a
 * variant. TYPES serves both directions: FormFromSchedule goes through Choose, which searches the
 * variant lists for a recurrence, while FindRecurrenceType and then FindVariant lead from letter
 * and code back to one. CodeOf derives the codes from positions in those lists, so both directions
 * agree on them. The other functions convert weekday numbers and check or compute dates.
 */
#include "ObjectAdminPage/Recurrence.h"

#include "vklib/Trace.h"

#include <algorithm>

namespace {

// The position of a variant in its list fixes its codes, so inserting or reordering entries
// renumbers those that follow.
constexpr Recurrence ONCE_VARIANTS[] = {Recurrence::Now, Recurrence::Once};
constexpr Recurrence DAILY_VARIANTS[] = {Recurrence::Daily, Recurrence::Hourly, Recurrence::EveryNDays};
constexpr Recurrence WEEKLY_VARIANTS[] = {Recurrence::Weekly};
// By position, NthDay has the codes 1 and 2, NthWeekday 3 and 4, EveryNMonths 5 and 6, FirstMonday
// 7 and 8, LastDay 9 and 10.
constexpr Recurrence MONTHLY_VARIANTS[] = {Recurrence::NthDay, Recurrence::NthWeekday, Recurrence::EveryNMonths,
                                           Recurrence::FirstMonday, Recurrence::LastDay};
constexpr Recurrence CALENDAR_VARIANTS[] = {Recurrence::ByCalendar};

/// The only place where the form's letters and codes are decoded. A submit stores a monthly code that names no variant
/// as a one-off schedule, and refuses such a daily one.
constexpr RecurrenceType TYPES[] = {
    {L"n", std::nullopt, {}, Recurrence::Now, Recurrence::Now},
    {L"o", HTML_ONCE_TYPE, ONCE_VARIANTS, Recurrence::Once, Recurrence::Once},
    {L"d", HTML_DAILY_TYPE, DAILY_VARIANTS, Recurrence::Daily, std::nullopt},
    {L"w", HTML_WEEKLY_TYPE, WEEKLY_VARIANTS, Recurrence::Weekly, Recurrence::Weekly},
    {L"m", HTML_MONTHLY_TYPE, MONTHLY_VARIANTS, Recurrence::LastDay, Recurrence::Once},
    {L"c", HTML_CALENDAR_TYPE, CALENDAR_VARIANTS, Recurrence::ByCalendar, Recurrence::ByCalendar},
};

/// The code of the variant at `index`: odd, or with the event lists the even one after it.
SWCharString CodeOf(std::size_t index, bool withEvents)
{
    return SWCharStringConv::ToString(static_cast<LONG>(2 * index + (withEvents ? 2 : 1)));
}

// Sets letter and code together, so that they always belong to the same type. A variant stands in
// one list only, which makes the first match the right one.
void Choose(RecurrenceForm& form, Recurrence recurrence, bool withEvents)
{
    for (const RecurrenceType& type : TYPES) {
        if (const auto found = std::ranges::find(type.variants, recurrence); found != type.variants.end()) {
            form.letter = type.letter;
            form.code = CodeOf(static_cast<std::size_t>(found - type.variants.begin()), withEvents);
            return;
        }
    }
}

void MarkWeekday(RecurrenceForm& form, const WeekdayRule& rule)
{
    // A rule counts Monday as 2 and the array as 0, hence the conversion. A code that names no
    // weekday marks nothing.
    if (const std::optional<LONG> index = WeekdayIndex(rule.dayOfWeek); SVERIFY(index.has_value()))
        form.weekdays.at(static_cast<std::size_t>(*index)) = true;
}

/// Of a schedule with rules of both kinds the form shows the last one's.
void ShowRule(RecurrenceForm& form, const WeekdayRule& rule, bool hasEvents)
{
    if (rule.week < 1) {
        Choose(form, Recurrence::Weekly, hasEvents);
        MarkWeekday(form, rule);
        return;
    }
    // A later rule overwrites the week and the weekday set here, whereas MarkWeekday adds its day
    // to those already marked.
    Choose(form, Recurrence::NthWeekday, hasEvents);
    form.week = rule.week;
    if (const std::optional<LONG> index = WeekdayIndex(rule.dayOfWeek); SVERIFY(index.has_value()))
        form.weekdayIndex = *index;
}

} // namespace

const RecurrenceType* FindRecurrenceType(std::wstring_view letter)
{
    // The result points into the constant table, so it stays valid and the caller does not own it.
    const RecurrenceType* found = std::ranges::find(TYPES, letter, &RecurrenceType::letter);
    return found == std::end(TYPES) ? nullptr : found;
}

std::optional<RecurrenceChoice> FindVariant(const RecurrenceType& type, std::wstring_view code)
{
    // For the daily type, "4" matches at index 1 with events, 2 * 1 + 2, and gives Hourly. Codes
    // are compared as text, so "04" matches nothing.
    for (std::size_t index = 0; index < type.variants.size(); ++index) {
        for (const bool withEvents : {false, true}) {
            if (code == CodeOf(index, withEvents))
                return RecurrenceChoice{type.variants[index], withEvents};
        }
    }
    return std::nullopt;
}

LONG DayOfWeekCode(LONG weekdayIndex)
{
    // Monday, index 0, gives 1 % 7 + 1 = 2, and Sunday, index 6, wraps around to 7 % 7 + 1 = 1.
    return weekdayIndex >= 0 && weekdayIndex < DAYS_PER_WEEK ? (weekdayIndex + 1) % DAYS_PER_WEEK + 1 : 0;
}

std::optional<LONG> WeekdayIndex(LONG dayOfWeekCode)
{
    // Inverts DayOfWeekCode by trying every index, so the two cannot disagree. The code 0 finds
    // nothing, because valid indexes give 1 to 7.
    for (LONG index = 0; index < DAYS_PER_WEEK; ++index) {
        if (DayOfWeekCode(index) == dayOfWeekCode)
            return index;
    }
    return std::nullopt;
}

RecurrenceForm FormFromSchedule(const ScheduleTiming& timing, bool hasEvents)
{
    RecurrenceForm form;
    const auto choose = [&](Recurrence recurrence) { Choose(form, recurrence, hasEvents); };
    switch (timing.type) {
    case qvScheduleTypeOnce:
        // The type "n" has no codes and could not show the event lists, so an immediate run with
        // events becomes "o" with code "2".
        if (timing.rightNow && !hasEvents)
            form.letter = L"n";
        else
            choose(timing.rightNow ? Recurrence::Now : Recurrence::Once);
        break;
    case qvScheduleTypeHourly:
        choose(Recurrence::Hourly);
        form.hours = timing.hours;
        form.minutes = timing.minutes;
        break;
    case qvScheduleTypeDaily:
        // A stored 0 or 1 counts as Daily, and the day field then starts at 1 rather than 0.
        choose(timing.days > 1 ? Recurrence::EveryNDays : Recurrence::Daily);
        form.days = std::max<LONG>(timing.days, 1);
        break;
    case qvScheduleTypeWeekly:
        choose(Recurrence::Weekly);
        for (const WeekdayRule& rule : timing.rules)
            MarkWeekday(form, rule);
        break;
    case qvScheduleTypeMonthly:
        choose(Recurrence::EveryNMonths);
        form.months = timing.months;
        break;
    case qvScheduleTypeNthDay:
        choose(Recurrence::NthDay);
        form.dayOfMonth = timing.nthDay;
        break;
    case qvScheduleType1stMonday:
        choose(Recurrence::FirstMonday);
        break;
    case qvScheduleTypeLastDay:
        choose(Recurrence::LastDay);
        break;
    case qvScheduleTypeCalendar:
        for (const WeekdayRule& rule : timing.rules)
            ShowRule(form, rule, hasEvents);
        break;
    case qvScheduleTypeCalendarTemplate:
        choose(Recurrence::ByCalendar);
        break;
    default:
        // Any other type shows as "o" with code "1", whether or not there are events.
        Choose(form, Recurrence::Now, false);
    }
    return form;
}

std::optional<SDateTime> DateAndTime::In(const STimeZone& zone) const
{
    const std::optional<SDateTime> moment = SDateTime::FromParts(date, hour, minute, 0, zone);
    // Reads the moment back to catch a shifted one. When clocks jump from 02:00 to 03:00, no
    // moment reads 02:30, so whatever stands in for it differs here and is dropped.
    if (moment && (moment->GetDate(zone) != date || moment->GetHour(zone) != hour || moment->GetMinute(zone) != minute))
        return std::nullopt;
    return moment;
}

DATE EndOfImmediateRun(SDate today)
{
    // Takes the first of the month, which every month has, to learn the length of the target
    // month. From 29 February 2024 this is 1 February 2034 with 28 days, so the run ends on 28
    // February 2034.
    const SDate month(today.GetYear() + 10, today.GetMonth(), 1);
    const SDate day(month.GetYear(), month.GetMonth(), std::min(today.GetDay(), month.GetDaysInMonth()));
    return SDateTime::FromParts(day, 0, 0, 0, STimeZone::TZ_Local).value().ToDATE(STimeZone::TZ_Local);
}
