// The three larger sections of the recurrence form: the calendars, the start and end, and the events.
#pragma once

#include "BasicPage/PageContext.h"
#include "ObjectAdminPage/SchedulingForm.h"
#include "api/Scheduling.h"
#include "vklib/Locale.h"

/// How a locale writes a date in digits.
struct DateFormat {
    SWCharString delimiter;
    bool dayBeforeMonth = false;
    bool monthBeforeYear = true;

    static DateFormat Of(LCID locale);

    /// For SDate::Format.
    SWCharString Pattern() const;
    /// For the user: "dd.mm.yyyy".
    SWCharString Hint() const;
};

struct DateSectionStyle {
    LCID locale;
    FormAccess access;
    /// A calendar's schedule ends with its last day.
    bool wholeEndDay = false;
    bool hidden = false;
};

/// The start and the end that the URL gives, or else the stored ones.
Markup BuildDateSection(const PageContext& page, ISScheduleSettings* schedule, const DateSectionStyle& style);

/// The calendars to choose from, with the preview of the chosen one.
class CalendarSection {
public:
    /// A `chosenId` below 0 is the schedule's own calendar.
    CalendarSection(const PageContext& page, ISObjectRepository* repository, ISScheduleSettings* schedule,
                    LONG chosenId);

    bool HasCalendars() const noexcept { return !m_options.IsEmpty(); }
    /// Whether the chosen calendar is one of them.
    bool HasChoice() const noexcept { return m_calendar != nullptr; }
    LONG ChosenID() const noexcept { return m_chosenId; }

    /// Without a `session` there is no preview.
    Markup Build(ISLogonSession* session, SDate firstMonth, FormAccess access, const Markup& dates) const;

private:
    LONG m_chosenId;
    Markup m_options;
    CComPtr<ISCalendar> m_calendar;
    SWCharString m_description;
};

struct ScheduleEvents {
    std::vector<LONG> awaited;
    std::vector<LONG> triggered;
};

Markup BuildEventSection(const PageContext& page, ISObjectRepository* repository, const ScheduleEvents& chosen,
                         FormAccess access);
