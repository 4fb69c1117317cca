/*
 * Presents one bag of schedule properties as COM settings objects, and turns a copied object bag
 * into a pending run. The views hold no values of their own: a scalar getter reads the bag anew
 * and answers a default without storing it, a setter writes through the bag path, and a nested
 * setting is handed out as another view on a longer path. PrepareInstance works on the bags
 * directly: it clears what an earlier run left, collects the schedule into a Recurrence, stores
 * the dates that were used and asks the recurrence for its next run. The defaults of the getters
 * and of RecurrenceOf have to agree, or a schedule would run otherwise than its settings show.
 */
#include "repository/schedule/ScheduleSettings.h"

#include "repository/bag/BagView.h"
#include "repository/bag/Lists.h"
#include "repository/schedule/CalendarRules.h"
#include "repository/schedule/Destination.h"
#include "repository/schedule/Settings.h"
#include "vklib/DateTime.h"

namespace repository {
namespace {

constexpr wchar_t PX_SCHEDULE_TYPE[] = L"PX_SCHEDULE_TYPE";
constexpr wchar_t PX_RIGHT_NOW[] = L"PX_RIGHT_NOW";
constexpr wchar_t PX_BEGIN_DATE[] = L"PX_BEGIN_DATE";
constexpr wchar_t PX_END_DATE[] = L"PX_END_DATE";
constexpr wchar_t PX_MINUTES[] = L"PX_INTERVAL_MINUTES";
constexpr wchar_t PX_HOURS[] = L"PX_INTERVAL_HOURS";
constexpr wchar_t PX_DAYS[] = L"PX_INTERVAL_DAYS";
constexpr wchar_t PX_MONTHS[] = L"PX_INTERVAL_MONTHS";
constexpr wchar_t PX_NTH_DAY[] = L"PX_INTERVAL_NTH_DAY";
constexpr wchar_t PX_CALENDAR_ID[] = L"PX_CALENDAR_ID";
constexpr wchar_t PX_CALENDAR_RULES[] = L"PX_CALENDAR_RULES";
constexpr wchar_t PX_RETRIES[] = L"PX_RETRIES";
constexpr wchar_t PX_RETRY_INTERVAL[] = L"PX_RETRY_INTERVAL";
constexpr wchar_t PX_GROUP_CHOICE[] = L"PX_SERVER_GROUP_CHOICE";
constexpr wchar_t PX_SERVER_GROUP[] = L"PX_SERVER_GROUP";
constexpr wchar_t PX_DEPENDENCIES[] = L"PX_DEPENDENCIES";
constexpr wchar_t PX_DEPENDANTS[] = L"PX_DEPENDANTS";
constexpr wchar_t PX_MULTIPASS[] = L"PX_MULTIPASS_OBJECTS";
constexpr wchar_t PX_FLAGS[] = L"PX_SCHEDULE_FLAGS";
constexpr wchar_t PX_AUDIT_OPTION[] = L"PX_AUDIT_OPTION";
constexpr wchar_t PX_ON_SUCCESS[] = L"PX_SUCCESS_DESTINATIONS";
constexpr wchar_t PX_ON_FAILURE[] = L"PX_FAILURE_DESTINATIONS";

constexpr int DEFAULT_YEARS = 10;
// Half an hour, answered by get_RetryInterval while no interval is stored.
constexpr LONG DEFAULT_RETRY_SECONDS = 1800;

// Local time cut down to a whole second: 10:15:30.9 becomes 10:15:30, so dates made from it carry
// no fraction of a second.
DATE Now()
{
    const auto now = std::chrono::floor<std::chrono::seconds>(SDateTime::GetCurrentDateTime().GetInstant());
    return SDateTime(now).ToDATE(STimeZone::TZ_Local);
}

// The fallback stands in for an absent value alone. A value that is there but that AsDate cannot
// read goes to Required as nothing, so a bad date is not quietly replaced by a default.
DATE DateOr(const Bag& schedule, std::wstring_view name, DATE fallback)
{
    const CComVariant value = schedule.Value(name);
    return value.vt == VT_EMPTY ? fallback : Required(AsDate(value));
}

// Handed out by Schedule::get_Notifications on the path of the nested notification bag, so the two
// destination lists lie one level deeper still, each under its own name.
class Notifications : public SettingsView<ISNotificationSettings> {
public:
    using SettingsView::SettingsView;

