#include "BasicPage/ConsoleUrls.h"
#include "BasicPage/FolderBrowser.h"
#include "BasicPage/RequestText.h"
#include "BasicPage/Rights.h"
#include "PublicationAdminPage/PublicationAdminPage.h"
#include "api/Delivery.h"
#include "api/Publication.h"
#include "common/QueryPager.h"

#include <map>
#include <set>

namespace {

/// The folder that the new object was placed in must be one that the folder frame offers, and open to the user.
void RequireOfferedFolder(const PageContext& page, ISObjectRepository* repository, LONG id)
{
    const SWCharString shownId = SWCharStringConv::ToString(id);
    const auto found = page.Require(
        RunQuery(repository, L"SELECT PX_ID, PX_NAME, PX_PROGID FROM DX_INFOOBJECTS WHERE PX_ID = " + shownId));
    const CComPtr<ISInfoObject> folder = page.Require(GetCount(found)) == 1 ? GetItemAt(found, 1).Or({}) : nullptr;
    if (!folder || !IsOfferedFolder(page.Require(Get(folder, &ISInfoObject::get_ProgID)), KIND_MASK_OTHER))
        page.FailInvalidValue(LoadMessage(MSG_NOT_A_FOLDER, shownId));
    if (!MayAddTo(folder))
        page.End(WriteRefusedPage(page.Writer(), LoadMessage(MSG_MAY_NOT_ADD_TO_FOLDER,
                                                             page.Require(Get(folder, &ISInfoObject::get_Title)))),
                 E_ACCESSDENIED);
}

/// Each of the categories must be one that the category frame offers, and open to the user.
void RequireFilingCategories(const PageContext& page, ISObjectRepository* repository, const std::vector<LONG>& ids)
{
    const std::set<LONG> wanted(ids.begin(), ids.end());
    if (wanted.empty())
        return;
    std::map<LONG, CComPtr<ISInfoObject>> found;
    const QueryByID query{.select = Concat({L"SELECT PX_ID, PX_NAME, PX_KIND, PX_OWNERID FROM DX_INFOOBJECTS WHERE "
                                            L"PX_ID IN (",
                                            JoinIDs(wanted), L")"})};
    page.Check(ForEachPage(query, repository, [&](ISObjectCollection* categories) {
        return ForEachItem(categories, [&](ISInfoObject* category) {
            const Result<LONG> id = Get(category, &ISInfoObject::get_ID);
            found.emplace(id.Or({}), category);
            return id.hr;
        });
    }));
    for (const LONG id : wanted) {
        const auto category = found.find(id);
        if (category == found.end() ||
            !CObjectAdminPage::IsFilingCategory(id, page.Require(Get(category->second, &ISInfoObject::get_Kind))))
            page.FailInvalidValue(LoadMessage(MSG_NOT_A_CATEGORY, L"categories", SWCharStringConv::ToString(id)));
        if (!MayEdit(category->second)) {
            const SWCharString title = page.Require(Get(category->second, &ISInfoObject::get_Title));
            page.End(WriteRefusedPage(page.Writer(), LoadMessage(MSG_MAY_NOT_FILE_IN_CATEGORY, title)), E_ACCESSDENIED);
        }
    }
}

} // namespace

OwnUrl CPublicationAdminPage::BuildNewCommandURL(const PageContext& page, std::wstring_view command,
                                                 const UrlQuery& extra)
{
    return BuildNewURL(page, PROGID_PUBLICATION_T).With(UrlQuery().With(L"cmd", command).With(extra));
}

BOOL CPublicationAdminPage::HandleGetNewPublicationFrameset(IWASRequest* request, IWASErrorLog* log)
{
    const char* function = "CPublicationAdminPage::HandleGetNewPublicationFrameset";
    return ServePage(request, log, function, [](const PageContext& page) {
        page.PreventCaching();
        const UrlQuery folder = UrlQuery().With(L"id", page.Parameter(L"id").value_or(L"0"));
        const UrlQuery place = folder.WithOptional(L"catid", page.Parameter(L"catid"));
        return page.Write(FillTemplate(HTML_NEW_OBJECT_FRAMESET, Url(BuildNewCommandURL(page, L"newpubprop", folder)),
                                       Url(BuildNewCommandURL(page, L"newl", place)),
                                       Url(BuildNewCommandURL(page, L"newc", place)),
                                       Url(BuildNewCommandURL(page, L"newbot", place)), Flag(true)));
    });
}

BOOL CPublicationAdminPage::HandleGetNewPublicationProperties(IWASRequest* request, IWASErrorLog* log)
{
    const char* function = "CPublicationAdminPage::HandleGetNewPublicationProperties";
    return ServePage(request, log, function, [](const PageContext& page) {
        page.PreventCaching();
        const Url directory(page.Directory());
        const Url target(BuildNewCommandURL(page, L"new", UrlQuery().With(L"doaction", L"yes")));
        return page.Write(FillTemplate(HTML_NEW_OBJECT_PROPERTIES, directory, target, Html(MSG_NEW_PUBLICATION)));
    });
}

