// A calendar rule as plain values, for the pages that preview or describe it. Nothing here keeps state.
#pragma once

#include "api/Scheduling.h"
#include "com/Result.h"
#include "vklib/Strings.h"

inline constexpr LONG DAYS_PER_WEEK = 7;

/// The fields of an ISCalendarRule, in each of which 0 means "any".
struct CalendarRuleFields {
    struct Day {
        LONG day = 0;
        LONG month = 0;
        LONG year = 0;

        bool operator==(const Day&) const = default;
    };

    Day start;
    Day end;
    LONG week = 0;
    LONG dayOfWeek = 0;
};

/// A field that cannot be read is 0, and fails the result.
Result<CalendarRuleFields> ReadCalendarRule(ISCalendarRule* rule);

/// Which days of its span a rule selects.
enum class RuleMode { NthWeekday = 1, NthWeek, Weekday, EveryDay };

/// 1 is Sunday, and 0 lists all seven from Monday. Empty for any other code.
SWCharString GetDayOfWeekText(LONG code);