    HRESULT get_AuditOption(LONG* mask) noexcept final { return m_settings.GetNumber(PX_AUDIT_OPTION, mask, 0); }
    HRESULT put_AuditOption(LONG mask) noexcept final { return m_settings.PutNumber(PX_AUDIT_OPTION, mask); }

    HRESULT get_SuccessDestinations(ISDestinationCollection** destinations) noexcept final
    {
        return m_settings.GetView(PX_ON_SUCCESS, destinations, MakeDestinations);
    }

    HRESULT get_FailureDestinations(ISDestinationCollection** destinations) noexcept final
    {
        return m_settings.GetView(PX_ON_FAILURE, destinations, MakeDestinations);
    }
};

class Schedule : public SettingsView<ISScheduleSettings> {
public:
    using SettingsView::SettingsView;

    HRESULT get_Properties(ISPropertyCollection** bag) noexcept final
    {
        // Goes through Make as the setters do, since Read gives a const bag and the view is of the
        // bag itself.
        return Answer(bag, [&] { return MakeBagView(m_settings.Path().Make()); });
    }

    HRESULT get_Property(BSTR name, VARIANT* value) noexcept final
    {
        // The shared pointer from Read lives to the end of the whole expression, so the bag
        // outlasts the lookup in it.
        return Answer(value, [&] { return ValueIfFound(Read()->Find(BstrView(name))); });
    }

    HRESULT get_Type(QvScheduleType* type) noexcept final
    {
        return m_settings.GetNumber(PX_SCHEDULE_TYPE, type, qvScheduleTypeOnce);
    }

    HRESULT put_Type(QvScheduleType type) noexcept final
    {
        return PlatformCall([&] {
            // Checked before Make is called, so a refused type leaves the bag as it was. The check
            // is by range and relies on the enumerators between the two bounds all being valid
            // types.
            if (type < qvScheduleTypeOnce || type > qvScheduleTypeCalendarTemplate)
                return E_INVALIDARG;
            const BagPtr schedule = m_settings.Path().Make();
            schedule->Set(PX_SCHEDULE_TYPE, CComVariant(LONG{type}));
            // Rules written for the earlier type would be read under the new one by RecurrenceOf.
            // They go even when the same type is set again, so a caller has to set the type first
            // and fill in the rules afterwards.
            schedule->Remove(PX_CALENDAR_RULES);
            return S_OK;
        });
    }

    HRESULT get_BeginDate(DATE* date) noexcept final
    {
        // Asking stores nothing: without a stored date, two calls a minute apart answer dates a
        // minute apart. PrepareInstance is what fixes the date for a run.
        return Answer(date, [&] { return DateOr(*Read(), PX_BEGIN_DATE, Now()); });
    }

    HRESULT get_EndDate(DATE* date) noexcept final
    {
        // The ten years count from the present, whatever begin date is stored.
        return Answer(date, [&] { return DateOr(*Read(), PX_END_DATE, YearsLater(Now(), DEFAULT_YEARS)); });
    }

