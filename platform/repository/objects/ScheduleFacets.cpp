/*
 * Gives some kinds of object further interfaces, as facets that work on the object's own content
 * and hold no copy of it. Calendar answers go through the list of rules: a day is turned into the
 * positions of the rules that select it, and those positions are the entries that callers pass
 * back. Events and report formats hand out settings views over one part of the bag. The makers at
 * the end are the entries for the table of kinds.
 */
#include "repository/objects/ScheduleFacets.h"

#include "repository/bag/Lists.h"
#include "repository/objects/Facet.h"
#include "repository/schedule/CalendarRules.h"
#include "repository/schedule/DeliveryOptions.h"
#include "repository/schedule/Settings.h"
#include "vklib/DateTime.h"

namespace repository {
namespace {

constexpr wchar_t PX_FEATURES[] = L"PX_FEATURES";
constexpr wchar_t PX_DEPENDENCY_TYPE[] = L"PX_DEPENDENCY_TYPE";

std::wstring NameOf(InfoObject& object)
{
    return Required(object.Content()->Text(WP_PX_NAME_W));
}

class Calendar final : public Facet<ISCalendar> {
public:
    using Facet::Facet;

    HRESULT get_Rules(ISCalendarRuleList** rules) noexcept override
    {
        return Answer(rules, [&] { return MakeCalendarRules(PathOf(PX_TEMPLATE_DAYS)); });
    }

    HRESULT IsRunDay(LONG day, LONG month, LONG year, VARIANT_BOOL* runs) noexcept override
    {
        // One selecting rule is enough to make a run day. An invalid date is an error, not a day
        // without runs.
        return Answer(runs, [&] { return ToVariantBool(EntriesOn({year, month, day})->ListSize() > 0); });
    }

    HRESULT GetDayEntries(LONG day, LONG month, LONG year, ISIdList** entries) noexcept override
    {
        return Answer(entries, [&] { return MakeIdList(EntriesOn({year, month, day})); });
    }

    /// A rule cannot be switched off.
    HRESULT IsEntryActive(LONG entry, VARIANT_BOOL* active) noexcept override
    {
        return Answer(active, [&] {
            RequireEntry(entry);
            return VARIANT_TRUE;
        });
    }

    /// A rule has no name but its calendar's.
    HRESULT GetEntryNames(LONG entry, ISStringList** names) noexcept override
    {
        return Answer(names, [&] {
            RequireEntry(entry);
            const BagPtr list = Bag::New();
            list->ListAppend(CComVariant(NameOf(Object())));
            return MakeStringList(list);
        });
    }

private:
    // Reads the item only so that an entry which is not in the list of rules fails.
    void RequireEntry(LONG entry) const { Required(PathOf(PX_TEMPLATE_DAYS).Read()->ListItem(entry)); }

    /// A list of the positions of the rules that select the day.
    BagPtr EntriesOn(SDate date) const
    {
        // Checked before the rules are read, so an invalid date fails even for a calendar that has
        // none.
        if (!date.IsValid())
            throw ComError(E_INVALIDARG);
        BagPtr entries = Bag::New();
        LONG position = 0;
        for (const DayRule& rule : ReadCalendarRules(PathOf(PX_TEMPLATE_DAYS))) {
            // Counts each rule, selected or not, because the position must match the one in the
            // stored list. When the first and third of three rules select the day, the result
            // holds 1 and 3.
            ++position;
            if (rule.Selects(std::chrono::year(date.GetYear()) / date.GetMonth() / date.GetDay()))
                entries->ListAppend(CComVariant(position));
        }
        return entries;
    }
};

class EventTrigger : public SettingsView<ISEventTrigger> {
public:
    using SettingsView::SettingsView;

    HRESULT get_DependencyType(QvDependencyType* type) noexcept override
    {
        // Dependence on success is the default while no type is stored.
        return m_settings.GetNumber(PX_DEPENDENCY_TYPE, type, qvDependOnSuccess);
    }

    HRESULT put_DependencyType(QvDependencyType type) noexcept override
    {
        return m_settings.PutNumber(PX_DEPENDENCY_TYPE, type);
    }
};

class Event final : public Facet<ISEventObject> {
public:
    using Facet::Facet;

    HRESULT get_EventName(BSTR* name) noexcept override
    {
        return Answer(name, [&] { return NameOf(Object()); });
    }

    HRESULT get_EventType(QvEventType* type) noexcept override
    {
        return Answer(type, [&] { return Type(); });
    }

    HRESULT put_EventType(QvEventType type) noexcept override
    {
        return PlatformCall([&] { Object().Content()->Set(WP_PX_TYPE_W, CComVariant(LONG{type})); });
    }

    HRESULT get_ScheduleEvent(ISEventTrigger** trigger) noexcept override
    {
        return Answer(trigger, [&] {
            // Only a schedule event has a trigger. As Type falls back to qvEventCustom, an event
            // without a stored type is refused here too.
            if (Type() != qvEventSchedule)
                throw ComError(E_NOINTERFACE);
            return MakeObject<EventTrigger>(PathOf(PX_FEATURES));
        });
    }

private:
    QvEventType Type() const
    {
        return static_cast<QvEventType>(Object().ContentWith(WP_PX_TYPE_W)->Long(WP_PX_TYPE_W).value_or(qvEventCustom));
    }
};

class DeliveryPlugin final : public Facet<ISDeliveryPlugin> {
public:
    using Facet::Facet;

    HRESULT get_ScheduleOptions(IUnknown** options) noexcept override
    {
        return Answer(options, [&] {
            return MakeDeliveryOptions(Object().GetKind().ProgID(), Object().ContentWith(WP_PX_DEST_SCHEDULEOPTIONS_W));
        });
    }
};

class FormatOptions : public SettingsView<ISFormatOptions> {
public:
    using SettingsView::SettingsView;

    HRESULT get_Format(LONG* format) noexcept override
    {
        // The native format is the default while none is stored.
        return m_settings.GetNumber(WP_PX_FORMAT_W, format, qvReportFormatNative);
    }

    HRESULT put_Format(LONG format) noexcept override { return m_settings.PutNumber(WP_PX_FORMAT_W, format); }
};

class ReportFormat final : public Facet<ISReportFormatOptions> {
public:
    using Facet::Facet;

    HRESULT get_FormatOptions(ISFormatOptions** options) noexcept override
    {
        // The format lies in a bag nested in the processing information, so the view gets the path
        // of that inner bag and its reads and writes land there.
        return Answer(options,
                      [&] { return MakeObject<FormatOptions>(PathOf(WP_PX_PROCESSINFO_W) / WP_PX_FORMAT_INFO_W); });
    }
};

} // namespace

// A constexpr variable at namespace scope has internal linkage by default. The extern declarations
// in the included header come first and give these four external linkage, so that other
// translation units can link to them.
constexpr FacetMaker CALENDAR_FACET = MakerOf<Calendar>();
constexpr FacetMaker EVENT_FACET = MakerOf<Event>();
constexpr FacetMaker DELIVERY_FACET = MakerOf<DeliveryPlugin>();
constexpr FacetMaker REPORT_FORMAT_FACET = MakerOf<ReportFormat>();

} // namespace repository
