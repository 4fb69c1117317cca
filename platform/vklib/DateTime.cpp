/*
 * Converts between moments and what a zone's clocks show, and checks and formats days. Both
 * directions rest on Offset, the one function here that asks ICU: OnClock adds the offset to an
 * instant, FromClock subtracts it from a clock time. SDateTime's zone-dependent readers go through
 * OnClock first and then split or format the clock time. SDate knows no zone and is validated
 * before its calendar arithmetic.
 */
#include "vklib/DateTime.h"

#include "vklib/Icu.h"

using namespace std::chrono;

inline namespace VKLib301 {

namespace {

constexpr LONG FIRST_YEAR = 100;
constexpr LONG LAST_YEAR = 9999;

/// How far the zone's clocks are ahead of UTC at a moment, or, when `onClock`, as they show a time.
milliseconds Offset(const STimeZone& zone, milliseconds sinceEpoch, bool onClock)
{
    // The name decides, so any zone constructed as "UTC" skips ICU, not just the constant itself.
    if (zone.Name() == STimeZone::TZ_UTC.Name())
        return {};
    int32_t standard = 0;
    int32_t daylight = 0;
    UErrorCode status = U_ZERO_ERROR;
    // With onClock set, ICU reads the milliseconds as local wall time. In a spring gap from 02:00
    // to 03:00 at UTC+1, 02:30 takes the standard offset, becomes 01:30 UTC and shows as 03:30.
    ToIcu(zone)->getOffset(static_cast<UDate>(sinceEpoch.count()), static_cast<UBool>(onClock), standard, daylight,
                           status);
    ThrowIfIcuFailed(status);
    return milliseconds(standard + daylight);
}

ClockTime OnClock(SDateTime::Instant instant, const STimeZone& zone)
{
    return ClockTime(instant.time_since_epoch() + Offset(zone, instant.time_since_epoch(), false));
}

SDateTime FromClock(ClockTime time, const STimeZone& zone)
{
    return SDateTime(SDateTime::Instant(time.time_since_epoch() - Offset(zone, time.time_since_epoch(), true)));
}

// Does not check its input, so callers must have established IsValid, or test ok() on the result.
year_month_day CalendarDay(const SDate& date) noexcept
{
    return year(date.GetYear()) / date.GetMonth() / date.GetDay();
}

year_month_day ValidCalendarDay(const SDate& date)
{
    if (!date.IsValid())
        throw ComError(E_INVALIDARG, L"There is no such date.");
    return CalendarDay(date);
}

SDate DateOf(ClockTime time) noexcept
{
    // Floor rounds towards the past, which matters before 1970: one hour before the epoch belongs
    // to 31 December 1969 at 23:00, where truncation would give 1 January.
    const year_month_day date(floor<days>(time));
    return {int{date.year()}, static_cast<LONG>(unsigned{date.month()}), static_cast<LONG>(unsigned{date.day()})};
}

hh_mm_ss<milliseconds> TimeOfDay(ClockTime time) noexcept
{
    return hh_mm_ss(time - floor<days>(time));
}

SWCharString FormatClockTime(ClockTime time, std::wstring_view pattern)
{
    constexpr std::wstring_view letters = L"yMdHmsS";
    const SDate date = DateOf(time);
    const auto clock = TimeOfDay(time);
    // The fields must stay in the order of `letters`, because a letter's position is the index
    // used here.
    const std::array<long, letters.size()> fields{date.GetYear(),
                                                  date.GetMonth(),
                                                  date.GetDay(),
                                                  clock.hours().count(),
                                                  clock.minutes().count(),
                                                  clock.seconds().count(),
                                                  clock.subseconds().count()};

    SWCharString text;
    while (!pattern.empty()) {
        // At the last run the search finds nothing and substr takes the whole remainder.
        const std::wstring_view run = pattern.substr(0, pattern.find_first_not_of(pattern.front()));
        pattern.remove_prefix(run.size());
        if (const std::size_t field = letters.find(run.front()); field != std::wstring_view::npos) {
            const SWCharString digits = std::to_wstring(fields[field]);
            // Taking the larger length first keeps the unsigned subtraction from wrapping. "SSS"
            // with 7 gives 3 - 1 = 2 zeros, so "007"; "d" with 14 gives none, and digits are never
            // cut.
            text.append(std::max(run.size(), digits.size()) - digits.size(), L'0').append(digits);
        } else {
            text += run;
        }
    }
    return text;
}

} // namespace

const STimeZone STimeZone::TZ_UTC(L"UTC");
const STimeZone STimeZone::TZ_Local(L"");

SDate SDate::Today()
{
    return SDateTime::GetCurrentDateTime().GetDate(STimeZone::TZ_Local);
}

// 30 February passes the ranges and is refused by ok().
bool SDate::IsValid() const noexcept
{
    // The ranges come first because the standard calendar keeps only the low bits of a number.
    return m_year >= FIRST_YEAR && m_year <= LAST_YEAR && m_month >= 1 && m_month <= 12 && m_day >= 1 && m_day <= 31 &&
           CalendarDay(*this).ok();
}

LONG SDate::GetDayOfWeek() const
{
    // The C encoding counts from Sunday as 0, so Wednesday 5 March 2031 gives 3.
    return static_cast<LONG>(weekday(local_days(ValidCalendarDay(*this))).c_encoding());
}

LONG SDate::GetDaysInMonth() const
{
    const year_month_day date = ValidCalendarDay(*this);
    return static_cast<LONG>(unsigned{(date.year() / date.month() / last).day()});
}

SWCharString SDate::Format(std::wstring_view pattern) const
{
    // The day enters as its midnight, so the time letters in a pattern come out as zeros.
    return FormatClockTime(local_days(ValidCalendarDay(*this)), pattern);
}

SDateTime SDateTime::GetCurrentDateTime() noexcept
{
    return SDateTime(floor<milliseconds>(system_clock::now()));
}

std::optional<SDateTime> SDateTime::FromParts(SDate date, LONG hour, LONG minute, LONG second, const STimeZone& zone)
{
    // Second 60 is refused, so a leap second cannot be expressed.
    if (!date.IsValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    return FromClock(local_days(CalendarDay(date)) + hours(hour) + minutes(minute) + seconds(second), zone);
}

SDate SDateTime::GetDate(const STimeZone& zone) const
{
    return DateOf(OnClock(m_instant, zone));
}

LONG SDateTime::GetHour(const STimeZone& zone) const
{
    return static_cast<LONG>(TimeOfDay(OnClock(m_instant, zone)).hours().count());
}

LONG SDateTime::GetMinute(const STimeZone& zone) const
{
    return static_cast<LONG>(TimeOfDay(OnClock(m_instant, zone)).minutes().count());
}

DATE SDateTime::ToDATE(const STimeZone& zone) const
{
    return ClockTimeToDate(OnClock(m_instant, zone));
}

SWCharString SDateTime::Format(std::wstring_view pattern, const STimeZone& zone) const
{
    return FormatClockTime(OnClock(m_instant, zone), pattern);
}

SDateTime sicDATEToSDateTime(DATE date, const STimeZone& zone)
{
    const std::optional<ClockTime> time = DateToClockTime(date);
    if (!time)
        throw ComError(DISP_E_OVERFLOW);
    return FromClock(*time, zone);
}

SWCharString sicVariantDateToSString(const VARIANT& value)
{
    // An empty value is caught before AsDate sees it. No zone is applied: the text shows the clock
    // time the DATE holds.
    const std::optional<DATE> date = value.vt == VT_EMPTY ? std::nullopt : AsDate(value);
    const std::optional<ClockTime> time = date ? DateToClockTime(*date) : std::nullopt;
    return time ? ClockTimeToText(*time) : SWCharString();
}

} // namespace VKLib301
