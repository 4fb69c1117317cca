// Calendar rules in words. Nothing here keeps state.
#pragma once

#include "vklib/Strings.h"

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

/// Which days of its span a rule selects.
enum class RuleMode { NthWeekday = 1, NthWeek, Weekday, EveryDay };

/// 1 is Sunday, and 0 lists all seven from Monday. Empty for any other code.
SWCharString GetDayOfWeekText(LONG code);
