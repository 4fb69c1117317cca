// Days, moments and time zones, on the Gregorian calendar of the years 100 to 9999. All of them are plain values.
//
// A pattern is a text in which runs of the letters y, M, d, H, m, s and S stand for the year, month, day, hour of 24,
// minute, second and millisecond, each padded with zeros to the length of its run: "yyyy-MM-dd HH:mm:ss.SSS", "d/M".
#pragma once

#include "com/Date.h"
#include "com/Variant.h"
#include "vklib/Strings.h"

#include <compare>

inline namespace VKLib301 {

class STimeZone {
public:
    static const STimeZone TZ_UTC;
    /// The machine's zone.
    static const STimeZone TZ_Local;

    /// A name of the time-zone database, such as "Europe/Oslo". An unknown name is UTC, an empty one TZ_Local.
    explicit STimeZone(std::wstring_view name) : m_name(name) {}

    const SWCharString& Name() const noexcept { return m_name; }

private:
    SWCharString m_name;
};

/// A day of the calendar. It holds any three numbers, and IsValid tells whether there is such a day.
class SDate {
public:
    constexpr SDate(LONG year, LONG month, LONG day) noexcept : m_year(year), m_month(month), m_day(day) {}

    /// In the machine's zone.
    static SDate Today();

    LONG GetYear() const noexcept { return m_year; }
    /// From 1.
    LONG GetMonth() const noexcept { return m_month; }
    LONG GetDay() const noexcept { return m_day; }

    bool IsValid() const noexcept;

    // These throw ComError for a date that is not valid.

    /// 0 is Sunday.
    LONG GetDayOfWeek() const;
    LONG GetDaysInMonth() const;
    SWCharString Format(std::wstring_view pattern) const;

    // NOLINTNEXTLINE(modernize-use-nullptr): the check takes the 0 of the generated comparison for a pointer
    friend constexpr std::strong_ordering operator<=>(const SDate&, const SDate&) = default;

private:
    LONG m_year;
    LONG m_month;
    LONG m_day;
};

/// A moment, to the millisecond. What a clock shows at that moment depends on the zone.
class SDateTime {
public:
    using Instant = std::chrono::sys_time<std::chrono::milliseconds>;

    explicit SDateTime(Instant instant) noexcept : m_instant(instant) {}

    static SDateTime GetCurrentDateTime() noexcept;
    /// Nothing when there is no such day or time of day. A time that the zone's clocks skip moves forward by the gap.
    static std::optional<SDateTime> FromParts(SDate date, LONG hour, LONG minute, LONG second, const STimeZone& zone);

    Instant GetInstant() const noexcept { return m_instant; }
    SDate GetDate(const STimeZone& zone) const;
    LONG GetHour(const STimeZone& zone) const;
    LONG GetMinute(const STimeZone& zone) const;
    DATE ToDATE(const STimeZone& zone) const;
    SWCharString Format(std::wstring_view pattern, const STimeZone& zone) const;

    friend bool operator==(const SDateTime&, const SDateTime&) = default;

private:
    Instant m_instant;
};

/// The moment at which the zone's clocks show `date`. Throws ComError for a DATE out of range.
SDateTime sicDATEToSDateTime(DATE date, const STimeZone& zone);

/// As "2031-03-05 14:30:00"; empty for an empty value and for one that is no date.
SWCharString sicVariantDateToSString(const VARIANT& value);

} // namespace VKLib301
