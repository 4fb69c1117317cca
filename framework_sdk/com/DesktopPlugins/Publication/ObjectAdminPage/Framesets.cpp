#include "ObjectAdminPage/ObjectAdminPage.h"

BOOL CObjectAdminPage::HandleOpenObject(IWASRequest* request, IWASErrorLog* log, LONG id, const wchar_t* tab)
{
    return ServePage(request, log, "CObjectAdminPage::HandleOpenObject", [&](const PageContext& page) {
        page.PreventCaching();
        const UrlQuery object = UrlQuery().With(L"id", id == ID_FROM_REQUEST ? page.RequiredNumber(L"id") : id);
        const SWCharString chosen = tab ? tab : page.Parameter(L"tab").value_or(L"");
        const UrlQuery tabs = object.With(L"tab", chosen.empty() ? L"prop" : chosen);
        return page.Write(FillTemplate(HTML_OBJECT_FRAMESET, Html(BuildCommandURL(page, L"path2", object)),
                                       Html(BuildCommandURL(page, L"tabf", tabs))));
    });
}
