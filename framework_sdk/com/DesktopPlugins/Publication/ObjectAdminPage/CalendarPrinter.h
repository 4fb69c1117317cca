// The preview of a calendar object: months as HTML tables in which its run days are marked. A printer serves one
// thread.
#pragma once

#include "api/Repository.h"
#include "api/Scheduling.h"
#include "vklib/Containers.h"
#include "vklib/DateTime.h"
#include "vklib/Inserts.h"

/// Lays out one month after another as table cells, a week at a time, from Sunday to Saturday.
class CCalendarMonthPrinter {
public:
    struct CellStyle {
        /// Its markers are the day, the text of its mark and the text of its column. With runs the IDs of the day's
        /// entries, their names and an empty text follow.
        Markup cellTemplate;
        Word marked;
        Word unmarked;
        Word firstColumn;
        Word otherColumn;
    };

    /// The calendar's active entries on a day, each list joined by ";".
    struct DayRuns {
        SWCharString ids;
        SWCharString names;
    };

    /// `calendar` may be null; then no day is marked.
    CCalendarMonthPrinter(CellStyle style, ISCalendar* calendar) noexcept
        : m_style(std::move(style)), m_calendar(calendar)
    {
    }

    /// Starts the month of the date. Does nothing without a calendar.
    void SetMonth(SDate date);
    /// Starts a month of that shape. The weekday 0 is Sunday.
    void SetLayout(LONG firstWeekday, LONG days, bool marksFirstColumn);

    bool HasMoreDays() const noexcept { return m_day >= 1 && m_day <= m_days; }
    /// The cells of the next row, which span seven columns; empty when the month is done.
    Markup PrintWeek(bool withRuns);
    /// The current day's cell, after which the next day is current.
    Markup PrintDay(bool firstInRow, bool withRuns);

    bool IsMarked() const;
    DayRuns GetDayRuns() const;

    /// When the calendar's rules cannot be read no day gets a mark, and IsMarked asks the calendar instead.
    void ComputeMarkedDays();

private:
    CellStyle m_style;
    bool m_marksFirstColumn = true;
    CComPtr<ISCalendar> m_calendar;
    LONG m_year = -1;
    LONG m_month = -1;
    /// -1 once the month is done.
    LONG m_day = -1;
    LONG m_days = 0;
    LONG m_firstWeekday = 0;
    PXMap<LONG, bool> m_marks;
};

/// Twelve months, with links to the year before and the year after. Nothing without a session or a calendar.
std::optional<Markup> PrintCalendarMonth(ISLogonSession* session, ISCalendar* calendar, SDate firstMonth);

/// A month as a URL carries it: "2031_3".
SWCharString FormatYearMonth(SDate date);
/// The first day of that month, or today for a text that names none at which a preview can start.
SDate ParseYearMonth(std::wstring_view text);
