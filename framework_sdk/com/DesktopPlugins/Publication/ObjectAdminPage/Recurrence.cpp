#include "ObjectAdminPage/Recurrence.h"

#include "vklib/Trace.h"

#include <algorithm>

namespace {

struct Variant {
    Recurrence recurrence;
    std::wstring_view letter;
    std::wstring_view code;
    std::wstring_view codeWithEvents;
};

constexpr Variant VARIANTS[] = {
    {Recurrence::Now, L"o", L"1", L"2"},          {Recurrence::Once, L"o", L"3", L"4"},
    {Recurrence::Daily, L"d", L"1", L"2"},        {Recurrence::Hourly, L"d", L"3", L"4"},
    {Recurrence::EveryNDays, L"d", L"5", L"6"},   {Recurrence::Weekly, L"w", L"1", L"2"},
    {Recurrence::NthDay, L"m", L"1", L"2"},       {Recurrence::NthWeekday, L"m", L"3", L"4"},
    {Recurrence::EveryNMonths, L"m", L"5", L"6"}, {Recurrence::FirstMonday, L"m", L"7", L"8"},
    {Recurrence::LastDay, L"m", L"9", L"10"},     {Recurrence::ByCalendar, L"c", L"1", L"2"},
};

void Choose(RecurrenceForm& form, Recurrence recurrence, bool withEvents)
{
    const Variant& variant = *std::find_if(std::begin(VARIANTS), std::end(VARIANTS),
                                           [&](const Variant& row) { return row.recurrence == recurrence; });
    form.letter = variant.letter;
    form.code = withEvents ? variant.codeWithEvents : variant.code;
}

void MarkWeekday(RecurrenceForm& form, const WeekdayRule& rule)
{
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
    Choose(form, Recurrence::NthWeekday, hasEvents);
    form.week = rule.week;
    if (const std::optional<LONG> index = WeekdayIndex(rule.dayOfWeek); SVERIFY(index.has_value()))
        form.weekdayIndex = *index;
}

} // namespace

std::optional<RecurrenceChoice> FindRecurrence(std::wstring_view letter, std::wstring_view code)
{
    for (const Variant& variant : VARIANTS) {
        if (variant.letter == letter && (code == variant.code || code == variant.codeWithEvents))
            return RecurrenceChoice{variant.recurrence, code == variant.codeWithEvents};
    }
    return std::nullopt;
}

LONG DayOfWeekCode(LONG weekdayIndex)
{
    return weekdayIndex >= 0 && weekdayIndex < DAYS_PER_WEEK ? (weekdayIndex + 1) % DAYS_PER_WEEK + 1 : 0;
}

std::optional<LONG> WeekdayIndex(LONG dayOfWeekCode)
{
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
        Choose(form, Recurrence::Now, false);
    }
    return form;
}

std::optional<SDateTime> DateAndTime::In(const STimeZone& zone) const
{
    const std::optional<SDateTime> moment = SDateTime::FromParts(date, hour, minute, 0, zone);
    if (moment && (moment->GetDate(zone) != date || moment->GetHour(zone) != hour || moment->GetMinute(zone) != minute))
        return std::nullopt;
    return moment;
}

DATE EndOfImmediateRun(SDate today)
{
    const SDate month(today.GetYear() + 10, today.GetMonth(), 1);
    const SDate day(month.GetYear(), month.GetMonth(), std::min(today.GetDay(), month.GetDaysInMonth()));
    return SDateTime::FromParts(day, 0, 0, 0, STimeZone::TZ_Local).value().ToDATE(STimeZone::TZ_Local);
}
