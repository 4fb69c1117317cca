/*
 * Prints calendars as months of day cells and checks the markup. The printer is given templates
 * reduced to the placeholder under test, so its output shows directly which days are marked, how
 * weeks are filled up or which entries run on a day. Each print call moves the printer on, and
 * HasMoreDays ends the loop. Calendars come from the platform with rules added, or from a small
 * implementation with freely chosen entries. The last tests cover the twelve-month preview and the
 * text form of a month.
 */
#include "ObjectAdminPage/CalendarPrinter.h"

#include "SchedulingTest.h"
#include "com/Object.h"
#include "repository/bag/Lists.h"

using testing::HasSubstr;

namespace {

class CalendarPrinterTest : public testing::Test {
protected:
    /// Rules as start year, month and day, end year, month and day, day of the week, and week.
    CComPtr<ISCalendar> Calendar(const std::vector<std::array<LONG, 8>>& rules) const
    {
        auto calendar = GetInterface<ISCalendar>(m_platform.New(PROGID_CALENDAR_W)).OrThrow();
        const auto list = Get(calendar, &ISCalendar::get_Rules).OrThrow();
        for (const auto& rule : rules)
            ThrowIfFailed(list->Add(rule[0], rule[1], rule[2], rule[3], rule[4], rule[5], rule[6], rule[7], nullptr));
        return calendar;
    }

    static std::vector<LONG> MarkedDays(ISCalendar* calendar, SDate month)
    {
        // The template consists of the mark alone, so a cell is empty exactly for a day that is
        // not marked.
        CCalendarMonthPrinter printer({L"%2", L"x"}, calendar);
        printer.SetMonth(month);
        std::vector<LONG> days;
        // The counter only keeps step with the printer. PrintDay has to be called once for each
        // day, since it is what moves the printer to the next.
        for (LONG day = 1; printer.HasMoreDays(); ++day) {
            if (!printer.PrintDay(false, false).IsEmpty())
                days.push_back(day);
        }
        return days;
    }

    TestPlatform m_platform;
};

std::vector<LONG> Days(LONG first, LONG last)
{
    std::vector<LONG> days;
    for (LONG day = first; day <= last; ++day)
        days.push_back(day);
    return days;
}

TEST_F(CalendarPrinterTest, RulesMarkTheirDaysAsTheCalendarItselfDoes)
{
    // The two values left out are 0, so neither the weekday nor the week limits the rule.
    constexpr std::array<LONG, 8> spring = {2031, 3, 15, 2031, 5, 10};
    // A 0 matches anything, weekdays count from Sunday as 1, and week 6 means the last seven days:
    // 22 to 28 in February 2031, where a fifth week does not exist. With years given, a rule is
    // one unbroken span, so spring covers all of April. Without years, months and days are tested
    // apart: months 2 to 11 with days 3 to 4 mark only the 3rd and 4th of July. Months 11 to 2 do
    // not wrap round, so December stays empty.
    const struct {
        std::vector<std::array<LONG, 8>> rules;
        SDate month;
        std::vector<LONG> marked;
    } cases[] = {
        {{{}}, {2032, 2, 17}, Days(1, 29)},
        {{{0, 0, 0, 0, 0, 0, 6, 6}}, {2031, 1, 1}, {31}},
        {{{0, 0, 0, 0, 0, 0, 0, 6}}, {2031, 2, 1}, Days(22, 28)},
        {{{0, 0, 0, 0, 0, 0, 0, 5}}, {2031, 2, 1}, {}},
        {{{0, 0, 0, 0, 0, 0, 1, 2}, {0, 0, 30, 0, 0, 31}}, {2031, 6, 1}, {8, 30}},
        {{spring}, {2031, 3, 1}, Days(15, 31)},
        {{spring}, {2031, 4, 1}, Days(1, 30)},
        {{spring}, {2031, 5, 1}, Days(1, 10)},
        {{spring}, {2032, 4, 1}, {}},
        {{{2031, 12, 30, 2032, 1, 2}}, {2032, 1, 1}, {1, 2}},
        {{{0, 11, 0, 0, 2, 0}}, {2031, 12, 1}, {}},
        {{{0, 2, 3, 0, 11, 4}}, {2040, 7, 1}, {3, 4}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::PrintToString(row.rules) + ToUtf8(FormatYearMonth(row.month)));
        const auto calendar = Calendar(row.rules);
        EXPECT_EQ(MarkedDays(calendar, row.month), row.marked);

        // Makes the first reading of a rule's week fail, so the printer cannot work from the rules
        // and has to get the same days another way. It must stay alive during the call below.
        const FailNthCall withoutRules(1, "get_WeekNumber");
        EXPECT_EQ(MarkedDays(calendar, row.month), row.marked);
        // Shows that the failure was really met; otherwise the second result would only repeat the
        // first.
        EXPECT_TRUE(withoutRules.Fired());
    }
}

TEST_F(CalendarPrinterTest, WeeksAreFilledUpToSevenColumns)
{
    CCalendarMonthPrinter printer({L"%3%1", {}, {}, L"[", L" "}, nullptr);
    const auto month = [&](LONG firstWeekday, LONG days, bool marksFirstColumn) {
        Markup weeks;
        for (printer.SetLayout(firstWeekday, days, marksFirstColumn); printer.HasMoreDays();)
            weeks += printer.PrintWeek(false) + L"|";
        return SWCharString((weeks + printer.PrintWeek(false) + printer.PrintDay(true, false)).Text());
    };
    // Six empty columns and ten days make 16 cells, so five more fill the third week. The bracket
    // stands only before a day in the first column, hence not before the 1. The calls after the
    // last day add nothing.
    EXPECT_EQ(month(6, 10, true), LR"(<td colspan="6"></td> 1|[2 3 4 5 6 7 8|[9 10<td colspan="5"></td>|)");
    EXPECT_EQ(month(0, 7, false), L" 1 2 3 4 5 6 7|");

    // Without a calendar a month has no days to print, although a layout set by hand works.
    printer.SetMonth({2031, 1, 1});
    EXPECT_FALSE(printer.HasMoreDays());
}

/// The platform's calendars give every entry one name. This one has entries 1, 2 and so on with any number of names
/// on every day, and those without a name are not active.
class NamedEntries : public Implements<ISCalendar> {
public:
    explicit NamedEntries(std::vector<std::vector<SWCharString>> names) : m_names(std::move(names)) {}

