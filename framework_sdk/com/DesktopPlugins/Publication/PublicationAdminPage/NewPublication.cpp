#include "PublicationAdminPage/PublicationAdminPage.h"

SWCharString CPublicationAdminPage::BuildNewCommandURL(const PageContext& page, std::wstring_view command,
                                                       const UrlQuery& extra)
{
    return Concat({BuildNewURL(page, PROGID_PUBLICATION_T), L"&", UrlQuery().With(L"cmd", command).With(extra).Text()});
}

BOOL CPublicationAdminPage::HandleGetNewPublicationFrameset(IWASRequest* request, IWASErrorLog* log)
{
    const char* function = "CPublicationAdminPage::HandleGetNewPublicationFrameset";
    return ServePage(request, log, function, [](const PageContext& page) {
        page.PreventCaching();
        const UrlQuery folder = UrlQuery().With(L"id", page.Parameter(L"id").value_or(L"0"));
        const UrlQuery place = folder.WithOptional(L"catid", page.Parameter(L"catid"));
        return page.Write(FillTemplate(HTML_NEW_OBJECT_FRAMESET, Html(BuildNewCommandURL(page, L"newpubprop", folder)),
                                       Html(BuildNewCommandURL(page, L"newl", place)),
                                       Html(BuildNewCommandURL(page, L"newc", place)),
                                       Html(BuildNewCommandURL(page, L"newbot", place)), Flag(true)));
    });
}
