#include "PublicationAdminPage/PublicationAdminPage.h"

CPublicationAdminPage::CommandMap CPublicationAdminPage::BuildCommandMap()
{
    using Page = CPublicationAdminPage;
    // A command that changes objects is named as ChangesObjects says, so that the console takes it only by POST.
    const std::pair<const wchar_t*, Handler> commands[] = {
        // Frames, the new-publication wizard and categories
        {L"path2", &Page::HandleGetBreadCrumb2},
        {L"tabf", &Page::HandleGetTabFrameSetCmd},
        {L"inst", &Page::HandleGetInstances},
        {L"newpubprop", &Page::HandleGetNewPublicationProperties},
        {L"newl", &Page::HandleGetNewObjectFolder},
        {L"newc", &Page::GetNewObjectCategoryProperties},
        {L"newbot", &Page::HandleGetNewObjectBottomFrame},
        {L"new", &Page::HandleCreateNewPublication},
        {L"category", &Page::HandleGetCorporateCategories},
        {L"corpcat", &Page::HandleGetCorporateCategories},
        {L"perscat", &Page::HandleGetPersonalCategories},

        // Scheduling
        {L"recurr", &Page::DisplayRecurrence},
        {L"set_recurr", &Page::SubmitRecurrence},
        {L"get_proc", &Page::HandleGetProcessingInfo},
        {L"set_proc", &Page::HandleSetProcessingInfo},
        {L"run", &Page::HandleScheduleNow},
        {L"pause", &Page::HandlePauseInstances},
        {L"resume", &Page::HandleResumeInstances},
        {L"quickschedframe", &Page::HandleGetQuickScheduleFrameSet},
        {L"quickschedtabframe", &Page::HandleGetQuickScheduleContentFrameset},
        {L"quickschedmenu", &Page::HandleGetQuickScheduleMenu},

        // Delivery and instances
        {L"dest", &Page::HandleGetDestination},
        {L"set_dest", &Page::HandleSetDestination},
        {L"inboxlist", &Page::HandleGetInboxList},
        {L"notification", &Page::HandleGetNotification},
        {L"set_notification", &Page::HandleUpdateNotification},
        {L"schedulefor", &Page::HandleGetScheduleFor},
        {L"set_schedulefor", &Page::HandleSetScheduleFor},
        {L"schedfor_list", &Page::HandleGetScheduleForList},
        {L"instpropframe", &Page::HandleGetInstancePropertyFrameSet},
        {L"tmpinstprop", &Page::HandleGetInstanceProperty},
        {L"sendtofrm", &Page::HandleSendToFrmset},
    };

    CommandMap map;
    for (const auto& [command, handler] : commands)
        map.SetAt(SMapString(command), handler);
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
        if (const Handler* handler = Commands().Find(SMapString(*command)))
            return (this->**handler)(request, log);
        return SUCCEEDED(CPluginAdminPage::HandleRequest(request, log)); // NOLINT(bugprone-parent-virtual-call)
    });
}
