#include "ObjectAdminPage/CalendarPrinter.h"

#include "BasicPage/PageContext.h"
#include "ObjectAdminPage/CalendarRule.h"
#include "vklib/Locale.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr LONG MONTHS_PER_YEAR = 12;
constexpr LONG MAX_NAMES_PER_ENTRY = 5;
constexpr std::size_t MAX_NAMES_LENGTH = 1000;

Result<std::vector<CalendarRuleFields>> ReadRules(ISCalendar* calendar)
{
    const auto list = Get(calendar, &ISCalendar::get_Rules);
    if (!list)
        return {list.hr};

    std::vector<CalendarRuleFields> rules;
    const HRESULT hr = ForEachItem(list.Value(), [&](ISCalendarRule* stored) {
        const Result<CalendarRuleFields> rule = ReadCalendarRule(stored);
        rules.push_back(rule.Or({}));
        return rule.hr;
    });
    return Result<std::vector<CalendarRuleFields>>::Of(hr, std::move(rules));
}

void AssertRangesAreWhole(const CalendarRuleFields& rule)
{
    const auto& [startDay, startMonth, startYear] = rule.start;
    const auto& [endDay, endMonth, endYear] = rule.end;
    SVERIFY((startYear == 0) == (endYear == 0));
    SVERIFY((startMonth == 0) == (endMonth == 0));
    SVERIFY((startDay == 0) == (endDay == 0));
}

/// A rule with a year, a month and a day spans from one date to another. In any other each range holds by itself.
bool Spans(const CalendarRuleFields::Day& start, const CalendarRuleFields::Day& end, SDate date)
{
    if (start.year != 0 && start.month != 0 && start.day != 0)
        return date >= SDate(start.year, start.month, start.day) && date <= SDate(end.year, end.month, end.day);
    const auto within = [](LONG value, LONG first, LONG last) {
        return first == 0 || (value >= first && value <= last);
    };
    return within(date.GetYear(), start.year, end.year) && within(date.GetMonth(), start.month, end.month) &&
           within(date.GetDay(), start.day, end.day);
}

bool Selects(const CalendarRuleFields& rule, SDate date, LONG daysInMonth, LONG dayOfWeek)
{
    const bool inWeek = rule.week == qvLastWeekOfMonth ? date.GetDay() > daysInMonth - DAYS_PER_WEEK
                                                       : rule.week == (date.GetDay() - 1) / DAYS_PER_WEEK + 1;
    return Spans(rule.start, rule.end, date) && (rule.week == 0 || inWeek) &&
           (rule.dayOfWeek == 0 || rule.dayOfWeek == dayOfWeek);
}

SWCharString EntryNames(ISCalendar* calendar, LONG entry)
{
    const auto names = Get(calendar, &ISCalendar::GetEntryNames, entry).Or({});
    const LONG count = GetCount(names).Or({});
    SWCharString text;
    for (LONG position = 1; position <= count; ++position) {
        if (position > MAX_NAMES_PER_ENTRY || text.size() > MAX_NAMES_LENGTH)
            return text + L" ...";
        if (const Result<SWCharString> name = GetItemAt(names, position))
            AppendSeparated(text, L" ", name.Value());
    }
    return text;
}

SDate MonthsAfter(SDate date, LONG months)
{
    const LONG count = date.GetYear() * MONTHS_PER_YEAR + date.GetMonth() - 1 + months;
    return {count / MONTHS_PER_YEAR, count % MONTHS_PER_YEAR + 1, 1};
}

Markup PrintMonth(CCalendarMonthPrinter& printer, SDate month, LCID locale)
{
    Markup weeks;
    for (printer.SetMonth(month); printer.HasMoreDays();)
        weeks += FillTemplate(HTML_CALENDAR_WEEK, printer.PrintWeek(false));

    const Html name(SLocale::GetMonthString(month.GetMonth(), locale));
    const Html year(LoadMessage(MSG_YEAR_LABEL, month.Format(L"yyyy")));
    const Markup gap = L"&nbsp;&nbsp;";
    return FillTemplate(HTML_CALENDAR_MONTH,
                        SLocale::PreferMonthBeforeYear(locale) ? name + gap + year : year + gap + name, weeks);
}

} // namespace

void CCalendarMonthPrinter::SetMonth(SDate date)
{
    if (!m_calendar)
        return;
    const SDate first = MonthsAfter(date, 0);
    SetLayout(first.GetDayOfWeek(), first.GetDaysInMonth(), m_marksFirstColumn);
    m_year = first.GetYear();
    m_month = first.GetMonth();
    ComputeMarkedDays();
}

void CCalendarMonthPrinter::SetLayout(LONG firstWeekday, LONG days, bool marksFirstColumn)
{
    m_year = m_month = m_day = 1;
    m_firstWeekday = firstWeekday;
    m_days = days;
    m_marksFirstColumn = marksFirstColumn;
    m_marks.RemoveAll();
}