    HRESULT put_BeginDate(DATE date) noexcept final { return m_settings.PutDate(PX_BEGIN_DATE, date); }
    HRESULT put_EndDate(DATE date) noexcept final { return m_settings.PutDate(PX_END_DATE, date); }
    // Absent means true here, and RecurrenceOf has to read it the same way.
    HRESULT get_RightNow(VARIANT_BOOL* now) noexcept final { return m_settings.GetFlag(PX_RIGHT_NOW, now, true); }
    HRESULT put_RightNow(VARIANT_BOOL now) noexcept final { return m_settings.PutFlag(PX_RIGHT_NOW, now); }
    HRESULT get_IntervalMinutes(SHORT* count) noexcept final { return m_settings.GetNumber(PX_MINUTES, count, 0); }
    HRESULT put_IntervalMinutes(SHORT count) noexcept final { return m_settings.PutNumber(PX_MINUTES, count); }
    HRESULT get_IntervalHours(SHORT* count) noexcept final { return m_settings.GetNumber(PX_HOURS, count, 0); }
    HRESULT put_IntervalHours(SHORT count) noexcept final { return m_settings.PutNumber(PX_HOURS, count); }
    HRESULT get_IntervalDays(SHORT* count) noexcept final { return m_settings.GetNumber(PX_DAYS, count, 0); }
    HRESULT put_IntervalDays(SHORT count) noexcept final { return m_settings.PutNumber(PX_DAYS, count); }
    HRESULT get_IntervalMonths(SHORT* count) noexcept final { return m_settings.GetNumber(PX_MONTHS, count, 0); }
    HRESULT put_IntervalMonths(SHORT count) noexcept final { return m_settings.PutNumber(PX_MONTHS, count); }
    HRESULT get_IntervalNthDay(SHORT* day) noexcept final { return m_settings.GetNumber(PX_NTH_DAY, day, 0); }
    HRESULT put_IntervalNthDay(SHORT day) noexcept final { return m_settings.PutNumber(PX_NTH_DAY, day); }
    // PrepareInstance hands this ID to its `storedCalendar` when the type is
    // qvScheduleTypeCalendarTemplate; with other types it has no effect on the run.
    HRESULT get_CalendarTemplate(LONG* id) noexcept final { return m_settings.GetNumber(PX_CALENDAR_ID, id, 0); }
    HRESULT put_CalendarTemplate(LONG id) noexcept final { return m_settings.PutNumber(PX_CALENDAR_ID, id); }
    HRESULT get_RetriesAllowed(LONG* count) noexcept final { return m_settings.GetNumber(PX_RETRIES, count, 0); }
    HRESULT put_RetriesAllowed(LONG count) noexcept final { return m_settings.PutNumber(PX_RETRIES, count); }
    HRESULT get_ServerGroup(LONG* id) noexcept final { return m_settings.GetNumber(PX_SERVER_GROUP, id, 0); }
    HRESULT put_ServerGroup(LONG id) noexcept final { return m_settings.PutNumber(PX_SERVER_GROUP, id); }
    // The qvScheduleFlagPaused bit in here also decides what get_Status answers for a pending
    // schedule.
    HRESULT get_Flags(LONG* flags) noexcept final { return m_settings.GetNumber(PX_FLAGS, flags, 0); }
    HRESULT put_Flags(LONG flags) noexcept final { return m_settings.PutNumber(PX_FLAGS, flags); }

    HRESULT get_RetryInterval(LONG* seconds) noexcept final
    {
        return m_settings.GetNumber(PX_RETRY_INTERVAL, seconds, DEFAULT_RETRY_SECONDS);
    }

    HRESULT put_RetryInterval(LONG seconds) noexcept final { return m_settings.PutNumber(PX_RETRY_INTERVAL, seconds); }

    HRESULT get_ServerGroupChoice(QvServerGroupChoice* choice) noexcept final
    {
        return m_settings.GetNumber(PX_GROUP_CHOICE, choice, qvGroupFirstAvailable);
    }

    HRESULT put_ServerGroupChoice(QvServerGroupChoice choice) noexcept final
    {
        return m_settings.PutNumber(PX_GROUP_CHOICE, choice);
    }

    HRESULT get_CalendarRules(ISCalendarRuleList** rules) noexcept final
    {
        return m_settings.GetView(PX_CALENDAR_RULES, rules, MakeCalendarRules);
    }

    HRESULT get_Dependencies(ISIdList** events) noexcept final
    {
        return m_settings.GetView(PX_DEPENDENCIES, events, MakeIdList);
    }

    HRESULT get_Dependants(ISIdList** events) noexcept final
    {
        return m_settings.GetView(PX_DEPENDANTS, events, MakeIdList);
    }

    HRESULT get_MultiPassObjects(ISObjectRelativeIDs** principals) noexcept final
    {
        return m_settings.GetView(PX_MULTIPASS, principals, MakeRelativeIDs);
    }

    HRESULT get_Destination(ISDestination** destination) noexcept final
    {
        // The same nested bag as in get_Destinations, so both views work on one set of stored
        // destinations.
        return m_settings.GetView(WP_PX_DESTINATIONS_W, destination, MakeFirstDestination);
    }

    HRESULT get_Destinations(ISDestinationCollection** destinations) noexcept final
    {
        return m_settings.GetView(WP_PX_DESTINATIONS_W, destinations, MakeDestinations);
    }

    HRESULT get_Notifications(ISNotificationSettings** notifications) noexcept final
    {
        // MakeObject is passed as a function, not called, so there is no argument to deduce
        // BagPath from and it is spelled out.
        return m_settings.GetView(WP_PX_NOTIFICATION_W, notifications, MakeObject<Notifications, BagPath>);
    }

    HRESULT get_Status(QvScheduleStatus* status) noexcept final
    {
        return Answer(status, [&] {
            // Read once, so the status and the flags come from the same bag.
            const auto schedule = Read();
            const LONG stored = schedule->Long(WP_PX_SCHEDULE_STATUS_W).value_or(qvStatusPending);
            const bool paused = (schedule->Long(PX_FLAGS).value_or(0) & qvScheduleFlagPaused) != 0;
            // The paused flag shows through a pending status alone. Pending with the flag answers
            // qvStatusPaused, while any other stored status is answered as it stands, flag or not.
            return stored == qvStatusPending && paused ? qvStatusPaused : static_cast<QvScheduleStatus>(stored);
        });
    }

