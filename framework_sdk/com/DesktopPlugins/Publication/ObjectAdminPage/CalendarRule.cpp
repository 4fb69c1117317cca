#include "ObjectAdminPage/CalendarRule.h"

Result<CalendarRuleFields> ReadCalendarRule(ISCalendarRule* rule)
{
    HRESULT outcome = S_OK;
    const auto field = [&](auto getter) {
        const Result<LONG> read = Get(rule, getter);
        outcome = read ? outcome : read.hr;
        return read.Or({});
    };
    using Rule = ISCalendarRule;
    const CalendarRuleFields fields{
        .start = {field(&Rule::get_StartDay), field(&Rule::get_StartMonth), field(&Rule::get_StartYear)},
        .end = {field(&Rule::get_EndDay), field(&Rule::get_EndMonth), field(&Rule::get_EndYear)},
        .week = field(&Rule::get_WeekNumber),
        .dayOfWeek = field(&Rule::get_DayOfWeek),
    };
    return Result<CalendarRuleFields>::Of(outcome, fields);
}
