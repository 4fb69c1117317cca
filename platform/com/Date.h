// DATE as a time on the calendar, to the millisecond. A DATE has no time zone: it is what some clock shows.
#pragma once

#include "com/Types.h"

#include <chrono>

using ClockTime = std::chrono::local_time<std::chrono::milliseconds>;

/// Rounds to the nearest millisecond. Nothing outside the years 100 to 9999.
std::optional<ClockTime> DateToClockTime(DATE date) noexcept;
DATE ClockTimeToDate(ClockTime time) noexcept;

/// To the nearest second: "2031-03-05 14:30:00".
std::wstring ClockTimeToText(ClockTime time);
/// Reads what ClockTimeToText writes, also with a "T" for the blank, without the seconds, or without the time.
std::optional<ClockTime> ParseClockTime(std::wstring_view text) noexcept;
