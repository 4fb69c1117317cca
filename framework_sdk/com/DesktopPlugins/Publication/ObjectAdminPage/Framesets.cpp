#include "BasicPage/ConsoleUrls.h"
#include "ObjectAdminPage/ObjectAdminPage.h"

namespace {

SWCharString ChosenTab(const PageContext& page, const wchar_t* tab = nullptr)
{
    return tab ? tab : page.ParameterOr(L"tab", L"prop");
}

} // namespace

BOOL CObjectAdminPage::HandleOpenObject(IWASRequest* request, IWASErrorLog* log, LONG id, const wchar_t* tab)
{
    return ServePage(request, log, "CObjectAdminPage::HandleOpenObject", [&](const PageContext& page) {
        page.PreventCaching();
        const UrlQuery object = UrlQuery().With(L"id", id == ID_FROM_REQUEST ? page.RequiredNumber(L"id") : id);
        const UrlQuery tabs = object.With(L"tab", ChosenTab(page, tab));
        return page.Write(FillTemplate(HTML_OBJECT_FRAMESET, Html(BuildCommandURL(page, L"path2", object)),
                                       Html(BuildCommandURL(page, L"tabf", tabs))));
    });
}

BOOL CObjectAdminPage::HandleOpenObject(const PageContext& caller, LONG id, const wchar_t* tab)
{
    const PageContext page = caller.For("CObjectAdminPage::HandleOpenObject");
    const UrlQuery query = UrlQuery().With(L"id", id).With(L"cmd", L"tabf").With(L"tab", ChosenTab(page, tab));
    return page.Redirect(BuildInfoObjectActionURL(ACTION_COMMAND, query));
}

BOOL CObjectAdminPage::HandleOpenObject(const PageContext& page, LONG id, LONG action)
{
    return page.For("CObjectAdminPage::HandleOpenObject")
        .Redirect(BuildInfoObjectActionURL(action, UrlQuery().With(L"id", id)));
}
