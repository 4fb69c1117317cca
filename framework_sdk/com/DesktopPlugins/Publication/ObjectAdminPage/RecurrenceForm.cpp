/*
 * Serves the recurrence page of a schedule. DisplayRecurrence first reads the stored schedule into
 * a Shown, then lays the URL's choices over it, and from the result builds the sections that
 * depend on the type. Everything ends up as numbered arguments of a single page template. The
 * order matters, because an override that cannot be read falls back on the stored value already in
 * Shown. A required value that cannot be read ends the page through PageContext instead of being
 * replaced by a default.
 */
#include "ObjectAdminPage/ObjectAdminPage.h"

#include "ObjectAdminPage/CalendarPrinter.h"
#include "ObjectAdminPage/Recurrence.h"
#include "ObjectAdminPage/RecurrenceSections.h"

namespace {

/// What the page shows: the stored schedule, as far as the URL does not ask for something else.
struct Shown {
    RecurrenceForm form;
    ScheduleEvents events;
    LONG retries = 0;
    LONG retryInterval = 0;
    // Below 0 stands for the schedule's own calendar, which CalendarSection looks up. Only the
    // calendar type replaces this value.
    LONG calendarId = -1;
    SDate firstMonth = SDate::Today();
};

/// The parts of the page that depend on the type. One that is not shown is empty.
struct Sections {
    Markup typeBlock;
    Markup intervalBlock;
    Markup dates;
    Markup events;
    /// Whether the page has date fields, be it inside the calendar section.
    bool hasDates = false;
    // Set when there is no calendar to choose. The type block then stays empty and the page offers
    // no update button.
    bool lacksCalendars = false;
    /// These two for the calendar type only.
    Markup calendarId;
    Markup firstMonth;
};

/// What the form shows here it posts back, so a value that cannot be read ends the page rather than show as another.
ScheduleTiming ReadTiming(const PageContext& page, ISScheduleSettings* schedule)
{
    // The calendar ID is left at 0 here, since FormFromSchedule does not use it and
    // CalendarSection reads the schedule's calendar itself.
    ScheduleTiming timing{
        .type = page.Require(Get(schedule, &ISScheduleSettings::get_Type)),
        .rightNow = page.Require(Get(schedule, &ISScheduleSettings::get_RightNow)) != VARIANT_FALSE,
        .hours = page.Require(Get(schedule, &ISScheduleSettings::get_IntervalHours)),
        .minutes = page.Require(Get(schedule, &ISScheduleSettings::get_IntervalMinutes)),
        .days = page.Require(Get(schedule, &ISScheduleSettings::get_IntervalDays)),
        .months = page.Require(Get(schedule, &ISScheduleSettings::get_IntervalMonths)),
        .nthDay = page.Require(Get(schedule, &ISScheduleSettings::get_IntervalNthDay)),
    };
    // FormFromSchedule looks at rules for these two types only, so the other types need no
    // readable rules to be shown.
    if (timing.type != qvScheduleTypeWeekly && timing.type != qvScheduleTypeCalendar)
        return timing;

    const auto rules = page.Require(Get(schedule, &ISScheduleSettings::get_CalendarRules), OnFailure::GenericErrorPage);
    for (const auto& stored : page.Require(GetItems(rules), OnFailure::GenericErrorPage)) {
        const CalendarRuleFields rule = page.Require(ReadCalendarRule(stored));
        timing.rules.push_back({rule.dayOfWeek, rule.week});
    }
    return timing;
}

Shown ReadStored(const PageContext& page, ISScheduleSettings* schedule)
{
    Shown shown;
    shown.events = {page.Require(GetItems(page.Require(Get(schedule, &ISScheduleSettings::get_Dependencies)))),
                    page.Require(GetItems(page.Require(Get(schedule, &ISScheduleSettings::get_Dependants))))};
    // One event in either list is enough. This must be known before the form is made, because it
    // decides between the odd and the even code: a daily schedule gets "1" without events and "2"
    // with them.
    const bool hasEvents = !shown.events.awaited.empty() || !shown.events.triggered.empty();
    shown.form = FormFromSchedule(ReadTiming(page, schedule), hasEvents);
    shown.retries = page.Require(Get(schedule, &ISScheduleSettings::get_RetriesAllowed));
    shown.retryInterval = page.Require(Get(schedule, &ISScheduleSettings::get_RetryInterval));
    return shown;
}

/// The form loads itself again with these parameters when another type, variant or calendar is chosen.
void ApplyUrlOverrides(Shown& shown, const PageContext& page)
{
    const std::optional<SWCharString> letter = page.Parameter(L"type");
    const std::optional<SWCharString> code = page.Parameter(L"interval");
    const std::optional<SWCharString> retries = page.Parameter(L"retryCount");
    const std::optional<SWCharString> retryInterval = page.Parameter(L"retryInterval");
    // The four parameters count only together. If one is missing, all four stored values stay, so
    // a letter is never combined with the code of another type's schedule.
    if (letter && code && retries && retryInterval) {
        // Letter and code are taken over unchecked. ShownType and the fallback in BuildSections
        // deal with values that name nothing.
        shown.form.letter = *letter;
        shown.form.code = *code;
        // A number that cannot be read keeps the stored one: with 3 retries stored, a retryCount
        // of "x" still shows 3.
        shown.retries = SWCharStringConv::FromString(*retries).value_or(shown.retries);
        shown.retryInterval = SWCharStringConv::FromString(*retryInterval).value_or(shown.retryInterval);
    }
    // Tested after the overrides, so it covers both a stored calendar schedule and one that the
    // URL has just switched to this type.
    if (shown.form.letter == L"c") {
        // A missing or unreadable ID becomes -1 and thereby selects the schedule's own calendar.
        shown.calendarId = SWCharStringConv::FromString(page.ParameterOr(L"calendar_selected", L"")).value_or(-1);
        shown.firstMonth = ParseYearMonth(page.ParameterOr(L"DisplayDate", L""));
    }
}

/// The fields that a variant has of its own.
Markup BuildIntervalFields(const RecurrenceForm& form, Recurrence recurrence, FormAccess access)
{
    // Indexes run from 0 for Monday to 6 for Sunday, which is the order in which the weekday
    // template takes them.
    const auto checked = [&](std::size_t index) { return Checked(form.weekdays.at(index)); };
    switch (recurrence) {
    case Recurrence::Hourly:
        return FillTemplate(HTML_HOURLY_FIELDS, form.hours, form.minutes, access.ReadOnly());
    case Recurrence::EveryNDays:
        return FillTemplate(HTML_EVERY_N_DAYS_FIELDS, form.days, access.ReadOnly());
    case Recurrence::Weekly:
        return FillTemplate(HTML_WEEKDAY_FIELDS, checked(0), checked(1), checked(2), checked(3), checked(4), checked(5),
                            checked(6), access.Disabled());
    // This template and the next receive no numbers. The day of the month, the week and the
    // weekday reach the page as its arguments %4 to %6 instead.
    case Recurrence::NthDay:
        return FillTemplate(HTML_NTH_DAY_FIELDS, access.Disabled());
    case Recurrence::NthWeekday:
        return FillTemplate(HTML_NTH_WEEKDAY_FIELDS, access.Disabled());
    case Recurrence::EveryNMonths:
        return FillTemplate(HTML_EVERY_N_MONTHS_FIELDS, form.months, access.ReadOnly());
    // Now, Once, Daily, FirstMonday, LastDay and ByCalendar get nothing here. The calendar variant
    // has a section of its own and does not come this way.
    default:
        return {};
    }
}

/// A letter that the form does not offer shows as a one-off schedule.
const RecurrenceType& ShownType(std::wstring_view letter)
{
    const RecurrenceType* type = FindRecurrenceType(letter);
    // The second lookup cannot give null, since "o" is in the table.
    return type ? *type : *FindRecurrenceType(L"o");
}

Sections BuildSections(const PageContext& page, ISLogonSession* session, ISObjectRepository* repository,
                       ISScheduleSettings* schedule, const Shown& shown, DateSectionStyle style)
{
    Sections sections;
    const RecurrenceType& type = ShownType(shown.form.letter);
    // Only "n" has no block. The page then gets neither fields nor dates nor events.
    if (!type.block)
        return sections;
    // An unknown code shows the type's fallback variant without event lists. For "m" and the code
    // "99" that is LastDay.
    const RecurrenceChoice choice =
        FindVariant(type, shown.form.code).value_or(RecurrenceChoice{type.otherwise, false});
    // Set before either call of BuildDateSection below, which gets this style and takes from it
    // both the end time and the template.
    style.wholeEndDay = EqualsNoCase(shown.form.letter, L"c");

    if (choice.recurrence == Recurrence::ByCalendar) {
        const CalendarSection calendars(page, repository, schedule, shown.calendarId);
        // Uses the ID from the section rather than from Shown, because the constructor has
        // replaced a value below 0 by the stored calendar.
        sections.calendarId = Html(SWCharStringConv::ToString(calendars.ChosenID()));
        sections.firstMonth = Html(FormatYearMonth(shown.firstMonth));
        sections.lacksCalendars = !calendars.HasCalendars();
        if (sections.lacksCalendars) {
            // The schedule keeps its calendar until another pattern is chosen.
            sections.intervalBlock = FillTemplate(HTML_NO_CALENDARS, calendars.ChosenID());
            return sections;
        }
        // Without a chosen calendar that can be previewed, the date inputs become hidden ones.
        // They are still in the page.
        style.hidden = !calendars.HasChoice();
        // The dates are nested in the calendar section, so the separate dates stay empty although
        // the page has date fields and needs their format.
        sections.hasDates = true;
        sections.intervalBlock =
            calendars.Build(session, shown.firstMonth, style.access, BuildDateSection(page, schedule, style));
    } else {
        sections.intervalBlock = BuildIntervalFields(shown.form, choice.recurrence, style.access);
        // An immediate run has no start or end to enter. This is the "o" variant Now; the type "n"
        // has already returned above.
        sections.hasDates = choice.recurrence != Recurrence::Now;
        if (sections.hasDates)
            sections.dates = BuildDateSection(page, schedule, style);
    }

    sections.typeBlock = FillTemplate(*type.block, style.access.Disabled());
    // Only an even code gets here with events, so the lists are neither queried nor built for an
    // odd one.
    if (choice.withEvents)
        sections.events = BuildEventSection(page, repository, shown.events, style.access);
    return sections;
}

} // namespace

