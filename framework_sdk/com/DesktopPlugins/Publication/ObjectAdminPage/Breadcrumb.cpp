#include "BasicPage/ConsoleUrls.h"
#include "ObjectAdminPage/ObjectAdminPage.h"

namespace {

constexpr OnFailure ON_FAILURE = OnFailure::InterfaceErrorPage;

/// The title of a page below the object: "bc" is a name for it, a message number, or the title itself.
SWCharString SubPageTitle(const SWCharString& bc, const SWCharString& objectTitle)
{
    if (bc == L"inst_limit_bc")
        return LoadMessage(MSG_CRUMB_INSTANCE);
    const std::optional<ULONG> number = SWCharStringConv::FromString<ULONG>(bc);
    if (!number)
        return bc;
    return *number == MSG_CRUMB_SCHEDULE_OBJECT ? LoadMessage(MSG_CRUMB_SCHEDULE_OBJECT, objectTitle)
                                                : SResManager::LoadStringW(*number);
}

/// The folder that holds the object, or for an instance the object that it was made from.
LONG FolderOf(const PageContext& page, ISInfoObject* object, bool isInstance)
{
    if (!isInstance)
        return Described(Get(object, &ISInfoObject::get_ParentID));
    return page.Require(Then(Get(object, &ISInfoObject::get_Parent), &ISInfoObject::get_ParentID), ON_FAILURE);
}

/// The links to the folders above the folder and to the folder itself.
Markup FolderCrumbs(const PageContext& page, ISInfoObject* folder, LONG folderId, bool quickSchedule)
{
    const Markup crumbs = page.Unanswered([&] { return CBasicPage::BuildFolderPath(page, folder); });
    const UrlQuery query = UrlQuery().With(L"id", folderId);
    const OwnUrl url = quickSchedule
                           ? CObjectAdminPage::BuildCommandURL(page, L"quickschedframe",
                                                               query.With(L"qsched", L"true").With(L"item", L"objects"))
                           : BuildInfoObjectActionURL(ACTION_COMMAND, query.With(L"cmd", L"rpttp"));
    const SWCharString title = Described(Get(folder, &ISInfoObject::get_Title));
    return crumbs + CBasicPage::BuildPathLink(url, BuildObjectDisplayName(folder, title));
}

} // namespace

SWCharString BuildObjectDisplayName(ISInfoObject* object, std::wstring_view name)
{
    const CComVariant progId = GetProperty(object, WP_PX_PROGID_W).Or({});
    const bool isPackage = SVERIFY(progId.vt == VT_BSTR) && BstrView(progId.bstrVal) == PROGID_OBJECT_PACKAGE_W;
    return isPackage ? Concat({L"[", name, L"]"}) : SWCharString(name);
}

BOOL CObjectAdminPage::HandleGetBreadCrumb2(IWASRequest* request, IWASErrorLog* log)
{
    return HandleGetBreadCrumb2Core(request, log, HTML_BREADCRUMB);
}

BOOL CObjectAdminPage::HandleGetBreadCrumb2Core(IWASRequest* request, IWASErrorLog* log,
                                                HtmlTemplate<"text text url - - -"> html)
{
    return ServePage(request, log, "CObjectAdminPage::HandleGetBreadCrumb2Core", [&](const PageContext& page) {
        const bool embedded = page.IsEmbedded();
        page.PreventCaching();
        const Url directory(page.Directory());
        const SWCharString id = page.RequiredParameter(L"id");
        const bool quickSchedule = page.Parameter(L"objpkgid") && page.Parameter(L"qsched");
        const std::optional<SWCharString> subPage = page.Parameter(L"bc");

        const SWCharString objectTitle = Described(Get(m_pInfoObj, &ISInfoObject::get_Title));
        const bool isInstance = IsInstance();
        const LONG folderId = FolderOf(page, m_pInfoObj, isInstance);
        const auto folders = page.Require(RunQuery(Described(GetRepository(m_pInfoObj)),
                                                   L"SELECT PX_PATH, PX_PROGID FROM DX_INFOOBJECTS WHERE PX_ID=" +
                                                       SWCharStringConv::ToString(folderId)),
                                          ON_FAILURE);
        const bool folderFound = page.Require(GetCount(folders), ON_FAILURE) > 0;

        Markup path;
        if (folderFound && !embedded)
            path = FolderCrumbs(page, page.Require(GetItemAt(folders, 1), ON_FAILURE), folderId, quickSchedule);
        if (subPage && !quickSchedule) {
            const UrlQuery object =
                isInstance ? UrlQuery().With(L"id", Described(Get(m_pInfoObj, &ISInfoObject::get_ParentID)))
                           : UrlQuery().With(L"id", id);
            path += BuildPathLink(
                BuildInfoObjectActionURL(ACTION_COMMAND, object.WithOptional(L"tab", page.Parameter(L"bcreturn"))),
                BuildObjectDisplayName(m_pInfoObj, objectTitle));
        }

        const Html title(subPage ? SubPageTitle(*subPage, objectTitle) : objectTitle);
        const Markup unused;
        if (!folderFound && !embedded)
            return page.Write(
                FillTemplate(HTML_BREADCRUMB_WITHOUT_FOLDER, directory, title, path, Flag(false), unused, unused));
        if (embedded)
            return page.Write(
                FillTemplate(HTML_EMBEDDED_BREADCRUMB, title, path, directory, Flag(false), unused, unused));
        return page.Write(FillTemplate(html, title, path, directory, Flag(false), unused, unused));
    });
}
