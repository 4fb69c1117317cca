/*
 * Checks dates, points in time and locale data against fixed values. A calendar date and a time of
 * day become an SDateTime through a time zone, and the tests lead it back through Format, GetDate
 * and ToDATE, so an error in either direction shows. The locale tests go from a browser's language
 * list to an LCID, and from LCIDs to names, layouts and formatted text.
 */
#include "vklib/DateTime.h"

#include "com/Boundary.h"
#include "vklib/Locale.h"

#include <gmock/gmock.h>

namespace {

constexpr wchar_t STAMP[] = L"yyyy-MM-dd HH:mm:ss.SSS";
constexpr LCID GERMAN = 0x0407;

TEST(SDate, KnowsTheCalendar)
{
    // This count starts with Sunday as 0, so 4 is a Thursday.
    EXPECT_EQ(SDate(2024, 2, 29).GetDayOfWeek(), 4);
    EXPECT_EQ(SDate(2024, 2, 1).GetDaysInMonth(), 29);
    EXPECT_EQ(SDate(2024, 3, 5).Format(L"d.M.yyyy"), L"5.3.2024");
    EXPECT_LT(SDate(2023, 12, 31), SDate(2024, 1, 1));
    // 257 and 2024 + 65536 would turn into the valid values 1 and 2024 if they were cut to 8 or 16
    // bits, so the range has to be checked before a part is narrowed. 2100 is no leap year, as it
    // is divisible by 100 but not by 400.
    for (const SDate date : {SDate(2100, 2, 29), SDate(2024, 13, 1), SDate(2024, 257, 1), SDate(2024, 1, 257),
                             SDate(2024 + 65536, 1, 1), SDate(0, 0, 0)}) {
        EXPECT_FALSE(date.IsValid());
        EXPECT_THROW(date.GetDayOfWeek(), ComError);
    }
}

TEST(SDateTime, ConvertsBetweenZones)
{
    const STimeZone oslo(L"Europe/Oslo");
    // Oslo is one hour ahead of UTC in winter and two in summer, so 00:30 on 1 January still
    // belongs to the previous year in UTC. The skipped 02:30 is read with the winter offset,
    // giving 01:30 UTC, which is 03:30 on the local clock.
    const std::tuple<SDate, LONG, std::wstring_view> cases[] = {
        {{2024, 1, 1}, 0, L"2023-12-31 23:30:00.000"},
        {{2024, 7, 1}, 12, L"2024-07-01 10:30:00.000"},
        {{2024, 3, 31}, 2, L"2024-03-31 01:30:00.000"}, // the clocks skip this hour
    };
    for (const auto& [date, hour, utc] : cases) {
        const SDateTime time = SDateTime::FromParts(date, hour, 30, 0, oslo).value();
        EXPECT_EQ(time.Format(STAMP, STimeZone::TZ_UTC), utc);
        EXPECT_EQ(time.GetDate(oslo), date);
        EXPECT_EQ(sicDATEToSDateTime(time.ToDATE(oslo), oslo), time);
    }
    // Parts out of range give an empty result; they do not roll over into the next day or the
    // previous hour.
    EXPECT_FALSE(SDateTime::FromParts({2024, 1, 1}, 24, 0, 0, oslo));
    EXPECT_FALSE(SDateTime::FromParts({2024, 1, 1}, 0, -1, 0, oslo));
}

TEST(SDateTime, KeepsTheMillisecondsOfADate)
{
    // A DATE counts days, so .5 is noon and 7 ms are 0.007 / 86400 of a day. Such a small fraction
    // must survive the conversion from double. An unknown zone name acts as UTC.
    const DATE date = 36526.5 + 0.007 / 86400;
    EXPECT_EQ(sicDATEToSDateTime(date, STimeZone(L"No/Such")).Format(STAMP, STimeZone::TZ_UTC),
              L"2000-01-01 12:00:00.007");
    EXPECT_THROW(sicDATEToSDateTime(1e300, STimeZone::TZ_UTC), ComError);

    EXPECT_EQ(sicVariantDateToSString(CComVariant::Date(date)), L"2000-01-01 12:00:00");
    EXPECT_EQ(sicVariantDateToSString(CComVariant()), L"");
}

TEST(SLocale, PicksTheBestKnownLanguageOfAList)
{
    // The highest q wins wherever it stands in the list, and q=0 rules a language out. Unknown
    // tags and * are passed over, and a list that leaves nothing falls back to US English.
    const std::tuple<std::wstring_view, LCID, std::wstring_view> cases[] = {
        {L"de-DE,de;q=0.9,en;q=0.8", GERMAN, L"de"}, {L"en;q=0.5, ja-jp; q=0.7", 0x0411, L"ja"},
        {L"xx-YY,*,fr-FR;q=0.1", 0x040C, L"fr"},     {L"de-DE;q=0", LOCALE_ENGLISH_US, L"en"},
        {L"\"><script>", LOCALE_ENGLISH_US, L"en"},  {L"", LOCALE_ENGLISH_US, L"en"},
    };
    for (const auto& [languages, lcid, language] : cases) {
        EXPECT_EQ(SLocale::Rfc1766ToLcid(languages), lcid) << ToUtf8(languages);
        EXPECT_EQ(SLocale::GetLanguageFromRfc1766(languages), language);
    }
}

TEST(SLocale, KnowsHowADateAndATimeAreLaidOut)
{
    using Layout = std::tuple<SWCharString, bool, bool, AmPmPlace>;
    // The fields are the delimiter, day before month, month before year and the place of AM/PM.
    // Two times false, as for 0x041D, means year, month, day. LCID 0 and the user default act like
    // US English.
    const std::pair<LCID, Layout> cases[] = {
        {LOCALE_ENGLISH_US, {L"/", false, true, AmPmPlace::AfterTime}},
        {0, {L"/", false, true, AmPmPlace::AfterTime}},
        {LOCALE_USER_DEFAULT, {L"/", false, true, AmPmPlace::AfterTime}},
        {GERMAN, {L".", true, true, AmPmPlace::Nowhere}},
        {0x041D, {L"-", false, false, AmPmPlace::Nowhere}},
        {0x0412, {L".", false, false, AmPmPlace::BeforeTime}},
    };
    for (const auto& [lcid, layout] : cases) {
        EXPECT_EQ(Layout(SLocale::GetDateDelimiterForFormat(lcid), SLocale::PreferDayBeforeMonth(lcid),
                         SLocale::PreferMonthBeforeYear(lcid), SLocale::PreferAmPmBeforeTime(lcid)),
                  layout)
            << lcid;
    }
}

TEST(SLocale, NamesAndFormats)
{
    EXPECT_EQ(SLocale::GetMonthString(3, GERMAN), L"M\u00E4rz");
    EXPECT_EQ(SLocale::GetMonthString(13, GERMAN), L"");
    // Weekdays count from 1 for Sunday here but from 0 in GetLongDay below, where 6 is Saturday;
    // the two numbers must not be mixed.
    EXPECT_EQ(SLocale::GetWeekdayString(1, GERMAN), L"Sonntag");
    EXPECT_EQ(SDateTimeString::GetLongDay(6), L"Saturday");
    EXPECT_EQ(SStringConvByLocale::ToString(1234.5, 2, GERMAN), L"1.234,50");
    EXPECT_EQ(SLocale::GetDecimalSeparatorForNumber(GERMAN), L",");

    const SDateTime noon = sicDATEToSDateTime(36526.5, STimeZone::TZ_UTC);
    EXPECT_EQ(SLocale::FormatTime(noon, GERMAN, STimeZone(L"Asia/Tokyo")), L"21:00:00");
    EXPECT_EQ(SLocale::FormatDateTime(noon, GERMAN, STimeZone::TZ_UTC), L"01.01.2000, 12:00:00");
}

} // namespace
