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

BOOL CPublicationAdminPage::HandleGetNewPublicationProperties(IWASRequest* request, IWASErrorLog* log)
{
    const char* function = "CPublicationAdminPage::HandleGetNewPublicationProperties";
    return ServePage(request, log, function, [](const PageContext& page) {
        page.PreventCaching();
        const Html directory(page.Directory());
        const Html target(BuildNewCommandURL(page, L"new", UrlQuery().With(L"doaction", L"yes")));
        return page.Write(FillTemplate(HTML_NEW_OBJECT_PROPERTIES, directory, target, Html(MSG_NEW_PUBLICATION)));
    });
}

BOOL CPublicationAdminPage::HandleGetNewObjectFolder(IWASRequest* request, IWASErrorLog* log)
{
    return ServePage(request, log, "CPublicationAdminPage::HandleGetNewObjectFolder", [&](const PageContext& page) {
        page.PreventCaching();
        const Html directory(page.Directory());
        const FolderBrowserRequest wanted{.folderId = page.RequiredParameter(L"id"),
                                          .folderUrlBase =
                                              BuildNewCommandURL(page, L"newl", UrlQuery().With(L"id", L"")),
                                          .closingLink = LINK_TO_OBJECT_LIST,
                                          .kindMask = KIND_MASK_OTHER,
                                          .filter = page.ParameterOr(L"filter", L""),
                                          .previousEnd = page.Parameter(L"previous_end"),
                                          .nextStart = page.Parameter(L"next_start")};
        const FolderBrowser shown = DisplayHTMLDestination(page, page.Require(GetRepository(m_pInfoObj)), wanted);

        const Markup html =
            FillTemplate(HTML_NEW_OBJECT_FOLDER, directory, Html(wanted.folderUrlBase), shown.shownNode,
                         shown.nodeCount, shown.tree, shown.upLink, shown.rows, shown.rowCount, shown.filter,
                         shown.navigation, shown.closingLink, Html(MSG_PUBLICATION), Markup(), Flag(shown.mayAddHere));
        const HRESULT written = page.Writer()->Write(CComBSTR(html.Text()));
        if (FAILED(written))
            page.ReportResult(written);
        return SUCCEEDED(written);
    });
}
