/*
 * Lists a publication's instances a page at a time, with their status, times and the actions that
 * the user has the rights for. ServeHistory reads one excerpt on one side of a boundary ID and
 * hands each object to Row, where the entry that LookOf finds for the status decides which times
 * and buttons appear.
 */
#include "api/Messages.h"
#include "api/Scheduling.h"
#include "api/Templates.h"
#include "console/Responses.h"
#include "console/pages/Pages.h"
#include "console/pages/Parts.h"
#include "vklib/DateTime.h"

#include <algorithm>

namespace console {
namespace {

using SWCharStringConv::ToString;

// Whether the command is empty does more than name a button: Row and Actions take it as the sign
// that the instance has already started. A status added with a command therefore also changes the
// times that its row shows.
struct StatusLook {
    QvScheduleStatus status;
    Message<> label;
    std::wstring_view style;
    /// What holds back or lets go an instance that is still to run; empty for the others.
    std::wstring_view command;
    Message<> commandLabel;
};

constexpr StatusLook STATUS_LOOKS[] = {
    {qvStatusPending, MSG_CONSOLE_PENDING, L"pending", L"pause", MSG_CONSOLE_PAUSE},
    {qvStatusPaused, MSG_CONSOLE_PAUSED, L"paused", L"resume", MSG_CONSOLE_RESUME},
    {qvStatusRunning, MSG_CONSOLE_RUNNING, L"running"},
    {qvStatusSuccess, MSG_CONSOLE_SUCCEEDED, L"succeeded"},
    {qvStatusFailure, MSG_CONSOLE_FAILED, L"failed"},
};
// Stands outside the table so that no search finds it. Its status is only a filler that nothing
// compares.
constexpr StatusLook UNKNOWN_STATUS{qvStatusFailure, MSG_CONSOLE_UNKNOWN_STATUS, L"unknown"};

const StatusLook& LookOf(ISInfoObject* instance)
{
    const QvScheduleStatus status =
        Then(Get(instance, &ISInfoObject::get_SchedulingInfo), &ISScheduleSettings::get_Status).OrThrow();
    const StatusLook* look = std::ranges::find(STATUS_LOOKS, status, &StatusLook::status);
    return look == std::end(STATUS_LOOKS) ? UNKNOWN_STATUS : *look;
}

Html Time(ISInfoObject* instance, std::wstring_view property)
{
    return Html(sicVariantDateToSString(OrUnset(GetProperty(instance, property))));
}

/// What the user may do with an instance that is still to run. A finished one is sent on by the platform's send-to
/// page, which this console does not have, so it offers nothing.
Markup Actions(const Visit& visit, LONG publication, LONG instance, const StatusLook& look)
{
    // Rescheduling needs this right too, since it deletes the instance.
    if (look.command.empty() || !HasRight(visit, instance, RIGHT_EDIT))
        return {};

    // Pausing and resuming are commands to the publication, with the instance passed beside them,
    // while the reschedule link below opens on the instance itself. That link needs both rights,
    // so it is nested under the check for the right to edit.
    Markup actions = FillTemplate(HTML_CONSOLE_INSTANCE_BUTTON, Url(CommandUrl(publication, look.command)), instance,
                                  Html(look.commandLabel));
    if (HasRight(visit, instance, RIGHT_SCHEDULE)) {
        actions += FillTemplate(HTML_CONSOLE_BUTTON_LINK,
                                Url(CommandUrl(instance, L"quickschedframe", UrlQuery().With(L"reschedmod", L"true"))),
                                Html(MSG_CONSOLE_RESCHEDULE), Word(L"_top"));
    }
    return actions;
}

Markup Row(const Visit& visit, LONG publication, ISInfoObject* instance)
{
    const LONG id = IdOf(instance);
    const StatusLook& look = LookOf(instance);
    const bool recurring = AsBool(OrUnset(GetProperty(instance, WP_PX_RECURRING_W))).value_or(false);
    // A pending or paused instance shows its next run time and no end; a running, finished or
    // unknown one shows its start and end times.
    return FillTemplate(HTML_CONSOLE_HISTORY_ROW,
                        Url(CommandUrl(publication, L"instpropframe", UrlQuery().With(L"iid", id))), id,
                        Html(look.style), Html(look.label), Mark(recurring, Html(MSG_CONSOLE_RECURRING)),
                        Time(instance, look.command.empty() ? WP_PX_STARTTIME_W : WP_PX_NEXTRUNTIME_W),
                        look.command.empty() ? Time(instance, WP_PX_ENDTIME_W) : Markup(),
                        Html(TextProperty(instance, WP_PX_OWNER_W)), Actions(visit, publication, id, look));
}

} // namespace

Response ServeHistory(const Visit& visit)
{
    const LONG id = IdOf(OpenPublication(visit));
    // The newest come first.
    const PagePosition position = PositionOf(visit.request.query);
    // The boundary is an ID and not a row count, so instances added meanwhile don't shift the
    // pages. Forward from 500 reads the IDs below it, downwards; back from 500 reads those above
    // it, upwards, so that the nearest ones come first. Reading back in descending order would
    // start at the newest instance of all.
    SWCharString bound;
    if (position.from)
        bound = Concat({L" AND PX_ID ", position.back ? L">" : L"<", L" ", ToString(*position.from)});
    Excerpt found = ReadExcerpt(
        visit, PAGE_SIZE,
        Concat({L"PX_ID, PX_OWNER, PX_RECURRING, PX_SCHEDULE_STATUS, PX_SCHEDULEINFO, PX_STARTTIME, PX_ENDTIME, "
                L"PX_NEXTRUNTIME FROM DX_INFOOBJECTS WHERE PX_INSTANCE = 1 AND PX_PARENTID = ",
                ToString(id), bound, position.back ? L" ORDER BY PX_ID" : L" ORDER BY PX_ID DESC"}));
    // A page read backwards arrives as 501, 502, 503 and is turned round to 503, 502, 501, so that
    // both directions show the newest first.
    if (position.back)
        std::ranges::reverse(found.objects);

    Markup rows;
    for (const auto& instance : found.objects)
        rows += Row(visit, id, instance);
    const Markup list = rows.IsEmpty() ? FillTemplate(HTML_CONSOLE_EMPTY, Html(MSG_CONSOLE_NO_INSTANCES))
                                       : FillTemplate(HTML_CONSOLE_HISTORY_TABLE, rows);
    const Markup pager = Pager(UrlQuery().With(L"id", id), L"history", position, found);
    // Without the right to schedule, the form is still drawn but gets the disabled mark.
    return Page(FillTemplate(HTML_CONSOLE_HISTORY, Url(CommandUrl(id, L"run")),
                             Mark(!HasRight(visit, id, RIGHT_SCHEDULE), L"disabled"), list, pager));
}

} // namespace console
