/*
 * Builds the date, calendar and event sections of the recurrence form. Dates come from the URL if
 * it gives a complete time, otherwise from the schedule, and are laid out as the locale prefers.
 * The calendar and event sections list what the repository offers and mark what is chosen. Chosen
 * IDs that the lists do not offer are looked up by NamesOf and labelled by Unlisted, so that they
 * stay visible in the form.
 */
#include "ObjectAdminPage/RecurrenceSections.h"

#include "ObjectAdminPage/CalendarPrinter.h"
#include "ObjectAdminPage/Recurrence.h"
#include "adminhelper/CompleteCollection.h"
#include "common/QueryPager.h"

#include <map>
#include <set>

namespace {

SWCharString Arrange(const DateFormat& format, std::wstring_view day, std::wstring_view month)
{
    const std::wstring_view delimiter = format.delimiter;
    // The two flags are independent and give four orders. With "." and both set, "dd" and "mm"
    // become "dd.mm.yyyy"; with "-" and neither set, "yyyy-mm-dd".
    const SWCharString dayAndMonth =
        format.dayBeforeMonth ? Concat({day, delimiter, month}) : Concat({month, delimiter, day});
    return format.monthBeforeYear ? Concat({dayAndMonth, delimiter, L"yyyy"})
                                  : Concat({L"yyyy", delimiter, dayAndMonth});
}

/// Nothing unless the URL has all five parameters whose names begin with `prefix`, and they give a time that exists.
std::optional<SDateTime> TimeFromURL(const PageContext& page, std::wstring_view prefix)
{
    // Each call of the lambda can clear this flag, so it may be tested only after all five fields
    // have been read.
    bool complete = true;
    const auto field = [&](std::wstring_view name) {
        const std::optional<SWCharString> text = page.Parameter(Concat({prefix, name}));
        complete = complete && text;
        // A parameter that is present but no number counts as 0 and does not make the set
        // incomplete. An hour of "x" therefore means midnight.
        return text ? SWCharStringConv::FromString(*text).value_or(0) : 0;
    };
    const DateAndTime time{SDate{field(L"Year"), field(L"Month"), field(L"Day")}, field(L"Hour"), field(L"Minute")};
    return complete ? time.In(STimeZone::TZ_Local) : std::nullopt;
}

DateAndTime ShownTime(const PageContext& page, std::wstring_view prefix, Result<DATE> stored)
{
    const STimeZone& zone = STimeZone::TZ_Local;
    const std::optional<SDateTime> asked = TimeFromURL(page, prefix);
    // The time is taken whole from one source, so a date from the URL never meets an hour from the
    // schedule.
    const SDateTime time = asked ? *asked : sicDATEToSDateTime(Described(stored), zone);
    return {time.GetDate(zone), time.GetHour(zone), time.GetMinute(zone)};
}

HtmlTemplate<"value tag"> TimeSelector(LCID locale)
{
    const AmPmPlace place = SLocale::PreferAmPmBeforeTime(locale);
    // The template is named after the place of the time, the enumerator after that of AM/PM, so
    // BeforeTime leads to the template with the time after it.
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
    // Any other dependency type reads as completion.
    return outcome == qvDependOnFailure ? MSG_ON_FAILURE : MSG_ON_COMPLETION;
}

/// The names of those of `ids` that the user may view, by ID. A failed query ends the page with its error page.
std::map<LONG, SWCharString> NamesOf(const PageContext& page, ISObjectRepository* repository, const std::set<LONG>& ids)
{
    std::map<LONG, SWCharString> names;
    // An empty list would leave "IN ()" in the query, which is not valid SQL.
    if (ids.empty())
        return names;
    const QueryByID query{
        Concat({L"SELECT PX_ID, PX_NAME FROM DX_INFOOBJECTS, DX_SYSTEMOBJECTS WHERE PX_ID IN (", JoinIDs(ids), L")"})};
    page.Check(ForEachPage(query, repository, [&](ISObjectCollection* objects) {
        return ForEachItem(objects, [&](ISInfoObject* object) {
            const Result<LONG> id = Get(object, &ISInfoObject::get_ID);
            if (id)
                names.emplace(id.Value(), Described(Get(object, &ISInfoObject::get_Title)));
            // A failed ID is handed back as the result for the item, while a title that cannot be
            // read does not make the item fail.
            return id.hr;
        });
    }));
    return names;
}

/// What a stored ID that the form's list does not offer stands for: the object of another kind that it names, or
/// nothing that the user can see.
SWCharString Unlisted(const std::map<LONG, SWCharString>& names, LONG id, Message<2> otherKind)
{
    // An ID found here exists but is of the wrong kind, and its label gives name and ID. One not
    // found can be labelled by its ID alone.
    const auto found = names.find(id);
    return found == names.end() ? LoadMessage(MSG_UNLISTED_NOTHING, id) : LoadMessage(otherKind, found->second, id);
}

/// The options of a pair of lists.
struct EventOptions {
    Markup available;
    Markup chosen;
    /// The chosen IDs that no option showed yet.
    std::set<LONG> unshown;

    // Being a set, it takes an ID that is stored twice only once, so that ID gets a single option.
    explicit EventOptions(const std::vector<LONG>& chosenIds) : unshown(chosenIds.begin(), chosenIds.end()) {}

    // The first call for a chosen ID removes it from the set and puts its option among the chosen
    // ones. Each ID should be added once, since a second call would list it as available.
    void Add(LONG id, std::wstring_view label)
    {
        (unshown.erase(id) > 0 ? chosen : available) += FillTemplate(HTML_OPTION_ROW, id, Html(label), Markup());
    }

