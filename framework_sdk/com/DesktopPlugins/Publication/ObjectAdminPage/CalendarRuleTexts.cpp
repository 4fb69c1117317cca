#include "ObjectAdminPage/ObjectAdminPage.h"

#include "vklib/Locale.h"

namespace {

using SWCharStringConv::ToString;

constexpr LONG DAYS_PER_WEEK = 7;
constexpr LCID LOCALE_OF_THE_USER = 1024;

/// The words for the two ends of a span of days, months, years or whole dates.
struct Span {
    std::vector<SWCharString> first;
    std::vector<SWCharString> last;
};

std::vector<Span> SpansOf(const CalendarRuleFields& rule, LCID locale)
{
    const auto month = [&](const CalendarRuleFields::Day& day) { return SLocale::GetMonthString(day.month, locale); };
    if (rule.start.day != 0 && rule.start.month != 0) {
        const auto date = [&](const CalendarRuleFields::Day& day) {
            std::vector<SWCharString> words{month(day), ToString(day.day)};
            if (rule.start.year != 0)
                words.push_back(ToString(day.year));
            return words;
        };
        return {{date(rule.start), date(rule.end)}};
    }

    std::vector<Span> spans;
    if (rule.start.day != 0)
        spans.push_back({{CObjectAdminPage::GetNthText(rule.start.day)}, {CObjectAdminPage::GetNthText(rule.end.day)}});
    if (rule.start.month != 0)
        spans.push_back({{month(rule.start)}, {month(rule.end)}});
    if (rule.start.year != 0)
        spans.push_back({{ToString(rule.start.year)}, {ToString(rule.end.year)}});
    return spans;
}

RuleMode ModeOf(const CalendarRuleFields& rule)
{
    if (rule.week != 0)
        return rule.dayOfWeek != 0 ? RuleMode::NthWeekday : RuleMode::NthWeek;
    return rule.dayOfWeek != 0 ? RuleMode::Weekday : RuleMode::EveryDay;
}

/// The catalogue has five sentences for each combination of a day, a month and a year being set.
ULONG SentenceOf(const CalendarRuleFields& rule, RuleMode mode)
{
    enum Form : std::size_t { NthWeekday, LastWeek, NthWeek, Weekday, EveryDay, FormCount };

    const CalendarRuleFields::Day& start = rule.start;
    if (mode == RuleMode::EveryDay && start.day != 0) {
        if (start.month != 0 && start.year != 0 && start == rule.end)
            return MSG_RULE_ONE_DATE;
        if (start.month == 0 && start.day == rule.end.day)
            return start.year != 0 ? MSG_RULE_ONE_DAY_IN_YEARS.number : MSG_RULE_ONE_DAY.number;
    }
    const Form forms[] = {NthWeekday, rule.week == qvLastWeekOfMonth ? LastWeek : NthWeek, Weekday, EveryDay};
    const std::size_t unset = (start.day == 0 ? 4U : 0U) + (start.month == 0 ? 2U : 0U) + (start.year == 0 ? 1U : 0U);
    return MSG_RULE_SENTENCES[unset * FormCount + forms[static_cast<int>(mode) - 1]];
}

/// A sentence puts the end of a span in square brackets where it reads better without it when the span ends as it
/// starts: "in %1[ through %2]" gives "in March", not "in March through March".
SWCharString ResolveBrackets(SWCharString sentence, const std::vector<Span>& spans)
{
    std::size_t inserts = 0;
    for (const Span& span : spans) {
        const std::size_t end = sentence.find(L"%" + std::to_wstring(inserts + span.first.size() + 1));
        const std::size_t open = sentence.rfind(L'[', end);
        const std::size_t close = sentence.find(L']', open);
        if (span.first == span.last && open < end && end < close && close != SWCharString::npos)
            sentence.erase(open, close - open);
        inserts += span.first.size() + span.last.size();
    }
    std::erase_if(sentence, [](wchar_t character) { return character == L'[' || character == L']'; });
    return sentence;
}

} // namespace

SWCharString GetDayOfWeekText(LONG code)
{
    if (code != 0)
        return code >= 1 && code <= DAYS_PER_WEEK ? SDateTimeString::GetLongDay(code - 1) : SWCharString();
    SWCharString all;
    for (LONG day = 1; day <= DAYS_PER_WEEK; ++day)
        AppendSeparated(all, L", ", SDateTimeString::GetLongDay(day % DAYS_PER_WEEK));
    return all;
}

SWCharString CObjectAdminPage::GetNthText(LONG n)
{
    return LoadMessage(MSG_ORDINALS[static_cast<std::size_t>(n) - 1]);
}

SWCharString CObjectAdminPage::GetWeekOfMonthText(LONG week)
{
    if (!SVerify(week >= 1 && week <= qvLastWeekOfMonth, "Invalid week of month number"))
        return {};
    return week == qvLastWeekOfMonth ? LoadMessage(MSG_ORDINAL_LAST) : GetNthText(week);
}

void CObjectAdminPage::AppendCalendarDayText(SResString& text, RuleMode mode, LONG week, LONG dayOfWeek, LCID locale)
{
    if (mode == RuleMode::NthWeekday || (mode == RuleMode::NthWeek && week != qvLastWeekOfMonth))
        text << GetWeekOfMonthText(week);
    if (mode == RuleMode::NthWeekday || mode == RuleMode::Weekday)
        text << SLocale::GetWeekdayString(dayOfWeek, locale);
}

SWCharString CObjectAdminPage::GetCalendarRecurrenceText(const CalendarRuleFields& rule) const
{
    const LCID locale = Then(GetVantorSession(), &ISLogonSession::get_Locale).Or(LOCALE_OF_THE_USER);
    const RuleMode mode = ModeOf(rule);
    const std::vector<Span> spans = SpansOf(rule, locale);

    SResString text(ResolveBrackets(SResManager::LoadStringW(SentenceOf(rule, mode)), spans));
    for (const Span& span : spans) {
        for (const SWCharString& word : span.first)
            text << word;
        for (const SWCharString& word : span.last)
            text << word;
    }
    AppendCalendarDayText(text, mode, rule.week, rule.dayOfWeek, locale);
    return text.Text();
}
