/*
 * Keeps calendar rules as a list of bags and gives them out as COM objects or as plain DayRule
 * values. One table pairs each bag property with a DayRule field, and both reading and adding run
 * through it, so the two directions stay in step.
 */
#include "repository/schedule/CalendarRules.h"

#include "repository/bag/Lists.h"

namespace repository {
namespace {

// A field missing from this table would be neither stored by Add nor read by RuleFrom.
constexpr std::pair<const wchar_t*, LONG DayRule::*> FIELDS[] = {
    {L"PX_START_YEAR", &DayRule::startYear},  {L"PX_START_MONTH", &DayRule::startMonth},
    {L"PX_START_DAY", &DayRule::startDay},    {L"PX_END_YEAR", &DayRule::endYear},
    {L"PX_END_MONTH", &DayRule::endMonth},    {L"PX_END_DAY", &DayRule::endDay},
    {L"PX_DAY_OF_WEEK", &DayRule::dayOfWeek}, {L"PX_WEEK_NUMBER", &DayRule::weekNumber},
};

DayRule RuleFrom(const Property& item)
{
    DayRule rule;
    // An absent property reads as 0, which DayRule::Selects takes as no limit for a start field,
    // the weekday and the week number.
    for (const auto& [name, field] : FIELDS)
        rule.*field = Required(item.bag)->Long(name).value_or(0);
    return rule;
}

// Holds a copy of the values, so it does not follow later changes to the list.
class Rule : public Implements<ISCalendarRule> {
public:
    explicit Rule(const DayRule& rule) noexcept : m_rule(rule) {}

    HRESULT get_StartYear(LONG* year) noexcept override { return Give(m_rule.startYear, year); }
    HRESULT get_StartMonth(LONG* month) noexcept override { return Give(m_rule.startMonth, month); }
    HRESULT get_StartDay(LONG* day) noexcept override { return Give(m_rule.startDay, day); }
    HRESULT get_EndYear(LONG* year) noexcept override { return Give(m_rule.endYear, year); }
    HRESULT get_EndMonth(LONG* month) noexcept override { return Give(m_rule.endMonth, month); }
    HRESULT get_EndDay(LONG* day) noexcept override { return Give(m_rule.endDay, day); }
    HRESULT get_DayOfWeek(LONG* day) noexcept override { return Give(m_rule.dayOfWeek, day); }
    HRESULT get_WeekNumber(LONG* week) noexcept override { return Give(m_rule.weekNumber, week); }

private:
    // The default argument is evaluated at the call, so `method` is the name of the getter, such
    // as get_StartYear.
    static HRESULT Give(LONG value, LONG* out, const char* method = __builtin_FUNCTION()) noexcept
    {
        const auto read = [&] { return value; };
        return Answer(out, read, method);
    }

    const DayRule m_rule;
};

class RuleList : public BagListView<ISCalendarRuleList, ISCalendarRule*> {
public:
    using BagListView::BagListView;

    HRESULT Add(LONG startYear, LONG startMonth, LONG startDay, LONG endYear, LONG endMonth, LONG endDay,
                LONG dayOfWeek, LONG weekNumber, ISCalendarRule** added) noexcept override
    {
        // Cleared before anything can fail, so a failed call leaves no stale pointer with the
        // caller.
        if (added)
            *added = nullptr;
        return PlatformCall([&] {
            // The values follow the order in which DayRule declares its fields.
            const DayRule rule{startYear, startMonth, startDay, endYear, endMonth, endDay, dayOfWeek, weekNumber};
            // Made before the append, so that a failure here leaves the list as it was.
            const auto view = MakeObject<Rule>(rule);
            const BagPtr item = Bag::New();
            for (const auto& [name, field] : FIELDS)
                item->Set(name, CComVariant(rule.*field));
            m_list.Make()->ListAppend({{}, {}, item});
            return added ? view.CopyTo(added) : S_OK;
        });
    }

private:
    CComPtr<ISCalendarRule> At(LONG position) override { return MakeObject<Rule>(RuleFrom(ItemAt(position))); }
};

} // namespace

CComPtr<ISCalendarRuleList> MakeCalendarRules(BagPath list)
{
    return MakeObject<RuleList>(std::move(list));
}

std::vector<DayRule> ReadCalendarRules(const BagPath& list)
{
    std::vector<DayRule> rules;
    for (const Property& item : list.Read()->ListItems())
        rules.push_back(RuleFrom(item));
    return rules;
}

} // namespace repository
