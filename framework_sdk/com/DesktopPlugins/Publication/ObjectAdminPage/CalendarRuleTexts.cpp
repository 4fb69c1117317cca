#include "ObjectAdminPage/ObjectAdminPage.h"

#include "ObjectAdminPage/Sentences.h"
#include "vklib/Locale.h"

namespace {

using SWCharStringConv::ToString;

/// The words for the ends of the rule's spans, in the order of its sentence's markers.
struct SpanWords {
    std::vector<SWCharString> words;
    /// From a word for a span's start to the one for its end.
    std::size_t distance = 1;
};

SpanWords SpansOf(const CalendarRuleFields& rule, LCID locale)
{
    SpanWords spans;
    std::vector<SWCharString>& words = spans.words;
    const auto month = [&](const CalendarRuleFields::Day& day) { return SLocale::GetMonthString(day.month, locale); };
    if (rule.start.day != 0 && rule.start.month != 0) {
        for (const CalendarRuleFields::Day& day : {rule.start, rule.end}) {
            words.insert(words.end(), {month(day), ToString(day.day)});
            if (rule.start.year != 0)
                words.push_back(ToString(day.year));
        }
        spans.distance = words.size() / 2;
        return spans;
    }

    if (rule.start.day != 0)
        words = {CObjectAdminPage::GetNthText(rule.start.day), CObjectAdminPage::GetNthText(rule.end.day)};
    if (rule.start.month != 0)
        words = {month(rule.start), month(rule.end)};
    if (rule.start.year != 0)
        words.insert(words.end(), {ToString(rule.start.year), ToString(rule.end.year)});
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
    if (week < 1 || week > qvLastWeekOfMonth) {
        SAssertFailed("false", L"Invalid week of month number");
        return {};
    }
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
    const LCID locale = Then(GetVantorSession(), &ISLogonSession::get_Locale).Or(LOCALE_USER_DEFAULT);
    const RuleMode mode = ModeOf(rule);
    const SpanWords spans = SpansOf(rule, locale);
    SResString text = SentenceWithSpans(SentenceOf(rule, mode), spans.words, spans.distance);
    AppendCalendarDayText(text, mode, rule.week, rule.dayOfWeek, locale);
    return text.Text();
}
