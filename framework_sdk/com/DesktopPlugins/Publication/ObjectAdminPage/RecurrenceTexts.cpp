#include "ObjectAdminPage/ObjectAdminPage.h"

#include "BasicPage/ConsoleUrls.h"
#include "ObjectAdminPage/Sentences.h"
#include "vklib/DateTime.h"

namespace {

constexpr LONG HOURS_PER_DAY = 24;

Markup BuildRuleRow(std::wstring_view text)
{
    return Markup(L"<tr><td class='list'>") + Html(text) + L"</td></tr>";
}

Markup BuildRuleList(HtmlTemplate<"text"> list, const Markup& rows)
{
    return rows.IsEmpty() ? Markup() : FillTemplate(list, rows);
}

/// For the types that neither have rules nor name a calendar.
SWCharString IntervalText(ISScheduleSettings* schedule, QvScheduleType type)
{
    using Schedule = ISScheduleSettings;
    const auto interval = [&](auto getter) -> LONG { return Described(Get(schedule, getter)); };
    switch (type) {
    case qvScheduleTypeOnce:
        return LoadMessage(MSG_RUNS_ONCE);
    case qvScheduleTypeHourly: {
        const LONG hours = interval(&Schedule::get_IntervalHours);
        return SentenceWithCounts(MSG_RUNS_AT_INTERVALS, {hours / HOURS_PER_DAY, hours % HOURS_PER_DAY,
                                                          interval(&Schedule::get_IntervalMinutes)});
    }
    case qvScheduleTypeDaily: {
        const LONG days = interval(&Schedule::get_IntervalDays);
        return days == 1 ? LoadMessage(MSG_RUNS_DAILY) : SentenceWithCounts(MSG_RUNS_AT_INTERVALS, {days, 0, 0});
    }
    case qvScheduleTypeWeekly:
        return LoadMessage(MSG_RUNS_WEEKLY);
    case qvScheduleTypeMonthly:
        return SentenceWithCounts(MSG_RUNS_EVERY_N_MONTHS, {interval(&Schedule::get_IntervalMonths)});
    case qvScheduleTypeNthDay:
        return LoadMessage(MSG_RUNS_ON_NTH_DAY, interval(&Schedule::get_IntervalNthDay));
    case qvScheduleType1stMonday:
        return LoadMessage(MSG_RUNS_ON_FIRST_MONDAY);
    case qvScheduleTypeLastDay:
        return LoadMessage(MSG_RUNS_ON_LAST_DAY);
    default:
        return {};
    }
}

Markup BuildCalendarName(const PageContext& page, ISObjectRepository* repository, LONG id, bool withLink)
{
    const auto calendar = CObjectAdminPage::FindSystemObject(page, repository, id);
    if (!calendar)
        return Html(MSG_CALENDAR_MISSING);
    const Html title(Described(Get(calendar, &ISInfoObject::get_Title)));
    if (!withLink)
        return FillTemplate(HTML_CALENDAR_NAME, title);
    const UrlQuery query = UrlQuery().With(L"id", id).WithText(L"sysobj");
    return FillTemplate(HTML_CALENDAR_LINK, Url(BuildInfoObjectActionURL(ACTION_COMMAND, query)), title);
}

} // namespace

Markup CObjectAdminPage::GetRecurrPropCalendar(const PageContext& caller, ISScheduleSettings* schedule) const
{
    const PageContext page = caller.For("CObjectAdminPage::GetRecurrPropCalendar");
    Markup weekdays;
    Markup weeks;
    Markup dated;
    for (const auto& stored :
         page.Require(GetItems(page.Require(Get(schedule, &ISScheduleSettings::get_CalendarRules))))) {
        const CalendarRuleFields rule = Described(ReadCalendarRule(stored));
        Markup& rows = rule.start.month != 0 ? dated : (rule.week == 0 && rule.start.day == 0 ? weekdays : weeks);

        // The two short forms can name neither a part of a date nor the last week.
        if (rule.start != CalendarRuleFields::Day() || rule.week == qvLastWeekOfMonth)
            rows += BuildRuleRow(GetCalendarRecurrenceText(rule));
        else if (rule.week != 0)
            rows += BuildRuleRow(LoadMessage(MSG_RULE_IN_WEEK, GetDayOfWeekText(rule.dayOfWeek), rule.week));
        else
            rows += BuildRuleRow(GetDayOfWeekText(rule.dayOfWeek));
    }
    return BuildRuleList(HTML_WEEKDAY_RULES, weekdays) + BuildRuleList(HTML_CALENDAR_RULES, weeks) +
           BuildRuleList(HTML_CALENDAR_RULES, dated);
}

Markup CObjectAdminPage::GetRecurrInfoFromInst(const PageContext& caller, ISObjectRepository* repository,
                                               ISInfoObject* instance) const
{
    const bool withLinks = !caller.IsEmbedded();
    const PageContext page = caller.For("CObjectAdminPage::GetRecurrInfoFromInst");
    const auto schedule = page.Require(Get(instance, &ISInfoObject::get_SchedulingInfo));

    const QvScheduleType type = Described(Get(schedule, &ISScheduleSettings::get_Type));
    Markup recurrence;
    if (type == qvScheduleTypeCalendar) {
        recurrence = GetRecurrPropCalendar(page, schedule);
    } else if (type == qvScheduleTypeCalendarTemplate) {
        const LONG calendar = Described(Get(schedule, &ISScheduleSettings::get_CalendarTemplate));
        recurrence = BuildCalendarName(page, repository, calendar, withLinks);
    } else {
        recurrence = Html(IntervalText(schedule, type));
    }

    const Html nextRun(sicVariantDateToSString(Described(GetProperty(instance, WP_PX_NEXTRUNTIME_W))));
    const Markup servers = HandleInstanceGetServerGroupInfo(page, repository, instance);
    return FillTemplate(HTML_INSTANCE_RECURRENCE, recurrence, nextRun, servers,
                        HandleInstanceGetEventInfo(page, repository, instance, withLinks));
}
