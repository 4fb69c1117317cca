// When an object runs: its schedule, and the calendars and events that a schedule can follow. Dates are local time.
#pragma once

#include "api/Delivery.h"

enum QvScheduleType : LONG {
    qvScheduleTypeOnce,
    qvScheduleTypeHourly,
    qvScheduleTypeDaily,
    qvScheduleTypeWeekly,
    qvScheduleTypeMonthly,
    qvScheduleTypeNthDay,
    qvScheduleType1stMonday,
    qvScheduleTypeLastDay,
    /// On the days of the schedule's own calendar rules.
    qvScheduleTypeCalendar,
    /// On the days of a calendar object.
    qvScheduleTypeCalendarTemplate,
};

enum QvScheduleStatus : LONG {
    qvStatusRunning = 0,
    qvStatusSuccess = 1,
    qvStatusFailure = 3,
    qvStatusPaused = 8,
    qvStatusPending = 9,
};

enum QvServerGroupChoice : LONG { qvGroupFirstAvailable, qvGroupPreferred, qvGroupSpecified };

inline constexpr LONG qvScheduleFlagPaused = 1;
inline constexpr LONG qvAuditOnSuccess = 1;
inline constexpr LONG qvAuditOnFailure = 2;
inline constexpr LONG qvLastWeekOfMonth = 6;

/// A set of days. In every field 0 means "any".
struct ISCalendarRule : IUnknown {
    static constexpr IID iid = Guid(L"{E0F7C809-8635-4639-8B86-EF24581169EA}");

    virtual HRESULT get_StartYear(LONG* year) noexcept = 0;
    virtual HRESULT get_StartMonth(LONG* month) noexcept = 0;
    virtual HRESULT get_StartDay(LONG* day) noexcept = 0;
    virtual HRESULT get_EndYear(LONG* year) noexcept = 0;
    virtual HRESULT get_EndMonth(LONG* month) noexcept = 0;
    virtual HRESULT get_EndDay(LONG* day) noexcept = 0;
    /// 1 Sunday to 7 Saturday.
    virtual HRESULT get_DayOfWeek(LONG* day) noexcept = 0;
    /// 1 to 5, or qvLastWeekOfMonth.
    virtual HRESULT get_WeekNumber(LONG* week) noexcept = 0;
};

struct ISCalendarRuleList : ISEnumerable<ISCalendarRule*> {
    static constexpr IID iid = Guid(L"{F68BA97C-3BDE-4B17-9FEE-2DCF93F6037D}");

    /// `rule` may be null.
    virtual HRESULT Add(LONG startYear, LONG startMonth, LONG startDay, LONG endYear, LONG endMonth, LONG endDay,
                        LONG dayOfWeek, LONG weekNumber, ISCalendarRule** rule) noexcept = 0;
};

/// A calendar object: PX_TEMPLATE_DAYS. Its entries are its rules, by position.
struct ISCalendar : IUnknown {
    static constexpr IID iid = Guid(L"{9259B558-7CD9-4F55-BF9F-A19FECB943FB}");

    virtual HRESULT get_Rules(ISCalendarRuleList** rules) noexcept = 0;
    virtual HRESULT IsRunDay(LONG day, LONG month, LONG year, VARIANT_BOOL* runs) noexcept = 0;
    virtual HRESULT GetDayEntries(LONG day, LONG month, LONG year, ISIdList** entries) noexcept = 0;
    virtual HRESULT IsEntryActive(LONG entry, VARIANT_BOOL* active) noexcept = 0;
    virtual HRESULT GetEntryNames(LONG entry, ISStringList** names) noexcept = 0;
};

enum QvEventType : LONG { qvEventFile, qvEventCustom, qvEventSchedule };
enum QvDependencyType : LONG { qvDependOnSuccess, qvDependOnFailure, qvDependOnCompletion };

struct ISEventTrigger : IUnknown {
    static constexpr IID iid = Guid(L"{6E7E1BAC-B0FF-4D9B-B478-F4AB3CA0EC10}");

    virtual HRESULT get_DependencyType(QvDependencyType* type) noexcept = 0;
    virtual HRESULT put_DependencyType(QvDependencyType type) noexcept = 0;
};

/// An event object: PX_TYPE and PX_FEATURES.
struct ISEventObject : IUnknown {
    static constexpr IID iid = Guid(L"{E3F861C0-9E16-4BCD-A9F8-FE93FE84CE2D}");

    virtual HRESULT get_EventName(BSTR* name) noexcept = 0;
    virtual HRESULT get_EventType(QvEventType* type) noexcept = 0;
    virtual HRESULT put_EventType(QvEventType type) noexcept = 0;
    /// Fails unless the event is a schedule event.
    virtual HRESULT get_ScheduleEvent(ISEventTrigger** trigger) noexcept = 0;
};

