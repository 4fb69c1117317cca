/*
 * Checks schedule settings, their destinations and notifications, and the calendars and events
 * around them. Some tests work on a bare property bag, where views fetched from one schedule share
 * the same data; others schedule a publication in a test platform and read the instance back from
 * the store. Dates in the calendar tests lie around 2100, so that the begin lies ahead and the
 * missing leap day of that year is covered.
 */
#include "repository/schedule/ScheduleSettings.h"

#include "support/Probes.h"
#include "support/TestPlatform.h"
#include "vklib/DateTime.h"

#include <gmock/gmock.h>

namespace repository {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// A rule with weekday 6 and week 6 means the last Friday of a month. The one for 1601 gives no
// days and so takes in the whole of March 2100.
constexpr char OBJECTS[] = R"({
    "users": [{"id": 1200, "name": "Ingrid"}],
    "documents": [{"id": 1400, "name": "Weekly"}],
    "calendars": [{"id": 1600, "name": "Stocktaking",
                   "rules": [{"week": 6, "weekday": 6}, {"years": [2100, 2100], "months": [1, 1], "days": [28, 30]}]},
                  {"id": 1601, "name": "Centenary", "rules": [{"years": [2100, 2100], "months": [3, 3]}]}],
    "events": [{"id": 1700, "name": "Loaded", "type": "file"},
               {"id": 1701, "name": "Failed", "type": "schedule", "outcome": "failure"}],
    "publications": [{"id": 1900, "name": "Sales", "documents": [1400], "principals": [1200]}],
    "instances": [{"id": 1950, "name": "Sales", "parent": 1900, "status": "failure", "machine": "batch01",
                   "error": "No database", "start": "2026-03-02 06:00", "end": "2026-03-02 06:01"}]
})";

// Both conversions use UTC, so the local time zone cannot shift the result to a neighbouring day.
// Adding 0.25 to it means 06:00.
DATE Day(LONG year, LONG month, LONG day)
{
    return SDateTime::FromParts({year, month, day}, 0, 0, 0, STimeZone::TZ_UTC)->ToDATE(STimeZone::TZ_UTC);
}

class Scheduling : public testing::Test {
protected:
    // Selects the schedule options too, as the tests read and change them through the plugin.
    // Positions in a collection start at 1.
    CComPtr<ISDeliveryPlugin> Plugin(std::wstring_view kind) const
    {
        const auto found =
            RunQuery(m_platform.InfoStore(), Concat({L"SELECT PX_NAME, PX_PROGID, PX_DEST_SCHEDULEOPTIONS "
                                                     L"FROM DX_SYSTEMOBJECTS WHERE PX_NAME = '",
                                                     kind, L"'"}));
        return GetInterface<ISDeliveryPlugin>(GetItemAt(found.Value(), 1).OrThrow()).OrThrow();
    }

    // The caller names the interface that fits the plugin's kind; a plugin with other options
    // makes this throw.
    template <class Options>
    static CComPtr<Options> OptionsOf(ISDeliveryPlugin* plugin)
    {
        return GetInterface<Options>(Get(plugin, &ISDeliveryPlugin::get_ScheduleOptions).OrThrow()).OrThrow();
    }

    /// Gives the destination FTP settings, starting from those it has.
    void SendByFtp(ISDestination* destination, const wchar_t* password) const
    {
        const auto plugin = Plugin(PROGID_FTP_W);
        // The copy must come before the changes: it brings in what the destination already holds,
        // which is how a password survives a call that passes null.
        ThrowIfFailed(destination->CopyToPlugin(plugin));
        const auto ftp = OptionsOf<ISFtpDeliveryOptions>(plugin);
        ThrowIfFailed(ftp->put_Port(21));
        if (password)
            ThrowIfFailed(ftp->put_Password(CComBSTR(password)));
        ThrowIfFailed(destination->put_Cleanup(VARIANT_FALSE));
        // Until this call the changes exist in the plugin alone.
        ThrowIfFailed(destination->SetFromPlugin(plugin));
    }

