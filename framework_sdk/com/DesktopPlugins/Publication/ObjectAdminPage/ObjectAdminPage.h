// The console page of a schedulable object: its frames, its instances, and its scheduling and delivery forms.
//
// A handler answers nonzero when it wrote a page, be it an error page, and 0 when it could write nothing.
#pragma once

#include "PluginAdminPage/PluginAdminPage.h"
#include "api/Scheduling.h"

/// The buttons under a scheduling form, in their order on the page. One that does not apply is empty.
struct ScheduleButtons {
    Markup schedule;
    Markup update;
    Markup reset;
    Markup cancel;
};

class CObjectAdminPage : public CPluginAdminPage {
public:
    using CPluginAdminPage::CPluginAdminPage;

    /// In place of an object ID: the object that the request's "id" names.
    static constexpr LONG ID_FROM_REQUEST = -1;

    virtual bool IsPublicationPage() const { return false; }
    /// Whether a delivered file's name may hold the object's ID.
    virtual bool SupportsUniqueFileName() const { return false; }

    static SWCharString BuildCommandURL(const PageContext& page, std::wstring_view command, const UrlQuery& extra = {});
    static Markup BuildOptionHTML(std::wstring_view text, std::wstring_view value, bool selected);

    // Opening the object, and its frames

    virtual BOOL HandleOpenObjectDefault(IWASRequest* request, IWASErrorLog* log);
    /// Without a `tab` the request's is taken.
    virtual BOOL HandleOpenObject(IWASRequest* request, IWASErrorLog* log, LONG id, const wchar_t* tab);
    /// Redirects to the object's tab frame set. Without a `tab` the request's is taken.
    static BOOL HandleOpenObject(const PageContext& page, LONG id, const wchar_t* tab);
    /// Redirects to a console action on the object.
    static BOOL HandleOpenObject(const PageContext& page, LONG id, LONG action);
    virtual BOOL HandleOpenObjectByID(IWASRequest* request, IWASErrorLog* log, LONG id);
    virtual BOOL HandleGetInstances(IWASRequest* request, IWASErrorLog* log);

    // Categories

    // Saving

    // Running, pausing and the quick schedule

    // Recurrence

    // Server groups

    // Destinations

    // Notification and schedule-for

    // Instances
};