/// A view of the schedule's PX_NOTIFICATION, which the first change creates.
struct ISNotificationSettings : IUnknown {
    static constexpr IID iid = Guid(L"{0648420F-6FA5-4DD5-898E-A71BB6190364}");

    virtual HRESULT get_AuditOption(LONG* mask) noexcept = 0;
    virtual HRESULT put_AuditOption(LONG mask) noexcept = 0;
    virtual HRESULT get_SuccessDestinations(ISDestinationCollection** destinations) noexcept = 0;
    virtual HRESULT get_FailureDestinations(ISDestinationCollection** destinations) noexcept = 0;
};

/// A view of the object's PX_SCHEDULEINFO. Reading changes nothing: a value that was never set reads as its default.
struct ISScheduleSettings : IUnknown {
    static constexpr IID iid = Guid(L"{D8E7E6FF-8732-4C9C-8C4C-07E3B82BDEF9}");

    virtual HRESULT get_Properties(ISPropertyCollection** bag) noexcept = 0;
    virtual HRESULT get_Property(BSTR name, VARIANT* value) noexcept = 0;

    /// Setting the type drops the calendar rules.
    virtual HRESULT get_Type(QvScheduleType* type) noexcept = 0;
    virtual HRESULT put_Type(QvScheduleType type) noexcept = 0;
    virtual HRESULT get_RightNow(VARIANT_BOOL* now) noexcept = 0;
    virtual HRESULT put_RightNow(VARIANT_BOOL now) noexcept = 0;
    virtual HRESULT get_BeginDate(DATE* date) noexcept = 0;
    virtual HRESULT put_BeginDate(DATE date) noexcept = 0;
    virtual HRESULT get_EndDate(DATE* date) noexcept = 0;
    virtual HRESULT put_EndDate(DATE date) noexcept = 0;
    virtual HRESULT get_IntervalMinutes(SHORT* minutes) noexcept = 0;
    virtual HRESULT put_IntervalMinutes(SHORT minutes) noexcept = 0;
    virtual HRESULT get_IntervalHours(SHORT* hours) noexcept = 0;
    virtual HRESULT put_IntervalHours(SHORT hours) noexcept = 0;
    virtual HRESULT get_IntervalDays(SHORT* days) noexcept = 0;
    virtual HRESULT put_IntervalDays(SHORT days) noexcept = 0;
    virtual HRESULT get_IntervalMonths(SHORT* months) noexcept = 0;
    virtual HRESULT put_IntervalMonths(SHORT months) noexcept = 0;
    virtual HRESULT get_IntervalNthDay(SHORT* day) noexcept = 0;
    virtual HRESULT put_IntervalNthDay(SHORT day) noexcept = 0;
    virtual HRESULT get_CalendarTemplate(LONG* calendarId) noexcept = 0;
    virtual HRESULT put_CalendarTemplate(LONG calendarId) noexcept = 0;
    virtual HRESULT get_CalendarRules(ISCalendarRuleList** rules) noexcept = 0;

    virtual HRESULT get_RetriesAllowed(LONG* retries) noexcept = 0;
    virtual HRESULT put_RetriesAllowed(LONG retries) noexcept = 0;
    virtual HRESULT get_RetryInterval(LONG* seconds) noexcept = 0;
    virtual HRESULT put_RetryInterval(LONG seconds) noexcept = 0;
    virtual HRESULT get_ServerGroupChoice(QvServerGroupChoice* choice) noexcept = 0;
    virtual HRESULT put_ServerGroupChoice(QvServerGroupChoice choice) noexcept = 0;
    virtual HRESULT get_ServerGroup(LONG* groupId) noexcept = 0;
    virtual HRESULT put_ServerGroup(LONG groupId) noexcept = 0;
    /// The events that a run waits for.
    virtual HRESULT get_Dependencies(ISIdList** events) noexcept = 0;
    /// The events that a run triggers.
    virtual HRESULT get_Dependants(ISIdList** events) noexcept = 0;
    /// The users and groups on whose behalf the object runs.
    virtual HRESULT get_MultiPassObjects(ISObjectRelativeIDs** principals) noexcept = 0;

    /// The first of the destinations; without one it has an empty name, and its first change adds it.
    virtual HRESULT get_Destination(ISDestination** destination) noexcept = 0;
    /// PX_DESTINATIONS
    virtual HRESULT get_Destinations(ISDestinationCollection** destinations) noexcept = 0;
    virtual HRESULT get_Notifications(ISNotificationSettings** notifications) noexcept = 0;

    /// An instance's state. A pending instance reads as paused while qvScheduleFlagPaused is set.
    virtual HRESULT get_Status(QvScheduleStatus* status) noexcept = 0;
    virtual HRESULT get_Flags(LONG* flags) noexcept = 0;
    virtual HRESULT put_Flags(LONG flags) noexcept = 0;
    virtual HRESULT get_ErrorMessage(BSTR* message) noexcept = 0;
};
