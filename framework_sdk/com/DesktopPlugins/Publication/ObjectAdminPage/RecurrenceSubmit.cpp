#include "ObjectAdminPage/ObjectAdminPage.h"

#include "BasicPage/RequestText.h"
#include "ObjectAdminPage/ListEdits.h"
#include "ObjectAdminPage/Recurrence.h"

#include <limits>

namespace {

constexpr LONG ANY_LEAST = std::numeric_limits<LONG>::min();
constexpr LONG ANY_MOST = std::numeric_limits<LONG>::max();
constexpr LONG SHORT_LEAST = std::numeric_limits<SHORT>::min();
constexpr LONG SHORT_MOST = std::numeric_limits<SHORT>::max();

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

/// A number field of the form, with the values that its place in the schedule can hold.
struct NumberField {
    std::wstring_view name;
    LONG least = ANY_LEAST;
    LONG most = ANY_MOST;
};

constexpr NumberField RETRIES{L"retryCount"};
constexpr NumberField RETRY_INTERVAL{L"retryInterval"};
// The platform keeps the intervals in 16 bits.
constexpr NumberField HOURS{L"X", SHORT_LEAST, SHORT_MOST};
constexpr NumberField MINUTES{L"N", SHORT_LEAST, SHORT_MOST};
constexpr NumberField DAYS{L"X", SHORT_LEAST, SHORT_MOST};
constexpr NumberField MONTHS{L"month_n", SHORT_LEAST, SHORT_MOST};
constexpr NumberField DAY_OF_MONTH{L"day", SHORT_LEAST, SHORT_MOST};
/// 0 makes the rule hold every week; a week past the last holds in none.
constexpr NumberField WEEK_OF_MONTH{L"day2"};
/// Any other weekday index stands for every day of the week.
constexpr NumberField WEEKDAY_INDEX{L"day3"};

/// What the posted texts stand for. A letter that the form does not offer is a one-off schedule. None when the code
/// is refused.
std::optional<Recurrence> PostedRecurrence(std::wstring_view letter, std::wstring_view code)
{
    const RecurrenceType* type = FindRecurrenceType(letter);
    if (!type)
        return Recurrence::Once;
    if (const std::optional<RecurrenceChoice> choice = FindVariant(*type, code))
        return choice->recurrence;
    return type->storedOtherwise;
}

/// A text that is no number counts as 0. A numeral too large for any number is refused, and so is a number that its
/// place cannot hold, for either would be stored as another.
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

SHORT ReadShort(const PageContext& page, const NumberField& field)
{
    return static_cast<SHORT>(ReadNumber(page, field));
}

/// No day marked makes a weekly schedule without days, which does not run.
std::vector<WeekdayRule> ReadWeekdays(const PageContext& page)
{
    std::vector<WeekdayRule> rules;
    for (LONG index = 0; index < DAYS_PER_WEEK; ++index) {
        if (!page.Posted(L"day" + SWCharStringConv::ToString(index)).value_or(L"").empty())
            rules.push_back({DayOfWeekCode(index)});
    }
    return rules;
}

/// A text that is no ID chooses no calendar.
LONG ReadCalendarID(const PageContext& page)
{
    const std::optional<SWCharString> text = page.Posted(L"calendar_selected");
    if (!text)
        page.Fail(E_INVALIDARG, OnFailure::GenericErrorPage);
    const std::optional<LONG> id = SWCharStringConv::FromString(*text);
    if (!id)
        SAssertFailed("false", L"Fail to convert calendar template id into long type.");
    return id.value_or(0);
}

ScheduleTiming ReadTiming(const PageContext& page, Recurrence recurrence)
{
    switch (recurrence) {
    case Recurrence::Now:
        return {.rightNow = true};
    case Recurrence::Once:
        break;
    case Recurrence::Daily:
        return {.type = qvScheduleTypeDaily, .days = 1};
    case Recurrence::Hourly:
        return {.type = qvScheduleTypeHourly, .hours = ReadShort(page, HOURS), .minutes = ReadShort(page, MINUTES)};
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
        return {.type = qvScheduleTypeCalendarTemplate, .calendarId = ReadCalendarID(page)};
    }
    return {};
}

/// Reads the fields whose names begin with `prefix`, each within what a date can hold. Whether the day exists is for
/// the caller to check.
DateAndTime ReadDateAndTime(const PageContext& page, std::wstring_view prefix, bool atEndOfDay)
{
    const auto field = [&](std::wstring_view name, LONG least, LONG most) {
        const SWCharString fullName = Concat({prefix, name});
        return ReadNumber(page, {fullName, least, most});
    };
    const LONG hour = atEndOfDay ? 23 : field(L"Hour", 0, 23);
    const LONG minute = atEndOfDay ? 59 : field(L"Minute", 0, 59);
    return {SDate{field(L"Year", 100, 9999), field(L"Month", 1, 12), field(L"Day", 1, 31)}, hour, minute};
}

/// A time that the clocks never show, such as the 30th of February, would be stored as another.
DATE RequireExisting(const PageContext& page, const DateAndTime& time, Message<> complaint)
{
    const std::optional<SDateTime> moment = time.In(STimeZone::TZ_Local);
    if (!moment)
        page.FailInvalidValue(LoadMessage(complaint));
    return moment->ToDATE(STimeZone::TZ_Local);
}

/// Refuses, with a page that names the field, only what would be stored as something else than was posted.
PostedSchedule ReadPostedSchedule(const PageContext& page)
{
    const SWCharString letter = FoldCase(page.RequiredPosted(L"type"));
    const SWCharString code = letter == L"n" ? SWCharString() : page.RequiredPosted(L"interval");

    PostedSchedule posted;
    posted.retries = ReadNumber(page, RETRIES);
    posted.retryInterval = ReadNumber(page, RETRY_INTERVAL);
    const std::optional<Recurrence> recurrence = PostedRecurrence(letter, code);
    if (!SVerify(recurrence.has_value(), "FALSE"))
        page.FailGeneric(LoadMessage(MSG_INVALID_PARAMETER, L"interval"));
    posted.timing = ReadTiming(page, *recurrence);

    if (posted.timing.rightNow) {
        posted.end = EndOfImmediateRun(SDate::Today());
    } else {
        const DateAndTime begin = ReadDateAndTime(page, L"Start", false);
        const DateAndTime end = ReadDateAndTime(page, L"End", *recurrence == Recurrence::ByCalendar);
        posted.begin = RequireExisting(page, begin, MSG_NO_SUCH_START);
        posted.end = RequireExisting(page, end, MSG_NO_SUCH_END);
    }

    posted.awaitedEvents = ReadIDs(page.Posted(L"waitfor_selected").value_or(L""), L'*');
    posted.triggeredEvents = ReadIDs(page.Posted(L"trigger_selected").value_or(L""), L'*');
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
        const PostedSchedule posted = ReadPostedSchedule(page);
        Store(page, page.Require(Get(m_pInfoObj, &ISInfoObject::get_SchedulingInfo), OnFailure::NoPage), posted);

        return FinishSchedulingSubmit(page, [&] {
            if (EqualsNoCase(page.Posted(L"updatesamepage").value_or(L""), L"true"))
                return DisplayRecurrence(request, log);
            return HandleOpenObject(page, id, L"recurr");
        });
    });
}
