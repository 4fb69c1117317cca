// The publication's own console page: its commands, the way it opens, and the new-publication wizard.
#pragma once

#include "ObjectAdminPage/ObjectAdminPage.h"

class CPublicationAdminPage : public CObjectAdminPage {
public:
    using CObjectAdminPage::CObjectAdminPage;

    /// Runs the command that "cmd" names, or opens the object without one. E_FAIL when no page was written.
    HRESULT HandleRequest(IWASRequest* request, IWASErrorLog* log) override;

    bool IsPublicationPage() const override { return true; }

    /// Sends the browser to the console's frame set for the publication.
    BOOL HandleOpenObject(IWASRequest* request, IWASErrorLog* log, LONG id, const wchar_t* tab) override;
    BOOL HandleGetInstances(IWASRequest* request, IWASErrorLog* log) override;

    BOOL HandleGetCorporateCategories(IWASRequest* request, IWASErrorLog* log);
    BOOL HandleGetPersonalCategories(IWASRequest* request, IWASErrorLog* log);

    // The new-publication wizard. The page's object is the new publication, which only "new" commits.

    static OwnUrl BuildNewCommandURL(const PageContext& page, std::wstring_view command, const UrlQuery& extra = {});
    BOOL HandleGetNewPublicationFrameset(IWASRequest* request, IWASErrorLog* log);
    BOOL HandleGetNewPublicationProperties(IWASRequest* request, IWASErrorLog* log);
    BOOL HandleGetNewObjectFolder(IWASRequest* request, IWASErrorLog* log);
    BOOL HandleCreateNewPublication(IWASRequest* request, IWASErrorLog* log);

    using Handler = BOOL (CPublicationAdminPage::*)(IWASRequest*, IWASErrorLog*);
    struct Command {
        Handler handler;
        /// Whose schedule the command changes, so that the dispatch can keep the schedules of runs.
        ScheduleChange changes = ScheduleChange::None;
    };
    using CommandMap = PXMap<SMapString, Command>;

    /// The process's one map, built by the first thread that asks for it and never changed.
    static const CommandMap& Commands();

private:
    static CommandMap BuildCommandMap();
    BOOL HandleCommand(IWASRequest* request, IWASErrorLog* log);
    void AddInboxDestination(const PageContext& page) const;
};
