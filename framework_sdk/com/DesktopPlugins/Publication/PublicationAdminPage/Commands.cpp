#include "PublicationAdminPage/PublicationAdminPage.h"

CPublicationAdminPage::CommandMap CPublicationAdminPage::BuildCommandMap()
{
    using Page = CPublicationAdminPage;
    // A command that changes objects is named as ChangesObjects says, so that the console takes it only by POST.
    constexpr ScheduleChange OBJECT = ScheduleChange::PageObject;
    constexpr ScheduleChange CHECKED = ScheduleChange::CheckedInstances;
    const std::pair<const wchar_t*, Command> commands[] = {
        // Frames, the new-publication wizard and categories
        {L"path2", {&Page::HandleGetBreadCrumb2}},
        {L"tabf", {&Page::HandleGetTabFrameSetCmd}},
        {L"inst", {&Page::HandleGetInstances}},
        {L"newpubprop", {&Page::HandleGetNewPublicationProperties}},
        {L"newl", {&Page::HandleGetNewObjectFolder}},
        {L"newc", {&Page::GetNewObjectCategoryProperties}},
        {L"newbot", {&Page::HandleGetNewObjectBottomFrame}},
        {L"new", {&Page::HandleCreateNewPublication}},
        {L"category", {&Page::HandleGetCorporateCategories}},
        {L"corpcat", {&Page::HandleGetCorporateCategories}},
        {L"perscat", {&Page::HandleGetPersonalCategories}},

        // Scheduling
        {L"recurr", {&Page::DisplayRecurrence}},
        {L"set_recurr", {&Page::SubmitRecurrence, OBJECT}},
        {L"get_proc", {&Page::HandleGetProcessingInfo}},
        {L"set_proc", {&Page::HandleSetProcessingInfo, OBJECT}},
        {L"run", {&Page::HandleScheduleNow}},
        {L"pause", {&Page::HandlePauseInstances, CHECKED}},
        {L"resume", {&Page::HandleResumeInstances, CHECKED}},
        {L"quickschedframe", {&Page::HandleGetQuickScheduleFrameSet}},
        {L"quickschedtabframe", {&Page::HandleGetQuickScheduleContentFrameset}},
        {L"quickschedmenu", {&Page::HandleGetQuickScheduleMenu}},

        // Delivery and instances
        {L"dest", {&Page::HandleGetDestination}},
        {L"set_dest", {&Page::HandleSetDestination, OBJECT}},
        {L"inboxlist", {&Page::HandleGetInboxList}},
        {L"notification", {&Page::HandleGetNotification}},
        {L"set_notification", {&Page::HandleUpdateNotification, OBJECT}},
        {L"schedulefor", {&Page::HandleGetScheduleFor}},
        {L"set_schedulefor", {&Page::HandleSetScheduleFor, OBJECT}},
        {L"schedfor_list", {&Page::HandleGetScheduleForList}},
        {L"instpropframe", {&Page::HandleGetInstancePropertyFrameSet}},
        {L"tmpinstprop", {&Page::HandleGetInstanceProperty}},
        {L"sendtofrm", {&Page::HandleSendToFrmset}},
    };

    CommandMap map;
    for (const auto& [name, command] : commands)
        map.SetAt(SMapString(name), command);
    return map;
}

const CPublicationAdminPage::CommandMap& CPublicationAdminPage::Commands()
{
    static const CommandMap commands = BuildCommandMap();
    return commands;
}

HRESULT CPublicationAdminPage::HandleRequest(IWASRequest* request, IWASErrorLog* log)
{
    if (!SVerify(request && log, "false"))
        return E_POINTER;
    return HandleCommand(request, log) ? S_OK : E_FAIL;
}

BOOL CPublicationAdminPage::HandleCommand(IWASRequest* request, IWASErrorLog* log)
{
    return ServePage(request, log, "CPublicationAdminPage::HandleCommand", [&](const PageContext& page) -> BOOL {
        const std::optional<SWCharString> command = page.Parameter(L"cmd");
        if (!command)
            return HandleOpenObjectDefault(request, log);
        if (const Command* found = Commands().Find(SMapString(*command))) {
            KeepRunSchedules(page, found->changes);
            return (this->*found->handler)(request, log);
        }
        return SUCCEEDED(CPluginAdminPage::HandleRequest(request, log)); // NOLINT(bugprone-parent-virtual-call)
    });
}