    HRESULT get_ErrorMessage(BSTR* text) noexcept final { return m_settings.GetText(WP_PX_ERROR_MESSAGE_W, text, L""); }

private:
    std::shared_ptr<const Bag> Read() const { return m_settings.Path().Read(); }
};

// Takes `now` from the caller so that the default dates and the later search for a run start from
// one moment. It changes nothing in the schedule; storing the dates is left to PrepareInstance.
Recurrence RecurrenceOf(const BagPtr& schedule, DATE now, FunctionRef<BagPtr(LONG)> storedCalendar)
{
    const auto number = [&](std::wstring_view name) { return schedule->Long(name).value_or(0); };
    // Long gives an optional, and an empty one is unequal to 0. So PX_RIGHT_NOW reads as true when
    // absent, false when 0 and true for other numbers, which matches the default of get_RightNow.
    Recurrence recurrence{.type = static_cast<QvScheduleType>(number(PX_SCHEDULE_TYPE)),
                          .rightNow = schedule->Long(PX_RIGHT_NOW) != 0,
                          .begin = DateOr(*schedule, PX_BEGIN_DATE, now),
                          .end = DateOr(*schedule, PX_END_DATE, YearsLater(now, DEFAULT_YEARS)),
                          .minutes = number(PX_MINUTES),
                          .hours = number(PX_HOURS),
                          .days = number(PX_DAYS),
                          .months = number(PX_MONTHS),
                          .nthDay = number(PX_NTH_DAY)};
    // A template schedule takes its days from another object's bag, the other types from their
    // own. `storedCalendar` is therefore called for a template alone, with 0 when no ID is stored.
    if (recurrence.type != qvScheduleTypeCalendarTemplate)
        recurrence.rules = ReadCalendarRules(BagPath(schedule) / PX_CALENDAR_RULES);
    else
        recurrence.rules = ReadCalendarRules(BagPath(storedCalendar(number(PX_CALENDAR_ID))) / PX_TEMPLATE_DAYS);
    return recurrence;
}

} // namespace

CComPtr<ISScheduleSettings> MakeScheduleSettings(BagPath schedule)
{
    return MakeObject<Schedule>(std::move(schedule));
}

// Changes the bag in place, so the caller passes a copy. The order matters: leftovers go first,
// then the recurrence is read, then its dates are stored and the next run is worked out.
void PrepareInstance(Bag& instance, FunctionRef<BagPtr(LONG)> storedCalendar)
{
    const BagPtr schedule = instance.MakeNested(WP_PX_SCHEDULEINFO_W);
    // These four lie on the object itself, the next three in its nested schedule.
    for (const wchar_t* name : {WP_PX_STARTTIME_W, WP_PX_ENDTIME_W, WP_PX_NEXTRUNTIME_W, WP_PX_FILES_W})
        instance.Remove(name);
    // With PX_FLAGS left in, a run copied from a paused schedule would answer qvStatusPaused from
    // get_Status in spite of the pending status set below.
    for (const wchar_t* name : {PX_FLAGS, WP_PX_MACHINE_USED_W, WP_PX_ERROR_MESSAGE_W})
        schedule->Remove(name);
    schedule->Set(WP_PX_SCHEDULE_STATUS_W, CComVariant(LONG{qvStatusPending}));

    // The default dates move with the clock; those of a run must not.
    const DATE now = Now();
    // One reading of the clock serves both the defaults and NextRun. A second reading could be
    // later than the default begin date.
    const Recurrence recurrence = RecurrenceOf(schedule, now, storedCalendar);
    schedule->Set(PX_BEGIN_DATE, CComVariant::Date(recurrence.begin));
    schedule->Set(PX_END_DATE, CComVariant::Date(recurrence.end));

    instance.Set(WP_PX_RECURRING_W, CComVariant(recurrence.type != qvScheduleTypeOnce));
    // Without a next run nothing is set, so it is the removal above that keeps a time copied from
    // the object from standing here.
    if (const std::optional<DATE> next = recurrence.NextRun(now))
        instance.Set(WP_PX_NEXTRUNTIME_W, CComVariant::Date(*next));
}

} // namespace repository
