/*
 * Builds the command links and option rows for the console pages, and forwards the two short ways
 * of opening an object to the general HandleOpenObject.
 */
#include "ObjectAdminPage/ObjectAdminPage.h"

OwnUrl CObjectAdminPage::BuildCommandURL(const PageContext& page, std::wstring_view command, const UrlQuery& extra)
{
    return BuildBasicURL(page).With(UrlQuery().With(L"cmd", command).With(extra));
}

Markup CObjectAdminPage::BuildOptionHTML(std::wstring_view text, std::wstring_view value, bool selected)
{
    return FillTemplate(HTML_OPTION_ROW, Html(value), Html(text), Mark(selected, L"SELECTED"));
}

BOOL CObjectAdminPage::HandleOpenObjectDefault(IWASRequest* request, IWASErrorLog* log)
{
    return HandleOpenObject(request, log, ID_FROM_REQUEST, nullptr);
}

BOOL CObjectAdminPage::HandleOpenObjectByID(IWASRequest* request, IWASErrorLog* log, LONG id)
{
    return HandleOpenObject(request, log, id, nullptr);
}

BOOL CObjectAdminPage::HandleGetInstances(IWASRequest* /*request*/, IWASErrorLog* /*log*/)
{
    // Reports that no page was written; a page that lists instances has to override this.
    return FALSE;
}
