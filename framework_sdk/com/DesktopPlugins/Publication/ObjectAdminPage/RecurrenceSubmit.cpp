#include "ObjectAdminPage/ObjectAdminPage.h"

#include "BasicPage/RequestText.h"
#include "ObjectAdminPage/ListEdits.h"
#include "ObjectAdminPage/Recurrence.h"
#include "adminhelper/ListedObjects.h"

#include <limits>

namespace {

constexpr LONG ANY_LEAST = std::numeric_limits<LONG>::min();
constexpr LONG ANY_MOST = std::numeric_limits<LONG>::max();

/// A posted form, read whole before anything of it goes to the object.
struct PostedSchedule {
    ScheduleTiming timing;
    LONG retries = 0;
    LONG retryInterval = 0;
    /// None for a schedule that runs at once.
    std::optional<DATE> begin;
    DATE end = 0;
    std::vector<LONG> awaitedEvents;
    std::vector<LONG> triggeredEvents;
};

/// A number field of the form, with the bounds that the form sets on it.
struct NumberField {
    std::wstring_view name;
    LONG least;
    LONG most = std::numeric_limits<SHORT>::max();
};

constexpr NumberField RETRIES{L"retryCount", 0, ANY_MOST};
constexpr NumberField RETRY_INTERVAL{L"retryInterval", 0, ANY_MOST};
constexpr NumberField HOURS{L"X", 0};
constexpr NumberField MINUTES{L"N", 0};
constexpr NumberField DAYS{L"X", 1};
constexpr NumberField MONTHS{L"month_n", 1};
constexpr NumberField DAY_OF_MONTH{L"day", 1, 31};
constexpr NumberField WEEK_OF_MONTH{L"day2", 1, 6};
/// Any other weekday index stands for every day of the week.
constexpr NumberField WEEKDAY_INDEX{L"day3", ANY_LEAST, ANY_MOST};

/// What the posted texts stand for. A letter that the form does not offer is a one-off schedule. None when the code
/// is not one of the letter's.
std::optional<Recurrence> PostedRecurrence(std::wstring_view letter, std::wstring_view code)
{
    const RecurrenceType* type = FindRecurrenceType(letter);
    if (!type)
        return Recurrence::Once;
    if (const std::optional<RecurrenceChoice> choice = FindVariant(*type, code))
        return choice->recurrence;
    return type->refusesOtherCodes ? std::nullopt : std::optional(type->otherwise);
}

/// A text that is no number counts as 0, but a numeral too large for any number is refused, as is a number outside
/// the field's bounds.
LONG ReadNumber(const PageContext& page, const NumberField& field)
{
    const SWCharString text = page.RequiredPosted(field.name);
    const std::optional<LONG> number = SWCharStringConv::FromString(text);
    const std::wstring_view digits = std::wstring_view(text).substr(text.starts_with(L'-') ? 1 : 0);
    const bool isNumeral = !digits.empty() && digits.find_first_not_of(L"0123456789") == std::wstring_view::npos;
    const LONG value = number.value_or(0);
    if ((!number && isNumeral) || value < field.least || value > field.most)
        page.FailInvalidValue(LoadMessage(MSG_FIELD_OUT_OF_RANGE, field.name, field.least, field.most));
    return value;
}

/// For the platform's 16-bit values, which the bounds of every such field keep within range.
SHORT ReadShort(const PageContext& page, const NumberField& field)
{
    return static_cast<SHORT>(ReadNumber(page, field));
}

std::vector<WeekdayRule> ReadWeekdays(const PageContext& page)
{
    std::vector<WeekdayRule> rules;
    for (LONG index = 0; index < DAYS_PER_WEEK; ++index) {
        if (!page.Posted(L"day" + SWCharStringConv::ToString(index)).value_or(L"").empty())
            rules.push_back({DayOfWeekCode(index)});
    }
    if (rules.empty())
        page.FailInvalidValue(LoadMessage(MSG_NO_WEEKDAY));
    return rules;
}

ScheduleTiming ReadHourly(const PageContext& page)
{
    ScheduleTiming timing{
        .type = qvScheduleTypeHourly, .hours = ReadShort(page, HOURS), .minutes = ReadShort(page, MINUTES)};
    if (timing.hours == 0 && timing.minutes == 0)
        page.FailInvalidValue(LoadMessage(MSG_NO_INTERVAL));
    return timing;
}

LONG ReadCalendarID(const PageContext& page, ISObjectRepository* repository)
{
    const std::optional<SWCharString> text = page.Posted(L"calendar_selected");
    if (!text)
        page.Fail(E_INVALIDARG, OnFailure::GenericErrorPage);
    const std::optional<LONG> id = SWCharStringConv::FromString(*text);
    if (!id) {
        SAssertFailed("false", L"Fail to convert calendar template id into long type.");
        page.FailInvalidValue(LoadMessage(MSG_INVALID_PARAMETER, L"calendar_selected"));
    }
    RequireListed(page, repository, Listed::Calendars, L"calendar_selected", {*id});
    return *id;
}

ScheduleTiming ReadTiming(const PageContext& page, ISObjectRepository* repository, Recurrence recurrence)
{
    switch (recurrence) {
    case Recurrence::Now:
        return {.rightNow = true};
    case Recurrence::Once:
        break;
    case Recurrence::Daily:
        return {.type = qvScheduleTypeDaily, .days = 1};
    case Recurrence::Hourly:
        return ReadHourly(page);
    case Recurrence::EveryNDays:
        return {.type = qvScheduleTypeDaily, .days = ReadShort(page, DAYS)};
    case Recurrence::Weekly:
        return {.type = qvScheduleTypeCalendar, .rules = ReadWeekdays(page)};
    case Recurrence::NthDay:
        return {.type = qvScheduleTypeNthDay, .nthDay = ReadShort(page, DAY_OF_MONTH)};
    case Recurrence::NthWeekday: {
        const LONG week = ReadNumber(page, WEEK_OF_MONTH);
        const WeekdayRule rule{DayOfWeekCode(ReadNumber(page, WEEKDAY_INDEX)), week};
        return {.type = qvScheduleTypeCalendar, .rules = {rule}};
    }
    case Recurrence::EveryNMonths:
        return {.type = qvScheduleTypeMonthly, .months = ReadShort(page, MONTHS)};
    case Recurrence::FirstMonday:
        return {.type = qvScheduleType1stMonday};
    case Recurrence::LastDay:
        return {.type = qvScheduleTypeLastDay};
    case Recurrence::ByCalendar:
        return {.type = qvScheduleTypeCalendarTemplate, .calendarId = ReadCalendarID(page, repository)};
    }
    return {};
}

/// The events of a list of the form, which offers those of `kind`.
std::vector<LONG> ReadEvents(const PageContext& page, ISObjectRepository* repository, Listed kind,
                             std::wstring_view field)
{
    std::vector<LONG> events = ReadIDs(page.Posted(field).value_or(L""), L'*');
    RequireListed(page, repository, kind, field, events);
    return events;
}

/// Reads the fields whose names begin with `prefix`. Whether the day exists is for the caller to check.
DateAndTime ReadDateAndTime(const PageContext& page, std::wstring_view prefix, bool atEndOfDay)
{
    const auto field = [&](std::wstring_view name, LONG least, LONG most) {
        const SWCharString fullName = Concat({prefix, name});
        return ReadNumber(page, {fullName, least, most});
    };
    const LONG hour = atEndOfDay ? 23 : field(L"Hour", 0, 23);
    const LONG minute = atEndOfDay ? 59 : field(L"Minute", 0, 59);
    return {SDate{field(L"Year", 1000, 9999), field(L"Month", 1, 12), field(L"Day", 1, 31)}, hour, minute};
}

DATE RequireExisting(const PageContext& page, const DateAndTime& time, Message<> complaint)
{
    const std::optional<SDateTime> moment = time.In(STimeZone::TZ_Local);
    if (!moment)
        page.FailInvalidValue(LoadMessage(complaint));
    return moment->ToDATE(STimeZone::TZ_Local);
}

/// Refuses, with a page that names the field, every value that the form would not send.
PostedSchedule ReadPostedSchedule(const PageContext& page, ISObjectRepository* repository)
{
    const SWCharString letter = FoldCase(page.RequiredPosted(L"type"));
    const SWCharString code = letter == L"n" ? SWCharString() : page.RequiredPosted(L"interval");

    PostedSchedule posted;
    posted.retries = ReadNumber(page, RETRIES);
    posted.retryInterval = ReadNumber(page, RETRY_INTERVAL);
    const std::optional<Recurrence> recurrence = PostedRecurrence(letter, code);
    if (!recurrence)
        page.FailInvalidValue(LoadMessage(MSG_INVALID_PARAMETER, L"interval"));
    posted.timing = ReadTiming(page, repository, *recurrence);

    if (posted.timing.rightNow) {
        posted.end = EndOfImmediateRun(SDate::Today());
    } else {
        const DateAndTime begin = ReadDateAndTime(page, L"Start", false);
        const DateAndTime end = ReadDateAndTime(page, L"End", *recurrence == Recurrence::ByCalendar);
        posted.begin = RequireExisting(page, begin, MSG_NO_SUCH_START);
        posted.end = RequireExisting(page, end, MSG_NO_SUCH_END);
        if (posted.end < *posted.begin)
            page.FailInvalidValue(LoadMessage(MSG_END_BEFORE_START));
    }

    posted.awaitedEvents = ReadEvents(page, repository, Listed::Events, L"waitfor_selected");
    posted.triggeredEvents = ReadEvents(page, repository, Listed::ScheduleEvents, L"trigger_selected");
    return posted;
}

/// Stores what the timing's type needs, and leaves the values of the other types as they are.
void StoreTiming(const PageContext& page, ISScheduleSettings* schedule, const ScheduleTiming& timing)
{
    constexpr OnFailure generic = OnFailure::GenericErrorPage;
    page.Check(schedule->put_Type(qvScheduleTypeOnce));
    page.Check(schedule->put_RightNow(ToVariantBool(timing.rightNow)));
    page.Check(schedule->put_Type(timing.type),
               timing.type == qvScheduleTypeCalendarTemplate ? generic : OnFailure::ErrorPage);

    switch (timing.type) {
    case qvScheduleTypeHourly:
        page.Check(schedule->put_IntervalHours(timing.hours));
        page.Check(schedule->put_IntervalMinutes(timing.minutes));
        break;
    case qvScheduleTypeDaily:
        page.Check(schedule->put_IntervalDays(timing.days));
        break;
    case qvScheduleTypeMonthly:
        page.Check(schedule->put_IntervalMonths(timing.months));
        break;
    case qvScheduleTypeNthDay:
        page.Check(schedule->put_IntervalNthDay(timing.nthDay));
        break;
    case qvScheduleTypeCalendar: {
        const auto rules = page.Require(Get(schedule, &ISScheduleSettings::get_CalendarRules), generic);
        for (const WeekdayRule& rule : timing.rules)
            page.Check(rules->Add(0, 0, 0, 0, 0, 0, rule.dayOfWeek, rule.week, nullptr));
        break;
    }
    case qvScheduleTypeCalendarTemplate:
        page.Check(schedule->put_CalendarTemplate(timing.calendarId), generic);
        break;
    default:
        break;
    }
}

void StoreEvents(const PageContext& page, ISIdList* list, const std::vector<LONG>& events)
{
    page.Check(DeleteAllItems(list));
    page.Check(AddIDs(list, events));
}

void Store(const PageContext& page, ISScheduleSettings* schedule, const PostedSchedule& posted)
{
    StoreTiming(page, schedule, posted.timing);
    page.Check(schedule->put_RetriesAllowed(posted.retries));
    page.Check(schedule->put_RetryInterval(posted.retryInterval));
    if (posted.begin)
        page.Check(schedule->put_BeginDate(*posted.begin));
    page.Check(schedule->put_EndDate(posted.end));
    StoreEvents(page, page.Require(Get(schedule, &ISScheduleSettings::get_Dependencies)), posted.awaitedEvents);
    StoreEvents(page, page.Require(Get(schedule, &ISScheduleSettings::get_Dependants)), posted.triggeredEvents);
}

} // namespace

BOOL CObjectAdminPage::SubmitRecurrence(IWASRequest* request, IWASErrorLog* log)
{
    return ServePage(request, log, "CObjectAdminPage::SubmitRecurrence", [&](const PageContext& page) {
        page.RequiredParameter(L"id", LoadMessage(MSG_MISSING_PARAMETER, L"id"));
        const LONG id = page.RequiredNumber(L"id");
        const PostedSchedule posted = ReadPostedSchedule(page, page.Require(GetRepository(m_pInfoObj)));
        Store(page, page.Require(Get(m_pInfoObj, &ISInfoObject::get_SchedulingInfo), OnFailure::NoPage), posted);

        return FinishSchedulingSubmit(page, [&] {
            if (EqualsNoCase(page.Posted(L"updatesamepage").value_or(L""), L"true"))
                return DisplayRecurrence(request, log);
            return HandleOpenObject(page, id, L"recurr");
        });
    });
}