    /// The form posts its lists whole, so a stored ID that no option showed would be kept without anybody seeing
    /// it, and a schedule would wait for what never comes. Each is shown as chosen, saying what it is.
    void AddUnshown(FunctionRef<SWCharString(LONG)> label)
    {
        // Runs after the last Add, when the set holds just the IDs that no row matched. It does
        // not empty the set, so a second call would repeat the options.
        for (const LONG id : unshown)
            chosen += FillTemplate(HTML_OPTION_ROW, id, Html(label(id)), Markup());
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
    // SDate::Format takes a capital M for the month, unlike the hint, which is plain text for the
    // user.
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
    // Replaces the time only, whether it came from the URL or the schedule. An end of 5 May 08:00
    // becomes 5 May 23:59.
    if (style.wholeEndDay)
        end = {end.date, 23, 59};

    const SWCharString pattern = DateFormat::Of(style.locale).Pattern();
    const auto selector = [&](const Word& prefix) {
        return FillTemplate(TimeSelector(style.locale), prefix, style.access.Disabled());
    };
    // Generic because the two templates are of different types. Both must take the same arguments
    // in the same order.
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
    // Resolved before the loop, which compares each row with this ID.
    if (m_chosenId < 0)
        m_chosenId = page.Require(Get(schedule, &ISScheduleSettings::get_CalendarTemplate));

    bool listed = false;
    for (const auto& row : rows) {
        const LONG id = Described(Get(row, &ISInfoObject::get_ID));
        m_options += FillTemplate(id == m_chosenId ? HTML_CHOSEN_CALENDAR_OPTION : HTML_CALENDAR_OPTION, id,
                                  Html(Described(Get(row, &ISInfoObject::get_Title))));
        if (id != m_chosenId)
            continue;
        listed = true;
        // HasChoice rests on this pointer, so a row without the interface is marked as chosen in
        // the list but gets no description and counts as no choice.
        m_calendar = InterfaceOf<ISCalendar>(row);
        if (m_calendar)
            m_description = Described(Get(row, &ISInfoObject::get_Description));
        else
            SAssertFailed("false", L"Failed to retrieve ISCalendar interface from calendar infoobject");
    }
    // A calendar that is gone stays chosen, and says so, so that the form saves it unchanged or is seen to need
    // another.
    if (!rows.empty() && !listed && m_chosenId > 0) {
        const SWCharString label =
            Unlisted(NamesOf(page, repository, {m_chosenId}), m_chosenId, MSG_UNLISTED_NOT_CALENDAR);
        m_options += FillTemplate(HTML_CHOSEN_CALENDAR_OPTION, m_chosenId, Html(label));
    }
}

Markup CalendarSection::Build(ISLogonSession* session, SDate firstMonth, FormAccess access, const Markup& dates) const
{
    // Without a choice the section gets the class clsHidden, and a preview that cannot be printed
    // leaves its place empty.
    return FillTemplate(HTML_CALENDAR_SECTION, m_options, HasChoice() ? Word(L"list") : Word(L"clsHidden"),
                        Html(m_description), PrintCalendarMonth(session, m_calendar, firstMonth).value_or(Markup()),
                        access.Disabled(), dates);
}

Markup BuildEventSection(const PageContext& page, ISObjectRepository* repository, const ScheduleEvents& chosen,
                         FormAccess access)
{
    EventOptions awaited(chosen.awaited);
    EventOptions triggered(chosen.triggered);
    std::map<LONG, SWCharString> otherEvents;
    for (const auto& row :
         GetSystemObjects(page, repository, PROGID_EVENT_W, L"PX_ID, PX_NAME, PX_TYPE, PX_FEATURES")) {
        const auto event = page.Require(GetInterface<ISEventObject>(row));
        const LONG id = page.Require(Get(row, &ISInfoObject::get_ID));
        SWCharString label = Described(Get(event, &ISEventObject::get_EventName));
        if (page.Require(Get(event, &ISEventObject::get_EventType)) == qvEventSchedule) {
            // The outcome is added before either list gets the label, so a schedule event reads
            // the same in both.
            label += Concat({L" (", LoadMessage(OutcomeOf(event)), L")"});
            triggered.Add(id, label);
        } else {
            // Kept by name, so that such an event stored among the triggers can be explained below
            // without a query.
            otherEvents.emplace(id, label);
        }
        awaited.Add(id, label);
    }
    // Neither list offers an ID that is no event, nor the triggers an event of another type.
    std::set<LONG> unshown = awaited.unshown;
    unshown.insert(triggered.unshown.begin(), triggered.unshown.end());
    const std::map<LONG, SWCharString> names = NamesOf(page, repository, unshown);
    awaited.AddUnshown([&](LONG id) { return Unlisted(names, id, MSG_UNLISTED_NOT_EVENT); });
    triggered.AddUnshown([&](LONG id) {
        // Tried first, since it gives the more exact reason. If the triggers 7 and 9 are stored
        // and 9 is an event of another type, 7 is shown normally and 9 as no schedule event.
        const auto other = otherEvents.find(id);
        return other == otherEvents.end() ? Unlisted(names, id, MSG_UNLISTED_NOT_EVENT)
                                          : LoadMessage(MSG_UNLISTED_NOT_SCHEDULE_EVENT, other->second, id);
    });
    return FillTemplate(HTML_EVENT_SECTION, awaited.available, awaited.chosen, triggered.available, triggered.chosen,
                        access.Disabled(), Mark(!access.usable, L"d"), Url(page.Directory()));
}
