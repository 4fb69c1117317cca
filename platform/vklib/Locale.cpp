/*
 * Answers questions about a locale by asking ICU, starting from a Windows LCID. LocaleOf turns the
 * LCID into an ICU locale, and the order of date fields, the delimiter and the place of AM or PM
 * are then read off the pattern that ICU proposes, not kept in tables. Patterns, calendar names
 * and date formats are cached per thread, so no locks are needed. An ICU failure becomes a
 * ComError, but a language tag that cannot be parsed is merely skipped.
 */
#include "vklib/Locale.h"

#include "vklib/Icu.h"
#include "vklib/Resources.h"

#include <unicode/dcfmtsym.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>

#include <cmath>
#include <map>

inline namespace VKLib301 {

namespace {

icu::Locale LocaleOf(LCID lcid)
{
    char name[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    // One byte is held back because ICU writes no terminator when a name fills the buffer exactly;
    // the zeroed last byte then ends it.
    uloc_getLocaleForLCID(lcid, name, sizeof name - 1, &status);
    const bool known = U_SUCCESS(status) && std::string_view(name) != "root";
    icu::Locale locale(known ? name : "en_US");

    // The status is reset because ICU functions do nothing when they are handed a failed one, and
    // an unknown LCID may have left it so. The calendar is fixed since some locales default to
    // another: Thai would write 2024 as 2567.
    status = U_ZERO_ERROR;
    locale.setKeywordValue("calendar", "gregorian", status);
    ThrowIfIcuFailed(status);
    return locale;
}

/// The LCID of a tag, or of its language when the region has none; 0 when the language is not known.
LCID LcidOfTag(std::wstring_view tag)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(ToUtf8(tag), status);
    if (U_FAILURE(status))
        return 0;
    return locale.getLCID() != 0 ? locale.getLCID() : uloc_getLCID(locale.getLanguage());
}

/// The locale's pattern for the fields of `skeleton`, without its quoted words. Working one out takes ICU about a
/// millisecond, and a page asks for a few, so each thread keeps those that it has worked out.
const SWCharString& FieldPattern(std::wstring_view skeleton, LCID locale)
{
    thread_local std::map<std::pair<SWCharString, LCID>, SWCharString, std::less<>> known;
    const auto found = known.find(std::pair(SWCharString(skeleton), locale));
    if (found != known.end())
        return found->second;

    UErrorCode status = U_ZERO_ERROR;
    const auto generator = Owned(icu::DateTimePatternGenerator::createInstance(LocaleOf(locale), status));
    const SWCharString pattern = FromIcu(generator->getBestPattern(ToIcu(skeleton), status));
    ThrowIfIcuFailed(status);

    SWCharString fields;
    // Quotes split the pattern into pieces that are outside and inside by turns. The body keeps
    // one and the loop step drops the next, so "d 'de' MMMM" gives "d  MMMM", and the d of "de" is
    // not taken for a day field.
    for (SStrTok pieces(pattern, L'\''); !pieces.AtEnd(); pieces.LeftStr())
        fields += pieces.LeftStr();
    // Entries are never erased and a map does not move its nodes, so the reference stays good as
    // long as the thread lives.
    return known.try_emplace(std::pair(SWCharString(skeleton), locale), std::move(fields)).first->second;
}

// Compares the first positions of two pattern letters, whose case matters. With "M/d/y", d is at 2
// and M at 0, so the day does not precede the month. A missing letter counts as last.
bool DateFieldPrecedes(wchar_t first, wchar_t second, LCID locale)
{
    const SWCharString pattern = FieldPattern(L"yMd", locale);
    return pattern.find(first) < pattern.find(second);
}

using NameList = const icu::UnicodeString* (icu::DateFormatSymbols::*)(int32_t&, icu::DateFormatSymbols::DtContextType,
                                                                       icu::DateFormatSymbols::DtWidthType) const;

// Picks one name from the list that `list` points to, in the form used when the name stands alone
// and not within a date. An index outside the list gives an empty text.
SWCharString CalendarName(NameList list, std::int64_t index, LCID locale)
{
    thread_local std::map<LCID, icu::DateFormatSymbols> known;
    auto found = known.find(locale);
    if (found == known.end()) {
        UErrorCode status = U_ZERO_ERROR;
        icu::DateFormatSymbols symbols(LocaleOf(locale), status);
        ThrowIfIcuFailed(status);
        found = known.emplace(locale, std::move(symbols)).first;
    }
    int32_t count = 0;
    const auto* names = (found->second.*list)(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE);
    return index >= 0 && index < count ? FromIcu(names[index]) : SWCharString();
}

SWCharString FormatWithStyle(icu::DateFormat::EStyle dateStyle, const SDateTime& time, LCID locale,
                             const STimeZone& zone)
{
    // A format is costly to make and may not be shared by threads, so each thread keeps its own.
    thread_local std::map<std::pair<icu::DateFormat::EStyle, LCID>, std::unique_ptr<icu::DateFormat>> known;
    std::unique_ptr<icu::DateFormat>& format = known[std::pair(dateStyle, locale)];
    // If making the format throws, the slot stays null and the next call tries again.
    if (!format)
        format = Owned(icu::DateFormat::createDateTimeInstance(dateStyle, icu::DateFormat::kMedium, LocaleOf(locale)));
    // The zone is not part of the cache key, so it must be set on every call, or the last caller's
    // zone would apply.
    format->setTimeZone(*ToIcu(zone));
    icu::UnicodeString text;
    // ICU reads this number as milliseconds since 1970.
    return FromIcu(format->format(static_cast<UDate>(time.GetInstant().time_since_epoch().count()), text));
}

} // namespace

LCID SLocale::Rfc1766ToLcid(std::wstring_view languages)
{
    LCID best = LOCALE_ENGLISH_US;
    double bestWeight = 0;
    for (SStrTok list(languages, L','); !list.AtEnd();) {
        SStrTok entry(list.LeftStr(), L';');
        const LCID lcid = LcidOfTag(Trim(entry.LeftStr()));
        const std::wstring_view parameter = Trim(entry.LeftStr());
        const double weight =
            parameter.starts_with(L"q=") ? SWCharStringConv::FromString<double>(parameter.substr(2)).value_or(0) : 1;
        // Being strictly greater keeps the earlier of two equal weights and rules out q=0, as well
        // as a weight that cannot be read. For "fr;q=0.5, de", fr is taken first at 0.5, then de
        // replaces it at 1.
        if (lcid != 0 && weight > bestWeight) {
            best = lcid;
            bestWeight = weight;
        }
    }
    return best;
}

SWCharString SLocale::GetLanguageFromRfc1766(std::wstring_view languages)
{
    return FromUtf8(LocaleOf(Rfc1766ToLcid(languages)).getLanguage());
}

SWCharString SLocale::GetMonthString(LONG month, LCID locale)
{
    // Widened before the subtraction, so that the lowest LONG does not overflow; January becomes
    // index 0.
    return CalendarName(&icu::DateFormatSymbols::getMonths, std::int64_t{month} - 1, locale);
}

SWCharString SLocale::GetWeekdayString(LONG weekday, LCID locale)
{
    // ICU's weekday list has Sunday at 1 and an empty entry at 0, so the number serves as the
    // index unchanged.
    return CalendarName(&icu::DateFormatSymbols::getWeekdays, weekday, locale);
}

SWCharString SLocale::GetDateDelimiterForFormat(LCID locale)
{
    const SWCharString pattern = FieldPattern(L"yMd", locale);
    // "d.M.y" gives "."; a pattern with none of the three falls back to "/".
    const std::size_t delimiter = pattern.find_first_of(L"/.-");
    return delimiter != SWCharString::npos ? pattern.substr(delimiter, 1) : L"/";
}

bool SLocale::PreferDayBeforeMonth(LCID locale)
{
    return DateFieldPrecedes(L'd', L'M', locale);
}

bool SLocale::PreferMonthBeforeYear(LCID locale)
{
    return DateFieldPrecedes(L'M', L'y', locale);
}

AmPmPlace SLocale::PreferAmPmBeforeTime(LCID locale)
{
    // The j stands for the locale's preferred hour, so a 24-hour locale has no marker in its
    // pattern. The marker is compared with the minutes, as the hour's letter varies: in "h:mm a"
    // it is at 5 and m at 2, so it comes after.
    const SWCharString pattern = FieldPattern(L"jm", locale);
    const std::size_t marker = pattern.find_first_of(L"abB");
    if (marker == SWCharString::npos)
        return AmPmPlace::Nowhere;
    return marker < pattern.find(L'm') ? AmPmPlace::BeforeTime : AmPmPlace::AfterTime;
}

SWCharString SLocale::FormatTime(const SDateTime& time, LCID locale, const STimeZone& zone)
{
    return FormatWithStyle(icu::DateFormat::kNone, time, locale, zone);
}

SWCharString SLocale::FormatDateTime(const SDateTime& time, LCID locale, const STimeZone& zone)
{
    return FormatWithStyle(icu::DateFormat::kMedium, time, locale, zone);
}

SWCharString SLocale::GetDecimalSeparatorForNumber(LCID locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(LocaleOf(locale), status);
    ThrowIfIcuFailed(status);
    return FromIcu(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
}

SWCharString SDateTimeString::GetLongDay(LONG day)
{
    // Shifts from 0 for Sunday to the 1 that GetWeekdayString expects.
    return SLocale::GetWeekdayString(day + 1, SResManager::ThreadLocale());
}

std::optional<SWCharString> SStringConvByLocale::ToString(double value, int decimals, LCID locale)
{
    if (!std::isfinite(value))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // With two decimals, 1234.5 becomes "1,234.50" in US English and "1.234,50" in German.
    const icu::UnicodeString text = icu::number::NumberFormatter::withLocale(LocaleOf(locale))
                                        .precision(icu::number::Precision::fixedFraction(decimals))
                                        .formatDouble(value, status)
                                        .toString(status);
    // One check covers the whole chain, since a failed status is carried through to the end.
    ThrowIfIcuFailed(status);
    return FromIcu(text);
}

} // namespace VKLib301
