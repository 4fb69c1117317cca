// What the recurrence form and its submit agree on: the variants of a schedule, and how the form names them.
//
// The form names a variant by a type letter and an interval code. Each variant has an odd code, and the even code
// after it is the same variant with the event lists shown.
#pragma once

#include "ObjectAdminPage/CalendarRule.h"
#include "api/Templates.h"
#include "vklib/DateTime.h"

#include <array>
#include <span>

enum class Recurrence {
    Now,
    Once,
    Daily,
    Hourly,
    EveryNDays,
    Weekly,
    NthDay,
    NthWeekday,
    EveryNMonths,
    FirstMonday,
    LastDay,
    ByCalendar,
};

struct RecurrenceChoice {
    Recurrence recurrence;
    bool withEvents;
};

/// A type letter of the form, and the variants that its interval codes choose.
struct RecurrenceType {
    std::wstring_view letter;
    /// The block that the form shows for the type; none for "n", which has no fields.
    std::optional<HtmlTemplate<"tag">> block;
    /// The variants of the codes "1" and "2", "3" and "4", and so on.
    std::span<const Recurrence> variants;
    /// How the form shows a code that the type does not have.
    Recurrence otherwise;
    /// What a submit stores for such a code; nothing for a type whose submit refuses it.
    std::optional<Recurrence> storedOtherwise;
};

/// The type that the form names by `letter`, compared exactly; null for a letter that the form does not offer.
const RecurrenceType* FindRecurrenceType(std::wstring_view letter);
/// The variant that `code` chooses of `type`, compared exactly; nothing for a code that the type does not have.
std::optional<RecurrenceChoice> FindVariant(const RecurrenceType& type, std::wstring_view code);

// The form counts weekdays from 0 for Monday, a calendar rule from 1 for Sunday.

/// 0, which is any day, for an index that is no weekday.
LONG DayOfWeekCode(LONG weekdayIndex);
std::optional<LONG> WeekdayIndex(LONG dayOfWeekCode);

/// The days of a schedule's calendar rule.
struct WeekdayRule {
    LONG dayOfWeek;
    /// 0 for every week.
    LONG week = 0;
};

/// The part of a schedule's settings that says when it runs.
struct ScheduleTiming {
    QvScheduleType type = qvScheduleTypeOnce;
    bool rightNow = false;
    SHORT hours = 0;
    SHORT minutes = 0;
    SHORT days = 0;
    SHORT months = 0;
    SHORT nthDay = 0;
    std::vector<WeekdayRule> rules = {};
    LONG calendarId = 0;
};

/// What the form shows of a schedule's timing.
struct RecurrenceForm {
    SWCharString letter;
    SWCharString code;
    LONG days = 1;
    LONG hours = 1;
    LONG minutes = 0;
    LONG months = 1;
    LONG week = 1;
    LONG weekdayIndex = 0;
    LONG dayOfMonth = 15;
    /// By weekday index.
    std::array<bool, DAYS_PER_WEEK> weekdays = {};
};

RecurrenceForm FormFromSchedule(const ScheduleTiming& timing, bool hasEvents);

/// A date and time as a request gives them, which need not exist.
struct DateAndTime {
    SDate date;
    LONG hour;
    LONG minute;

    /// Nothing when the zone's clocks never show it.
    std::optional<SDateTime> In(const STimeZone& zone) const;
};

/// The end of a schedule that runs at once: the local midnight at which the same day starts ten years later.
DATE EndOfImmediateRun(SDate today);
