#include "ObjectAdminPage/ObjectAdminPage.h"

#include "BasicPage/RequestText.h"
#include "ObjectAdminPage/ListEdits.h"
#include "ObjectAdminPage/Recurrence.h"

namespace {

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

/// A letter or a monthly code that the form does not know is a one-off schedule.
std::optional<Recurrence> PostedRecurrence(std::wstring_view letter, std::wstring_view code)
{
    if (letter == L"n")
        return Recurrence::Now;
    if (letter == L"w")
        return Recurrence::Weekly;
    if (letter == L"c")
        return Recurrence::ByCalendar;
    if (const std::optional<RecurrenceChoice> choice = FindRecurrence(letter, code))
        return choice->recurrence;
    return letter == L"d" ? std::nullopt : std::optional(Recurrence::Once);
}

LONG ReadNumber(const PageContext& page, std::wstring_view name)
{
    return SWCharStringConv::FromString(page.RequiredPosted(name)).value_or(0);
}

/// As ReadNumber, but a number that does not fit 16 bits is refused rather than taken for another.
SHORT ReadShort(const PageContext& page, std::wstring_view name)
{
    const SWCharString text = page.RequiredPosted(name);
    const std::optional<SHORT> number = SWCharStringConv::FromString<SHORT>(text);
    const std::wstring_view digits = std::wstring_view(text).substr(text.starts_with(L'-') ? 1 : 0);
    if (!number && !digits.empty() && digits.find_first_not_of(L"0123456789") == std::wstring_view::npos)
        page.FailInvalidValue(LoadMessage(MSG_NUMBER_OUT_OF_RANGE, text));
    return number.value_or(0);
}

std::vector<WeekdayRule> ReadWeekdays(const PageContext& page)
{
    std::vector<WeekdayRule> rules;
    for (LONG index = 0; index < DAYS_PER_WEEK; ++index) {
        if (!page.Posted(L"day" + SWCharStringConv::ToString(index)).value_or(L"").empty())
            rules.push_back({DayOfWeekCode(index)});
    }
    return rules;
}

LONG ReadCalendarID(const PageContext& page)
{
    const std::optional<SWCharString> text = page.Posted(L"calendar_selected");
    if (!text)
        page.Fail(E_INVALIDARG, OnFailure::GenericErrorPage);
    const std::optional<LONG> id = SWCharStringConv::FromString(*text);
    if (!id) {
        SAssertFailed("false", L"Fail to convert calendar template id into long type.");
        page.FailInvalidValue(LoadMessage(MSG_INVALID_PARAMETER, L"calendar_selected"));
    }
    return *id;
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
        return {.type = qvScheduleTypeHourly, .hours = ReadShort(page, L"X"), .minutes = ReadShort(page, L"N")};
    case Recurrence::EveryNDays:
        return {.type = qvScheduleTypeDaily, .days = ReadShort(page, L"X")};
    case Recurrence::Weekly:
        return {.type = qvScheduleTypeCalendar, .rules = ReadWeekdays(page)};
    case Recurrence::NthDay:
        return {.type = qvScheduleTypeNthDay, .nthDay = ReadShort(page, L"day")};
    case Recurrence::NthWeekday: {
        const LONG week = ReadNumber(page, L"day2");
        const WeekdayRule rule{DayOfWeekCode(ReadNumber(page, L"day3")), week};
        return {.type = qvScheduleTypeCalendar, .rules = {rule}};
    }
    case Recurrence::EveryNMonths:
        return {.type = qvScheduleTypeMonthly, .months = ReadShort(page, L"month_n")};
    case Recurrence::FirstMonday:
        return {.type = qvScheduleType1stMonday};
    case Recurrence::LastDay:
        return {.type = qvScheduleTypeLastDay};
    case Recurrence::ByCalendar:
        return {.type = qvScheduleTypeCalendarTemplate, .calendarId = ReadCalendarID(page)};
    }
    return {};
}

/// Reads the fields whose names begin with `prefix`.
DateAndTime ReadDateAndTime(const PageContext& page, std::wstring_view prefix, bool atEndOfDay)
{
    const auto field = [&](std::wstring_view name) { return ReadShort(page, Concat({prefix, name})); };
    const LONG hour = atEndOfDay ? 23 : field(L"Hour");
    const LONG minute = atEndOfDay ? 59 : field(L"Minute");
    return {SDate{field(L"Year"), field(L"Month"), field(L"Day")}, hour, minute};
}

DATE RequireExisting(const PageContext& page, const DateAndTime& time, Message<> complaint)
{
    const std::optional<SDateTime> moment = time.In(STimeZone::TZ_Local);
    if (!moment)
        page.FailInvalidValue(LoadMessage(complaint));
    return moment->ToDATE(STimeZone::TZ_Local);
}

PostedSchedule ReadPostedSchedule(const PageContext& page)
{
    const SWCharString letter = FoldCase(page.RequiredPosted(L"type"));
    const SWCharString code = letter == L"n" ? SWCharString() : page.RequiredPosted(L"interval");

    PostedSchedule posted;
    posted.retries = ReadNumber(page, L"retryCount");
    posted.retryInterval = ReadNumber(page, L"retryInterval");
    const std::optional<Recurrence> recurrence = PostedRecurrence(letter, code);
    if (!SVerify(recurrence.has_value(), "FALSE"))
        PageContext::End(WriteGenericErrorPage(page.Writer()));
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