    /// Schedules the object, and gives the new instance as it is stored.
    CComPtr<ISInfoObject> Schedule(ISInfoObject* object) const
    {
        ThrowIfFailed(
            GetRepository(object).OrThrow()->Schedule(Get(object, &ISInfoObject::get_ParentInfoObjects).Or({})));
        // Instance 1950 already has this parent, so the result is right as long as the query lists
        // the newest instance last.
        return m_platform.Open(m_platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_PARENTID = 1900").back());
    }

    TestPlatform m_platform{OBJECTS};
    // A loose bag that belongs to no stored object; tests compare or count its content to see what
    // a call has written.
    const BagPtr m_object = Bag::New();
    // Must stay below m_object, since members are initialised in the order of declaration and the
    // path is built from that bag.
    const CComPtr<ISScheduleSettings> m_schedule = MakeScheduleSettings(BagPath(m_object) / WP_PX_SCHEDULEINFO_W);
};

TEST_F(Scheduling, ANewScheduleReadsAsOnceRightNowAndStaysUnwritten)
{
    EXPECT_EQ(Get(m_schedule, &ISScheduleSettings::get_Type).OrThrow(), qvScheduleTypeOnce);
    EXPECT_EQ(Get(m_schedule, &ISScheduleSettings::get_RightNow).OrThrow(), VARIANT_TRUE);
    // The dates are made up at the time of reading, as the bag holds none: now, within a tenth of
    // a day, and about ten years later. Ten years are 3650 days and two or three leap days, hence
    // 3652 with a margin of 2.
    const DATE begin = Get(m_schedule, &ISScheduleSettings::get_BeginDate).OrThrow();
    EXPECT_NEAR(begin, SDateTime::GetCurrentDateTime().ToDATE(STimeZone::TZ_Local), 0.1);
    EXPECT_NEAR(Get(m_schedule, &ISScheduleSettings::get_EndDate).OrThrow() - begin, 3652, 2);
    EXPECT_THAT(GetItems(Get(m_schedule, &ISScheduleSettings::get_CalendarRules).OrThrow()).OrThrow(), IsEmpty());
    const auto notifications = Get(m_schedule, &ISScheduleSettings::get_Notifications);
    EXPECT_EQ(GetCount(Then(notifications, &ISNotificationSettings::get_FailureDestinations).OrThrow()).OrThrow(), 0);

    const auto destination = Get(m_schedule, &ISScheduleSettings::get_Destination).OrThrow();
    EXPECT_EQ(Get(destination, &ISDestination::get_Name).OrThrow(), L"");
    // Neither a null name nor cleanup switched off may leave an entry behind; the bag must still
    // be empty after these calls and all the reads above.
    EXPECT_OK(destination->put_Name(nullptr));
    EXPECT_OK(destination->put_Cleanup(VARIANT_FALSE));
    EXPECT_EQ(m_object->Size(), 0);
}

TEST_F(Scheduling, SettingTheTypeDropsTheRulesOfEveryView)
{
    // This view is kept through the change of type, to show that it follows the bag and does not
    // hold rules of its own.
    const auto rules = Get(m_schedule, &ISScheduleSettings::get_CalendarRules).OrThrow();
    ASSERT_OK(rules->Add(0, 0, 0, 0, 0, 0, 2, 0, nullptr));
    // A type out of range is refused before anything is dropped, so the rule is still there.
    EXPECT_EQ(m_schedule->put_Type(static_cast<QvScheduleType>(10)), E_INVALIDARG);
    EXPECT_EQ(GetCount(rules).OrThrow(), 1);

    ASSERT_OK(m_schedule->put_Type(qvScheduleTypeCalendar));
    // The old view must write to the place that the schedule reads. Had the rule for day 2
    // survived the new type, two rules would be left.
    ASSERT_OK(rules->Add(0, 0, 0, 0, 0, 0, 5, 0, nullptr));
    const auto left = GetItems(Get(m_schedule, &ISScheduleSettings::get_CalendarRules).OrThrow()).OrThrow();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(Get(left[0], &ISCalendarRule::get_DayOfWeek).OrThrow(), 5);
}

TEST_F(Scheduling, ADestinationKeepsItsOwnCopyOfThePluginsOptions)
{
    const auto destination = Get(m_schedule, &ISScheduleSettings::get_Destination).OrThrow();
    SendByFtp(destination, L"hunter 2");
    // The second call passes no password and must end in the same content, so the password has to
    // come back through CopyToPlugin, and the destination must be replaced, not added a second
    // time.
    const BagPtr first = m_object->Clone();
    SendByFtp(destination, nullptr);
    EXPECT_TRUE(SameContent(m_object, first));
    EXPECT_EQ(GetCount(Get(m_schedule, &ISScheduleSettings::get_Destinations).OrThrow()).OrThrow(), 1);
    const BagPath options =
        BagPath(m_object) / WP_PX_SCHEDULEINFO_W / WP_PX_DESTINATIONS_W / L"1" / WP_PX_DEST_SCHEDULEOPTIONS_W;
    // Goes past the interfaces to the stored entry, to see that the password is marked both
    // encrypted and hidden.
    EXPECT_EQ(options.Read()->Find(WP_PX_CRED_KEY_W)->flags, qvPropFlagEncrypted | CWireObject::ePropHidden);

    const auto plugin = Plugin(PROGID_FTP_W);
    const auto ftp = OptionsOf<ISFtpDeliveryOptions>(plugin);
    ASSERT_OK(destination->CopyToPlugin(plugin));
    EXPECT_EQ(Get(ftp, &ISFtpDeliveryOptions::get_Password).OrThrow(), L"hunter 2");
    // An option that was not set is reported as not found, and not as an empty text.
    EXPECT_EQ(Get(ftp, &ISFtpDeliveryOptions::get_Account).hr, E_ITEM_NOT_FOUND);
    // Changing the plugin after the copy must leave the destination alone.
    ASSERT_OK(ftp->put_Port(2121));
    EXPECT_TRUE(SameContent(m_object, first));

    // The password belongs to one kind, and reaches no other.
    const auto disk = Plugin(PROGID_DISK_W);
    ASSERT_OK(destination->CopyToPlugin(disk));
    EXPECT_EQ(Get(OptionsOf<ISDiskDeliveryOptions>(disk), &ISDiskDeliveryOptions::get_Password).hr, E_ITEM_NOT_FOUND);
    // Naming the kind that the destination already has keeps its options; the other kind below
    // drops them.
    ASSERT_OK(destination->put_Name(CComBSTR(PROGID_FTP_W)));
    EXPECT_EQ(Get(destination, &ISDestination::get_Empty).OrThrow(), VARIANT_FALSE);
    ASSERT_OK(destination->put_Name(CComBSTR(PROGID_DISK_W)));
    EXPECT_EQ(Get(destination, &ISDestination::get_Empty).OrThrow(), VARIANT_TRUE);
}

TEST_F(Scheduling, DeletingTheNotificationSwitchesItOff)
{
    const auto notifications = Get(m_schedule, &ISScheduleSettings::get_Notifications).OrThrow();
    ASSERT_OK(notifications->put_AuditOption(qvAuditOnFailure));
    // Fetched before the deletion, so that the old views are shown to read as switched off too.
    const auto onSuccess = Get(notifications, &ISNotificationSettings::get_SuccessDestinations).OrThrow();
    Get(onSuccess, &ISDestinationCollection::Add, CComBSTR(PROGID_SMTP_W)).OrThrow();
    EXPECT_OK(Get(m_schedule, &ISScheduleSettings::get_Property, CComBSTR(WP_PX_NOTIFICATION_W)).hr);

    // Deletes the whole property by name from the schedule's bag, past the notification interface.
    ASSERT_EQ(Get(m_schedule, &ISScheduleSettings::get_Properties).OrThrow()->Delete(CComVariant(WP_PX_NOTIFICATION_W)),
              S_OK);
    EXPECT_EQ(Get(notifications, &ISNotificationSettings::get_AuditOption).OrThrow(), 0);
    EXPECT_EQ(GetCount(onSuccess).OrThrow(), 0);
}

TEST_F(Scheduling, AnInstanceRunsNextOnItsCalendarsFirstDay)
{
    const auto publication = m_platform.Open(1900);
    const auto schedule = Get(publication, &ISInfoObject::get_SchedulingInfo).OrThrow();
    ASSERT_OK(schedule->put_Type(qvScheduleTypeCalendarTemplate));
    ASSERT_OK(schedule->put_CalendarTemplate(1601));
    // The begin lies more than a year before the calendar's first day and gives just the time of
    // day: the run falls on 1 March 2100 at 06:00.
    ASSERT_OK(schedule->put_BeginDate(Day(2099, 1, 1) + 0.25));
    ASSERT_OK(schedule->put_EndDate(Day(2101, 1, 1)));

    const auto instance = Schedule(publication);
    EXPECT_EQ(AsBool(GetProperty(instance, WP_PX_RECURRING_W).OrThrow()), true);
    EXPECT_EQ(AsDate(GetProperty(instance, WP_PX_NEXTRUNTIME_W).OrThrow()), Day(2100, 3, 1) + 0.25);

    // No calendar has this id. Scheduling still succeeds, but the instance gets no next run.
    ASSERT_OK(schedule->put_CalendarTemplate(4711));
    EXPECT_EQ(GetProperty(Schedule(publication), WP_PX_NEXTRUNTIME_W).hr, E_ITEM_NOT_FOUND);
}

TEST_F(Scheduling, ARunAgainCarriesNothingOfTheRunBefore)
{
    const auto failed = m_platform.Open(1950);
    const auto before = Get(failed, &ISInfoObject::get_SchedulingInfo).OrThrow();
    // The pause is set on the old instance before it is run again, and the new one must be pending
    // all the same.
    ASSERT_OK(before->put_Flags(qvScheduleFlagPaused));
    EXPECT_EQ(Get(before, &ISScheduleSettings::get_Status).OrThrow(), qvStatusFailure);

    const auto again = Schedule(failed);
    const auto schedule = Get(again, &ISInfoObject::get_SchedulingInfo).OrThrow();
    EXPECT_EQ(Get(schedule, &ISScheduleSettings::get_Status).OrThrow(), qvStatusPending);
    EXPECT_EQ(Get(schedule, &ISScheduleSettings::get_ErrorMessage).OrThrow(), L"");
    // The machine, the error and the end belong to the failed run, as OBJECTS gives them for 1950,
    // and must not be copied.
    EXPECT_EQ(Get(schedule, &ISScheduleSettings::get_Property, CComBSTR(WP_PX_MACHINE_USED_W)).hr, E_ITEM_NOT_FOUND);
    EXPECT_EQ(GetProperty(again, WP_PX_ENDTIME_W).hr, E_ITEM_NOT_FOUND);
    EXPECT_EQ(AsBool(GetProperty(again, WP_PX_RECURRING_W).OrThrow()), false);
}

TEST_F(Scheduling, ACalendarTellsWhichRulesSelectADay)
{
    const auto calendar = GetInterface<ISCalendar>(m_platform.Open(1600)).OrThrow();
    // Asks about days of January 2100, whose Fridays are the 1st, 8th, 15th, 22nd and 29th.
    const auto entries = [&](LONG day) {
        return GetItems(Get(calendar, &ISCalendar::GetDayEntries, day, 1, 2100).OrThrow()).OrThrow();
    };
    EXPECT_THAT(entries(22), IsEmpty());
    EXPECT_THAT(entries(28), ElementsAre(2));
    // The 29th is both the last Friday and within the 28th to the 30th, so both rules answer, by
    // position from 1.
    EXPECT_THAT(entries(29), ElementsAre(1, 2));
    // 26 February is the last Friday though it is just the fourth. The 29th is an invalid date, as
    // 2100 is no leap year.
    EXPECT_EQ(Get(calendar, &ISCalendar::IsRunDay, 26, 2, 2100).OrThrow(), VARIANT_TRUE);
    EXPECT_EQ(Get(calendar, &ISCalendar::IsRunDay, 29, 2, 2100).hr, E_INVALIDARG);
    EXPECT_EQ(Get(calendar, &ISCalendar::IsEntryActive, 3).hr, E_ITEM_NOT_FOUND);
}

TEST_F(Scheduling, OnlyAScheduleEventHasATrigger)
{
    const auto trigger = [&](LONG id) {
        // A file event gives an empty result here, which the test reads as false; the schedule
        // event gives its trigger.
        return Then(GetInterface<ISEventObject>(m_platform.Open(id)), &ISEventObject::get_ScheduleEvent);
    };
    EXPECT_FALSE(trigger(1700));
    EXPECT_EQ(Then(trigger(1701), &ISEventTrigger::get_DependencyType).OrThrow(), qvDependOnFailure);
}

} // namespace
} // namespace repository
