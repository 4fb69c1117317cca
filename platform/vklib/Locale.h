// How a locale names and writes dates, times and numbers. Any thread may ask. An unknown LCID is LOCALE_ENGLISH_US.
#pragma once

#include "vklib/DateTime.h"

inline namespace VKLib301 {

inline constexpr LCID LOCALE_ENGLISH_US = 0x0409;

/// Where a locale's time of day has its AM or PM.
enum class AmPmPlace { AfterTime = 0, BeforeTime = 1, Nowhere = 2 };

namespace SLocale {

// These two take a language tag or a whole Accept-Language list, of which the known language with the highest weight
// counts. Without one it is English.

LCID Rfc1766ToLcid(std::wstring_view languages);
/// The language alone, in small letters: "de" for "de-CH".
SWCharString GetLanguageFromRfc1766(std::wstring_view languages);

/// 1 is January. Empty for a number that is no month.
SWCharString GetMonthString(LONG month, LCID locale);
/// 1 is Sunday. Empty for a number that is no weekday.
SWCharString GetWeekdayString(LONG weekday, LCID locale);

/// "/", "." or "-".
SWCharString GetDateDelimiterForFormat(LCID locale);
bool PreferDayBeforeMonth(LCID locale);
bool PreferMonthBeforeYear(LCID locale);
AmPmPlace PreferAmPmBeforeTime(LCID locale);

SWCharString FormatTime(const SDateTime& time, LCID locale, const STimeZone& zone);
SWCharString FormatDateTime(const SDateTime& time, LCID locale, const STimeZone& zone);

SWCharString GetDecimalSeparatorForNumber(LCID locale);

} // namespace SLocale

namespace SDateTimeString {

/// The weekday's name in the thread's locale. 0 is Sunday.
SWCharString GetLongDay(LONG day);

} // namespace SDateTimeString

namespace SStringConvByLocale {

/// With the locale's separators and exactly that many decimals. Nothing for a value that is not finite.
std::optional<SWCharString> ToString(double value, int decimals, LCID locale);

} // namespace SStringConvByLocale

} // namespace VKLib301