void CCalendarMonthPrinter::ComputeMarkedDays()
{
    m_marks.RemoveAll();
    const Result<std::vector<CalendarRuleFields>> rules = ReadRules(m_calendar);
    if (!rules)
        return;
    std::for_each(rules.Value().begin(), rules.Value().end(), AssertRangesAreWhole);

    for (LONG day = 1; day <= m_days; ++day) {
        const auto selects = [&](const CalendarRuleFields& rule) {
            return Selects(rule, {m_year, m_month, day}, m_days, (m_firstWeekday + day - 1) % DAYS_PER_WEEK + 1);
        };
        m_marks.SetAt(day, std::any_of(rules.Value().begin(), rules.Value().end(), selects));
    }
}

bool CCalendarMonthPrinter::IsMarked() const
{
    if (const bool* marked = m_marks.Find(m_day))
        return *marked;
    return Get(m_calendar, &ISCalendar::IsRunDay, m_day, m_month, m_year).Or({}) != VARIANT_FALSE;
}

CCalendarMonthPrinter::DayRuns CCalendarMonthPrinter::GetDayRuns() const
{
    const auto entries = Get(m_calendar, &ISCalendar::GetDayEntries, m_day, m_month, m_year);
    if (!SVerify(SUCCEEDED(entries.hr), "FALSE"))
        return {};

    DayRuns runs;
    for (const LONG entry : GetItems(entries.Value()).Or({})) {
        if (Get(m_calendar, &ISCalendar::IsEntryActive, entry).Or({}) == VARIANT_FALSE)
            continue;
        const std::wstring_view separator = runs.ids.empty() ? L"" : L";";
        runs.ids += Concat({separator, SWCharStringConv::ToString(entry)});
        runs.names += Concat({separator, EntryNames(m_calendar, entry)});
    }
    return runs;
}

Markup CCalendarMonthPrinter::PrintDay(bool firstInRow, bool withRuns)
{
    if (!HasMoreDays())
        return {};
    const Word& mark = IsMarked() ? m_style.marked : m_style.unmarked;
    const Word& column = firstInRow ? m_style.firstColumn : m_style.otherColumn;
    Markup cell;
    if (withRuns) {
        const DayRuns runs = GetDayRuns();
        cell = FillPattern(m_style.cellTemplate, m_day, mark, column, Html(runs.ids), Html(runs.names), Word());
    } else {
        cell = FillPattern(m_style.cellTemplate, m_day, mark, column);
    }
    ++m_day;
    return cell;
}

Markup CCalendarMonthPrinter::PrintWeek(bool withRuns)
{
    if (m_day < 1)
        return {};
    LONG cells = m_day == 1 ? m_firstWeekday : 0;
    Markup row = cells > 0 ? FillTemplate(HTML_CALENDAR_EMPTY_CELLS, cells) : Markup();
    for (; HasMoreDays() && cells < DAYS_PER_WEEK; ++cells)
        row += PrintDay(m_marksFirstColumn && cells == 0, withRuns);
    if (cells < DAYS_PER_WEEK)
        row += FillTemplate(HTML_CALENDAR_EMPTY_CELLS, DAYS_PER_WEEK - cells);
    if (m_day > m_days)
        m_day = -1;
    return row;
}

std::optional<Markup> PrintCalendarMonth(ISLogonSession* session, ISCalendar* calendar, SDate firstMonth)
{
    if (!session || !calendar)
        return std::nullopt;
    const LCID locale = Get(session, &ISLogonSession::get_Locale).Or(LOCALE_USER_DEFAULT);
    CCalendarMonthPrinter printer({LoadHTMLTemplate(HTML_CALENDAR_DAY), L"#7fff00", L"#ffffff", L"list", L"list"},
                                  calendar);

    std::array<Markup, MONTHS_PER_YEAR> months;
    for (LONG month = 0; month < MONTHS_PER_YEAR; ++month)
        months[static_cast<std::size_t>(month)] = PrintMonth(printer, MonthsAfter(firstMonth, month), locale);

    SWCharString years = firstMonth.Format(L"yyyy");
    if (const SDate lastMonth = MonthsAfter(firstMonth, MONTHS_PER_YEAR - 1);
        lastMonth.GetYear() != firstMonth.GetYear())
        years += L" - " + lastMonth.Format(L"yyyy");
    const Html before(FormatYearMonth(MonthsAfter(firstMonth, -MONTHS_PER_YEAR)));
    const Html after(FormatYearMonth(MonthsAfter(firstMonth, MONTHS_PER_YEAR)));
    return [&]<std::size_t... Month>(std::index_sequence<Month...>)
    {
        return FillTemplate(HTML_CALENDAR_YEAR, months[Month]..., Html(years), before, after);
    }
    (std::make_index_sequence<MONTHS_PER_YEAR>());
}

SWCharString FormatYearMonth(SDate date)
{
    return Concat({SWCharStringConv::ToString(date.GetYear()), L"_", SWCharStringConv::ToString(date.GetMonth())});
}

SDate ParseYearMonth(std::wstring_view text)
{
    const std::size_t separator = text.find(L'_');
    if (separator == std::wstring_view::npos)
        return SDate::Today();
    const SDate first(SWCharStringConv::FromString<SHORT>(text.substr(0, separator)).value_or(0),
                      SWCharStringConv::FromString(text.substr(separator + 1)).value_or(0), 1);
    return first.IsValid() && MonthsAfter(first, MONTHS_PER_YEAR - 1).IsValid() ? first : SDate::Today();
}