BOOL CPublicationAdminPage::HandleGetNewObjectFolder(IWASRequest* request, IWASErrorLog* log)
{
    return ServePage(request, log, "CPublicationAdminPage::HandleGetNewObjectFolder", [&](const PageContext& page) {
        page.PreventCaching();
        const Url directory(page.Directory());
        const FolderBrowserRequest wanted{.folderId = page.RequiredParameter(L"id"),
                                          .folderUrl = BuildNewCommandURL(page, L"newl"),
                                          .kindMask = KIND_MASK_OTHER,
                                          .filter = page.ParameterOr(L"filter", L""),
                                          .previousEnd = LinkedPlace(page, L"previous_end"),
                                          .nextStart = LinkedPlace(page, L"next_start")};
        const FolderBrowser shown = DisplayHTMLDestination(page, page.Require(GetRepository(m_pInfoObj)), wanted);

        const Url folderUrlBase(wanted.folderUrl.With(UrlQuery().With(L"id", L"")));
        const Markup html =
            FillTemplate(HTML_NEW_OBJECT_FOLDER, directory, folderUrlBase, shown.tree, shown.upLink, shown.rows,
                         shown.rowCount, shown.filter, shown.navigation, Html(MSG_PUBLICATION), Flag(shown.mayAddHere));
        const HRESULT written = page.Writer()->Write(CComBSTR(html.Text()));
        if (FAILED(written))
            page.ReportResult(written);
        return SUCCEEDED(written);
    });
}

BOOL CPublicationAdminPage::HandleCreateNewPublication(IWASRequest* request, IWASErrorLog* log)
{
    return ServePage(request, log, "CPublicationAdminPage::HandleCreateNewPublication", [&](const PageContext& page) {
        const CComBSTR title(page.RequiredPosted(L"title"));
        const CComBSTR description(page.RequiredPosted(L"desc"));
        const CComBSTR keywords(page.RequiredPosted(L"keywords"));
        const SWCharString categories = page.RequiredPosted(L"categories");

        if (Trim(title.View()).empty())
            page.FailInvalidValue(LoadMessage(MSG_TITLE_BLANK));
        const auto store = page.Require(GetRepository(m_pInfoObj));
        RequireOfferedFolder(page, store, page.Require(Get(m_pInfoObj, &ISInfoObject::get_ParentID)));
        RequireFilingCategories(page, store, ReadIDs(categories, L'*'));

        page.Check(m_pInfoObj->put_Title(title));
        page.Check(m_pInfoObj->put_Description(description));
        page.Check(m_pInfoObj->put_Keyword(keywords));
        AddInboxDestination(page);
        const auto publication = page.Require(GetInterface<ISPublication>(m_pInfoObj), OnFailure::NoPage);
        page.Check(publication->put_OutputFormat(qvOutputFormatHTML));

        const LONG id = page.Require(Get(m_pInfoObj, &ISInfoObject::get_ID));
        const auto objects = page.Require(Get(m_pInfoObj, &ISInfoObject::get_ParentInfoObjects));
        const auto repository = page.Require(Get(objects, &ISObjectCollection::get_InfoStore));
        page.Check(repository->Commit(objects), OnFailure::CommitPage);

        if (const HRESULT filed = CatchAll([&] { return AddObjectToCategories(categories); }); FAILED(filed)) {
            const Html reason(page.ReportResult(filed));
            page.PreventCaching();
            return page.WriteNotice(
                PageStatus::Failed,
                FillTemplate(HTML_CREATED_BUT_NOT_FILED, Url(page.Directory()), reason,
                             Url(BuildInfoObjectActionURL(ACTION_COMMAND, UrlQuery().With(L"id", id)))));
        }
        return HandleOpenObject(request, log, id, L"prop");
    });
}

void CPublicationAdminPage::AddInboxDestination(const PageContext& page) const
{
    const CComBSTR kind(PROGID_MANAGED_W);
    const auto schedule = page.Require(Get(m_pInfoObj, &ISInfoObject::get_SchedulingInfo), OnFailure::NoPage);
    const auto destinations = page.Require(Get(schedule, &ISScheduleSettings::get_Destinations));
    const auto destination = page.Require(Get(destinations, &ISDestinationCollection::Add, kind));
    page.Check(destination->Clear());
    page.Check(destination->put_Name(kind));
    page.Check(destination->put_DeliverPerUser(VARIANT_FALSE));

    const auto plugin = RequireDestinationPlugin(page, kind.View());
    const auto options = page.Require(
        GetInterface<ISManagedDeliveryOptions>(page.Require(Get(plugin, &ISDeliveryPlugin::get_ScheduleOptions))),
        OnFailure::NoPage);
    page.Check(options->put_CreateNewObject(VARIANT_TRUE));
    page.Check(options->put_InstanceAsParent(VARIANT_TRUE));
    page.Check(destination->SetFromPlugin(plugin));
}