    // The rules and run days are not available from this calendar, so a printer can learn of a
    // day's runs only from its entries.
    HRESULT get_Rules(ISCalendarRuleList** /*rules*/) noexcept override { return E_NOTIMPL; }
    HRESULT IsRunDay(LONG, LONG, LONG, VARIANT_BOOL* /*runs*/) noexcept override { return E_NOTIMPL; }

    HRESULT GetDayEntries(LONG, LONG, LONG, ISIdList** entries) noexcept override
    {
        *entries = repository::MakeIdList(repository::Bag::New()).Detach();
        for (LONG entry = 1; entry <= std::ssize(m_names); ++entry)
            (*entries)->Add(entry);
        return S_OK;
    }

    HRESULT IsEntryActive(LONG entry, VARIANT_BOOL* active) noexcept override
    {
        *active = ToVariantBool(!NamesOf(entry).empty());
        return S_OK;
    }

    HRESULT GetEntryNames(LONG entry, ISStringList** names) noexcept override
    {
        *names = repository::MakeStringList(repository::Bag::New()).Detach();
        for (const SWCharString& name : NamesOf(entry))
            (*names)->Add(CComBSTR(name));
        return S_OK;
    }

private:
    // Entries count from 1 and the vector from 0. An entry must be one that GetDayEntries gave
    // out, as the index is not checked.
    const std::vector<SWCharString>& NamesOf(LONG entry) const { return m_names[static_cast<std::size_t>(entry - 1)]; }

    std::vector<std::vector<SWCharString>> m_names;
};

TEST(DayRuns, NameTheActiveEntriesAndCutLongListsShort)
{
    const SWCharString longName(1001, L'x');
    // Entry 2 has no names, so it is not active and is missing from the output. Five names are
    // printed in full, and of six the last becomes dots. The name of 1001 characters is kept
    // whole, but the one after it is cut.
    const std::vector<std::vector<SWCharString>> names = {
        {L"<a>", L"b", L"c", L"d", L"e"}, {}, {L"1", L"2", L"3", L"4", L"5", L"6"}, {longName, L"more"}};
    CCalendarMonthPrinter printer({L"%1|%4|%5|%6"}, MakeObject<NamedEntries>(names));
    printer.SetMonth({2031, 1, 1});
    EXPECT_EQ(printer.PrintDay(true, true).Text(), L"1|1;3;4|&lt;a&gt; b c d e;1 2 3 4 5 ...;" + longName + L" ...|");
}

TEST_F(CalendarPrinterTest, APreviewHasTwelveMonthsAndLinksToTheYearsAroundIt)
{
    const auto calendar = Calendar({{0, 0, 1, 0, 0, 1}});
    // Starting in November 2031, the twelfth month is October 2032, so the heading spans two
    // years. The day given, the 20th, makes no difference.
    const std::string html = ToUtf8(PrintCalendarMonth(m_platform.Session(), calendar, {2031, 11, 20}).value().Text());
    EXPECT_EQ(Between(html, "<caption>", "<"), "November&nbsp;&nbsp;2031");
    EXPECT_EQ(Between(html.substr(html.rfind("<caption>")), "<caption>", "<"), "October&nbsp;&nbsp;2032");
    EXPECT_THAT(html, AllOf(HasSubstr("2031 - 2032"), HasSubstr("\"2030_11\""), HasSubstr("\"2032_11\"")));
    // The first of November 2031 is a Saturday, which leaves six empty columns before it.
    EXPECT_THAT(html, HasSubstr(R"(<td colspan="6"></td><td class="list" data-colour="#7fff00">1</td></tr>)"));

    EXPECT_THAT(ToUtf8(PrintCalendarMonth(m_platform.Session(), calendar, {2031, 1, 1}).value().Text()),
                HasSubstr("in 2031<"));
    EXPECT_FALSE(PrintCalendarMonth(nullptr, calendar, {2031, 1, 1}));
}

TEST(MonthParameter, NamesAMonthOrElseGivesToday)
{
    EXPECT_EQ(ParseYearMonth(L"2031_3"), SDate(2031, 3, 1));
    EXPECT_EQ(FormatYearMonth({2031, 3, 9}), L"2031_3");
    // A wrong separator, a missing part, or a month or year out of range gives today and not an
    // error. 9999_2 is refused too, although both its parts are numbers: twelve months from there
    // would end in January 10000.
    for (const wchar_t* text : {L"2031-3", L"2031_", L"_3", L"2031_0", L"2031_13", L"70000_3", L"-5_3", L"9999_2"})
        EXPECT_EQ(ParseYearMonth(text), SDate::Today()) << ToUtf8(text);
}

} // namespace
