#include "ObjectAdminPage/RecurrenceSections.h"

#include "ObjectAdminPage/CalendarPrinter.h"
#include "ObjectAdminPage/Recurrence.h"
#include "adminhelper/CompleteCollection.h"

#include <algorithm>

namespace {

SWCharString Arrange(const DateFormat& format, std::wstring_view day, std::wstring_view month)
{
    const std::wstring_view delimiter = format.delimiter;
    const SWCharString dayAndMonth =
        format.dayBeforeMonth ? Concat({day, delimiter, month}) : Concat({month, delimiter, day});
    return format.monthBeforeYear ? Concat({dayAndMonth, delimiter, L"yyyy"})
                                  : Concat({L"yyyy", delimiter, dayAndMonth});
}

/// Nothing unless the URL has all five parameters whose names begin with `prefix`, and they give a time that exists.
std::optional<SDateTime> TimeFromURL(const PageContext& page, std::wstring_view prefix)
{
    bool complete = true;
    const auto field = [&](std::wstring_view name) {
        const std::optional<SWCharString> text = page.Parameter(Concat({prefix, name}));
        complete = complete && text;
        return text ? SWCharStringConv::FromString(*text).value_or(0) : 0;
    };
    const DateAndTime time{SDate{field(L"Year"), field(L"Month"), field(L"Day")}, field(L"Hour"), field(L"Minute")};
    return complete ? time.In(STimeZone::TZ_Local) : std::nullopt;
}

DateAndTime ShownTime(const PageContext& page, std::wstring_view prefix, Result<DATE> stored)
{
    const STimeZone& zone = STimeZone::TZ_Local;
    const std::optional<SDateTime> asked = TimeFromURL(page, prefix);
    const SDateTime time = asked ? *asked : sicDATEToSDateTime(Described(stored), zone);
    return {time.GetDate(zone), time.GetHour(zone), time.GetMinute(zone)};
}

HtmlTemplate<"value tag"> TimeSelector(LCID locale)
{
    const AmPmPlace place = SLocale::PreferAmPmBeforeTime(locale);
    if (place == AmPmPlace::BeforeTime)
        return HTML_TIME_AFTER_AM_PM;
    return place == AmPmPlace::Nowhere ? HTML_TIME_OF_24_HOURS : HTML_TIME_BEFORE_AM_PM;
}

Message<> OutcomeOf(ISEventObject* event)
{
    const QvDependencyType outcome =
        Described(Then(Get(event, &ISEventObject::get_ScheduleEvent), &ISEventTrigger::get_DependencyType));
    if (outcome == qvDependOnSuccess)
        return MSG_ON_SUCCESS;
    return outcome == qvDependOnFailure ? MSG_ON_FAILURE : MSG_ON_COMPLETION;
}

/// The options of a pair of lists.
struct EventOptions {
    Markup available;
    Markup chosen;

    void Add(LONG id, std::wstring_view label, const std::vector<LONG>& chosenIds)
    {
        const bool isChosen = std::find(chosenIds.begin(), chosenIds.end(), id) != chosenIds.end();
        (isChosen ? chosen : available) += FillTemplate(HTML_OPTION_ROW, id, Html(label), Markup());
    }
};

} // namespace

DateFormat DateFormat::Of(LCID locale)
{
    return {SLocale::GetDateDelimiterForFormat(locale), SLocale::PreferDayBeforeMonth(locale),
            SLocale::PreferMonthBeforeYear(locale)};
}

SWCharString DateFormat::Pattern() const
{
    return Arrange(*this, L"d", L"M");
}

SWCharString DateFormat::Hint() const
{
    return Arrange(*this, L"dd", L"mm");
}

Markup BuildDateSection(const PageContext& page, ISScheduleSettings* schedule, const DateSectionStyle& style)
{
    const DateAndTime start = ShownTime(page, L"Start", Get(schedule, &ISScheduleSettings::get_BeginDate));
    DateAndTime end = ShownTime(page, L"End", Get(schedule, &ISScheduleSettings::get_EndDate));
    if (style.wholeEndDay)
        end = {end.date, 23, 59};

    const SWCharString pattern = DateFormat::Of(style.locale).Pattern();
    const auto selector = [&](const Word& prefix) {
        return FillTemplate(TimeSelector(style.locale), prefix, style.access.Disabled());
    };
    const auto dates = [&](auto html) {
        return FillTemplate(html, Url(page.Directory()), start.hour, start.minute, Html(start.date.Format(pattern)),
                            end.hour, end.minute, Html(end.date.Format(pattern)), style.access.ReadOnly(),
                            selector(L"Start"), selector(L"End"), style.hidden ? Word(L"hidden") : Word(L"text"));
    };
    return style.wholeEndDay ? dates(HTML_CALENDAR_DATES) : dates(HTML_SCHEDULE_DATES);
}

CalendarSection::CalendarSection(const PageContext& page, ISObjectRepository* repository, ISScheduleSettings* schedule,
                                 LONG chosenId)
    : m_chosenId(chosenId)
{
    const auto rows =
        GetSystemObjects(page, repository, PROGID_CALENDAR_W, L"PX_ID, PX_NAME, PX_DESCRIPTION, PX_TEMPLATE_DAYS");
    if (!rows.empty() && m_chosenId < 0)
        m_chosenId = page.Require(Get(schedule, &ISScheduleSettings::get_CalendarTemplate));

    for (const auto& row : rows) {
        const LONG id = Described(Get(row, &ISInfoObject::get_ID));
        m_options += FillTemplate(id == m_chosenId ? HTML_CHOSEN_CALENDAR_OPTION : HTML_CALENDAR_OPTION, id,
                                  Html(Described(Get(row, &ISInfoObject::get_Title))));
        if (id != m_chosenId)
            continue;
        m_calendar = InterfaceOf<ISCalendar>(row);
        if (m_calendar)
            m_description = Described(Get(row, &ISInfoObject::get_Description));
        else
            SAssertFailed("false", L"Failed to retrieve ISCalendar interface from calendar infoobject");
    }
}

Markup CalendarSection::Build(ISLogonSession* session, SDate firstMonth, FormAccess access, const Markup& dates) const
{
    return FillTemplate(HTML_CALENDAR_SECTION, m_options, HasChoice() ? Word(L"list") : Word(L"clsHidden"),
                        Html(m_description), PrintCalendarMonth(session, m_calendar, firstMonth).value_or(Markup()),
                        access.Disabled(), dates);
}

Markup BuildEventSection(const PageContext& page, ISObjectRepository* repository, const ScheduleEvents& chosen,
                         FormAccess access)
{
    // The form posts the lists whole, so an event that was left out of them would be dropped by the next save.
    EventOptions awaited;
    EventOptions triggered;
    for (const auto& row :
         GetSystemObjects(page, repository, PROGID_EVENT_W, L"PX_ID, PX_NAME, PX_TYPE, PX_FEATURES")) {
        const auto event = page.Require(GetInterface<ISEventObject>(row));
        const LONG id = page.Require(Get(row, &ISInfoObject::get_ID));
        SWCharString label = Described(Get(event, &ISEventObject::get_EventName));
        if (page.Require(Get(event, &ISEventObject::get_EventType)) == qvEventSchedule) {
            label += Concat({L" (", LoadMessage(OutcomeOf(event)), L")"});
            triggered.Add(id, label, chosen.triggered);
        }
        awaited.Add(id, label, chosen.awaited);
    }
    return FillTemplate(HTML_EVENT_SECTION, awaited.available, awaited.chosen, triggered.available, triggered.chosen,
                        access.Disabled(), Mark(!access.usable, L"d"), Url(page.Directory()));
}
