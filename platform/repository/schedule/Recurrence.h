// The arithmetic of schedules: which days a calendar rule selects, and when a schedule runs next. All times are local.
#pragma once

#include "api/Scheduling.h"

#include <chrono>
#include <optional>
#include <vector>

namespace repository {

/// The fields of an ISCalendarRule.
struct DayRule {
    LONG startYear = 0;
    LONG startMonth = 0;
    LONG startDay = 0;
    LONG endYear = 0;
    LONG endMonth = 0;
    LONG endDay = 0;
    LONG dayOfWeek = 0;
    LONG weekNumber = 0;

    /// A rule with years, months and days spans from one date to another. In any other, each range holds by itself.
    bool Selects(std::chrono::year_month_day date) const noexcept;
};

struct Recurrence {
    QvScheduleType type = qvScheduleTypeOnce;
    bool rightNow = false;
    /// Also the time of day of every run, unless the type is hourly.
    DATE begin = 0;
    DATE end = 0;
    LONG minutes = 0;
    LONG hours = 0;
    LONG days = 0;
    LONG months = 0;
    LONG nthDay = 0;
    /// The schedule's own rules or its calendar's, as the type says.
    std::vector<DayRule> rules;

    /// The first run at or after `now`; nothing when none is left before the end. A single run that is overdue is
    /// due now.
    std::optional<DATE> NextRun(DATE now) const;
};

/// The same time of day, that many years later; 29 February may become the 28th.
DATE YearsLater(DATE date, int years);

} // namespace repository
