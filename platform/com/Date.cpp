/*
 * Converts between a DATE, a time on the calendar and text. A DATE is split into whole days from
 * day 0 and a fraction that counts forwards within its day, and ClockTimeToDate joins the two
 * again under the same sign rule. Text is read against a fixed shape, field by field.
 */
#include "com/Date.h"

#include <cmath>
#include <cwchar>

using namespace std::chrono;

namespace {

constexpr local_days DAY_ZERO{1899y / December / 30};
constexpr local_days FIRST_DAY{100y / January / 1};
constexpr local_days END_DAY{10000y / January / 1};
constexpr double MILLISECONDS_PER_DAY = 86'400'000;

} // namespace

// Before day 0 only the whole part of a DATE counts backwards: -1.25 is six in the morning of day -1.

std::optional<ClockTime> DateToClockTime(DATE date) noexcept
{
    // Written as a negation so that NaN is turned away too; the bound also keeps the day count
    // within the range of lround.
    if (!(std::abs(date) < 1e7))
        return std::nullopt;
    double wholeDays = 0;
    // modf gives both parts the sign of the date: -1.25 becomes -1 and -0.25, and abs makes the
    // latter 06:00.
    const double fraction = std::abs(std::modf(date, &wholeDays));
    const ClockTime time =
        DAY_ZERO + days(std::lround(wholeDays)) + milliseconds(std::lround(fraction * MILLISECONDS_PER_DAY));
    // Checked after rounding, which can carry a time just before midnight into the next day.
    if (time < FIRST_DAY || time >= END_DAY)
        return std::nullopt;
    return time;
}

DATE ClockTimeToDate(ClockTime time) noexcept
{
    const local_days midnight = floor<days>(time);
    const auto wholeDays = static_cast<double>((midnight - DAY_ZERO).count());
    // The fraction takes the sign of the day: 06:00 on day -1 gives -1 - 0.25 = -1.25.
    return wholeDays + std::copysign(static_cast<double>((time - midnight).count()) / MILLISECONDS_PER_DAY, wholeDays);
}

std::wstring ClockTimeToText(ClockTime time)
{
    // Rounded before the day is split off, so that 23:59:59.700 becomes 00:00:00 of the next day.
    const local_seconds rounded = round<seconds>(time);
    const local_days midnight = floor<days>(rounded);
    const year_month_day date(midnight);
    const hh_mm_ss clock(rounded - midnight);
    wchar_t text[32];
    std::swprintf(text, std::size(text), L"%04d-%02u-%02u %02ld:%02ld:%02ld", int{date.year()}, unsigned{date.month()},
                  unsigned{date.day()}, clock.hours().count(), clock.minutes().count(), clock.seconds().count());
    return text;
}

std::optional<ClockTime> ParseClockTime(std::wstring_view text) noexcept
{
    constexpr std::wstring_view shape = L"####-##-## ##:##:##";
    // The lengths 10, 16 and 19: a date alone, with minutes, and with seconds.
    if (text.size() != shape.find(L' ') && text.size() != shape.rfind(L':') && text.size() != shape.size())
        return std::nullopt;

    // Fields that the text does not reach stay 0, so a date alone means midnight.
    std::array<unsigned, 6> fields{};
    std::size_t field = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (shape[i] == L'#' && text[i] >= L'0' && text[i] <= L'9')
            fields[field] = fields[field] * 10 + static_cast<unsigned>(text[i] - L'0');
        else if (shape[i] != L'#' && (text[i] == shape[i] || (shape[i] == L' ' && text[i] == L'T')))
            ++field;
        else
            return std::nullopt;
    }

    const year_month_day date{year(static_cast<int>(fields[0])), month(fields[1]), day(fields[2])};
    if (!date.ok() || local_days(date) < FIRST_DAY || fields[3] > 23 || fields[4] > 59 || fields[5] > 59)
        return std::nullopt;
    return local_days(date) + hours(fields[3]) + minutes(fields[4]) + seconds(fields[5]);
}
