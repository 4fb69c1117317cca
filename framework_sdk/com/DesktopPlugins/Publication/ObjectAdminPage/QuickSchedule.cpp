/*
 * Builds the nested frames of the quick schedule: an outer frame set with breadcrumb and content,
 * a content frame set with menu and current step, and the menu itself. No state is kept between
 * these requests. Each handler rebuilds a QuickSchedule from its parameters and passes the values
 * on in the links it writes, so a value left out of a link is lost to the frame behind it.
 */
#include "ObjectAdminPage/ObjectAdminPage.h"

namespace {

/// What the quick schedule's frames hand on to each other.
struct QuickSchedule {
    SWCharString id;
    std::optional<SWCharString> packageId;
    /// The command of the step to show.
    std::optional<SWCharString> item;
    /// "true" when an instance is rescheduled.
    std::optional<SWCharString> reschedule;

    UrlQuery Object() const { return UrlQuery().With(L"id", id).With(L"qsched", L"true"); }
    // An explicit item wins. Otherwise a member of an object package starts at the server group
    // and any other object at the recurrence: with only "objpkgid" given, the step is "get_proc".
    SWCharString Step() const { return item.value_or(packageId ? L"get_proc" : L"recurr"); }
};

QuickSchedule ReadQuickSchedule(const PageContext& page)
{
    QuickSchedule quick{page.RequiredParameter(L"id"), page.Parameter(L"objpkgid"), page.Parameter(L"item")};
    // Only the presence of the parameter counts; whatever its value, it is passed on as "true".
    if (page.Parameter(L"reschedmod"))
        quick.reschedule = L"true";
    return quick;
}

// Ends the handler with the invalid-parameter message when the ID does not convert to a number.
void RequireNumericID(const PageContext& page, const QuickSchedule& quick)
{
    if (!SWCharStringConv::FromString(quick.id))
        page.FailGeneric(LoadMessage(MSG_INVALID_PARAMETER, L"id"), E_INVALIDARG);
}

// The order of the tests matters: a package member gets the general caption even if it is an
// instance or is being rescheduled, and `reschedule` counts only for an instance.
ULONG CaptionOf(const QuickSchedule& quick, bool isInstance)
{
    if (quick.packageId)
        return MSG_CRUMB_SCHEDULE_OBJECT;
    if (!isInstance)
        return MSG_CRUMB_SCHEDULE;
    return quick.reschedule ? MSG_CRUMB_RESCHEDULE : MSG_CRUMB_SCHEDULE_AGAIN;
}

} // namespace

BOOL CObjectAdminPage::HandleGetQuickScheduleFrameSet(IWASRequest* request, IWASErrorLog* log)
{
    return ServePage(request, log, "CObjectAdminPage::HandleGetQuickScheduleFrameSet", [&](const PageContext& page) {
        page.PreventCaching();
        const QuickSchedule quick = ReadQuickSchedule(page);
        // The item is passed on as it came, without the default from Step(), which the content
        // frame set works out for itself.
        const UrlQuery content = quick.Object()
                                     .WithOptional(L"objpkgid", quick.packageId)
                                     .WithOptional(L"item", quick.item)
                                     .WithOptional(L"reschedmod", quick.reschedule);
        // The caption travels as the decimal number of its message, not as text.
        const UrlQuery breadcrumb =
            content.With(L"bcreturn", L"prop").With(L"bc", std::to_wstring(CaptionOf(quick, IsInstance())));
        return page.Write(FillTemplate(HTML_QUICK_SCHEDULE_FRAMESET, Url(BuildCommandURL(page, L"path2", breadcrumb)),
                                       Url(BuildCommandURL(page, L"quickschedtabframe", content))));
    });
}

BOOL CObjectAdminPage::HandleGetQuickScheduleContentFrameset(IWASRequest* request, IWASErrorLog* log)
{
    const auto body = [&](const PageContext& page) {
        page.PreventCaching();
        const QuickSchedule quick = ReadQuickSchedule(page);
        RequireNumericID(page, quick);
        // The item is left out here because each frame gets the step in its own way: the menu as
        // "item", to mark the selected entry, and the other frame as the command itself.
        const UrlQuery query =
            quick.Object().WithOptional(L"objpkgid", quick.packageId).WithOptional(L"reschedmod", quick.reschedule);
        return page.Write(FillTemplate(HTML_TAB_FRAMESET, Flag(true),
                                       Url(BuildCommandURL(page, L"quickschedmenu", query.With(L"item", quick.Step()))),
                                       Url(BuildCommandURL(page, quick.Step(), query))));
    };
    return ServePage(request, log, "CObjectAdminPage::HandleGetQuickScheduleContentFrameset", body);
}

BOOL CObjectAdminPage::HandleGetQuickScheduleMenu(IWASRequest* request, IWASErrorLog* log)
{
    return ServePage(request, log, "CObjectAdminPage::HandleGetQuickScheduleMenu", [&](const PageContext& page) {
        page.PreventCaching();
        const QuickSchedule quick = ReadQuickSchedule(page);
        RequireNumericID(page, quick);
        const UrlQuery query =
            quick.Object().WithOptional(L"reschedmod", quick.reschedule).WithOptional(L"objpkgid", quick.packageId);
        // The value of an option is the full address of its step. Case is ignored in the
        // comparison, so "RECURR" still selects the recurrence, while an item that is neither step
        // selects nothing.
        const auto step = [&](Message<> name, std::wstring_view command) {
            return BuildOptionHTML(LoadMessage(name), BuildCommandURL(page, command, query).Text(),
                                   EqualsNoCase(quick.Step(), command));
        };
        return page.Write(
            FillTemplate(HTML_QUICK_SCHEDULE_MENU, Url(page.Directory()),
                         step(MSG_RECURRENCE_STEP, L"recurr") + step(MSG_SERVER_GROUP_STEP, L"get_proc")));
    });
}