BOOL CObjectAdminPage::DisplayRecurrence(IWASRequest* request, IWASErrorLog* log)
{
    return ServePage(request, log, "CObjectAdminPage::DisplayRecurrence", [&](const PageContext& page) {
        const auto client = page.Facet<IWASClientData>();
        // The page shows the schedule as it is stored at this moment, and a cached copy would
        // present older settings for posting back.
        page.PreventCaching();
        const SWCharString language = Described(Get(client, &IWASClientData::GetAcceptLanguage));
        const Url directory(page.Directory());
        const auto schedule = page.Require(Get(m_pInfoObj, &ISInfoObject::get_SchedulingInfo));
        // Only the presence of the parameter matters here, so its value is not kept.
        page.RequiredParameter(L"id", LoadMessage(MSG_MISSING_PARAMETER, L"id"));
        const SchedulingMode mode = ReadSchedulingMode(page);
        const bool maySchedule = MaySchedule();
        // Either right makes the fields usable: editing the object's settings or scheduling it.
        const FormAccess access{mode.editable || maySchedule};

        Shown shown = ReadStored(page, schedule);
        ApplyUrlOverrides(shown, page);
        const RecurrenceForm& form = shown.form;
        const LCID locale = SLocale::Rfc1766ToLcid(language);
        const Sections sections =
            BuildSections(page, Described(GetVantorSession()), Described(GetRepository(m_pInfoObj)), schedule, shown,
                          {locale, access});
        // Without date fields the default format has an empty delimiter, and the hint is left out
        // below.
        const DateFormat dateFormat = sections.hasDates ? DateFormat::Of(locale) : DateFormat();

        // The form reloads itself through this URL. In quick mode it has to carry qsched along, as
        // the update URL below does not.
        const Url formURL(
            BuildCommandURL(page, L"recurr", mode.quick ? mode.Query().With(L"qsched", L"true") : mode.Query()));
        // In quick mode an update is offered only for a reschedule, and in no mode when there is
        // no calendar to choose.
        const bool offersUpdate = !sections.lacksCalendars && (!mode.quick || mode.reschedule);
        // A user who may only schedule can set retries for every type but "n", while editing
        // rights allow it for that one too.
        const bool mayRetry = mode.editable || (maySchedule && form.letter != L"n");
        // A reschedule names the instance that it replaces.
        const Html caption =
            mode.reschedule
                ? Html(LoadMessage(MSG_RESCHEDULE_CAPTION, Described(Get(m_pInfoObj, &ISInfoObject::get_ID))))
                : Html(mode.quick ? MSG_QUICK_RECURRENCE_CAPTION : MSG_RECURRENCE_CAPTION);
        // The arguments are bound to the template by position, so adding or removing one shifts
        // the number of each that follows. The template and the numbers noted at the right must
        // change along with them.
        return page.Write(FillTemplate(
            HTML_RECURRENCE_PAGE, directory, Html(SLocale::GetLanguageFromRfc1766(language)), formURL, // %1 to %3
            form.dayOfMonth, form.week, form.weekdayIndex, Html(form.letter), Html(form.code),         // %4 to %8
            formURL, Html(Described(Get(m_pInfoObj, &ISInfoObject::get_Title))),                       // %9 and %10
            Url(BuildCommandURL(page, L"set_recurr", mode.Query())),                                   // %11
            sections.typeBlock, sections.intervalBlock, sections.dates, sections.events,               // %12 to %15
            shown.retries, shown.retryInterval, sections.calendarId, sections.firstMonth,              // %16 to %19
            BuildScheduleButton(page, HTML_SCHEDULE_BUTTON, maySchedule),                              // %20
            Mark(offersUpdate, BuildButton(page, HTML_UPDATE_BUTTON, mode.editable)),                  // %21
            offersUpdate ? Word(L"list") : Word(L"clsHidden"), access.Disabled(),                      // %22 and %23
            Mark(!mode.quick, BuildButton(page, HTML_RESET_BUTTON, mayRetry)),                         // %24
            Mark(!mayRetry, L"READONLY"), Flag(mode.editable), Flag(maySchedule),                      // %25 to %27
            caption,                                                                                   // %28
            mode.quick ? BuildCloseButton(page, mode.Query()) : Markup(),                              // %29
            Flag(mode.reschedule), Flag(IsPublicationPage()), Html(dateFormat.delimiter),              // %30 to %32
            Flag(dateFormat.dayBeforeMonth), Flag(dateFormat.monthBeforeYear),                         // %33 and %34
            Mark(sections.hasDates, Html(dateFormat.Hint()))));                                        // %35
    });
}
