#include "BasicPage/BasicPage.h"
#include "BasicPage/ConsoleUrls.h"
#include "BasicPage/ObjectProperties.h"

namespace {

/// A long path shows this many of its upper levels, and the lowest.
constexpr int UPPER_LINKS = 2;

SWCharString ObjectURL(LONG id, bool appObject)
{
    return BuildInfoObjectActionURL(ACTION_COMMAND, UrlQuery().With(L"id", id).WithText(appObject ? L"appobj" : L""));
}

} // namespace

Markup CBasicPage::BuildPathLink(std::wstring_view url, std::wstring_view name)
{
    return FillTemplate(HTML_PATH_LINK, Html(url), BuildPathName(name));
}

Markup CBasicPage::BuildPathName(std::wstring_view name)
{
    return Markup::Trusted(SWebEncode::HTMLNonBreakableSpaceStippled(Html(name).Text()));
}

Markup CBasicPage::PathEllipsis()
{
    return L"...<span class='clsPathSeparator'> > </span>";
}

Markup CBasicPage::BuildFolderPathLink(ISPropertyCollection* path, LONG level, bool appObject)
{
    const std::optional<PathLevel> folder = GetFolderPathEntry(path, level);
    return folder ? BuildPathLink(ObjectURL(folder->id, appObject), folder->name) : Markup();
}

LONG CBasicPage::CountFolderPathLevels(ISPropertyCollection* path, LONG level)
{
    LONG count = 0;
    for (; level > 0; --level)
        count += GetFolderPathEntry(path, level) ? 1 : 0;
    return count;
}

Markup CBasicPage::BuildFolderPath(const PageContext& caller, ISInfoObject* object, const std::optional<PathEnd>& self,
                                   bool appObject)
{
    const PageContext page = caller.For("CBasicPage::BuildFolderPath");
    const auto path = page.Require(GetNamedPropertyBag(object, WP_PX_PATH_W), OnFailure::InterfaceErrorPage);

    Markup links;
    int shown = 0;
    LONG level = Described(GetFolderPathDepth(path));
    for (; level > 1 && shown < UPPER_LINKS; --level) {
        const Markup link = BuildFolderPathLink(path, level, appObject);
        shown += link.IsEmpty() ? 0 : 1;
        links += link;
    }
    if (CountFolderPathLevels(path, level) > 1)
        links += PathEllipsis();
    links += BuildFolderPathLink(path, 1, appObject);
    if (self)
        links += FillTemplate(HTML_PATH_LINK, Html(ObjectURL(self->id, appObject)), Html(self->title));
    return links;
}

Markup CBasicPage::BuildAppObjectFolderPath(const PageContext& page, ISInfoObject* object,
                                            const std::optional<PathEnd>& self)
{
    return BuildFolderPath(page, object, self, true);
}

Result<FavouriteFolder> CBasicPage::CheckAndGetFavouriteFolder(const PageContext& caller,
                                                               ISObjectRepository* repository)
{
    const PageContext page = caller.For("CBasicPage::CheckAndGetFavouriteFolder");
    const auto session =
        page.Require(Get(repository, &ISObjectRepository::get_LogonSession), OnFailure::GenericErrorPage);
    const SWCharString user = SWCharStringConv::ToString(page.Require(GetUserID(session), OnFailure::GenericErrorPage));
    const SWCharString parent = SWCharStringConv::ToString(SEC_ID_USER_FOLDERS);
    const auto found = page.Require(RunQuery(
        repository, Concat({L"SELECT PX_ID, PX_NAME, PX_DESCRIPTION, PX_PROGID FROM DX_INFOOBJECTS WHERE (PX_PARENTID=",
                            parent, L" AND PX_OWNERID=", user, L") OR PX_ID = ", parent})));
    const auto rows = page.Require(GetItems(found), OnFailure::GenericErrorPage);
    SVerify(rows.size() <= 2, "fav_count <= 2");
    if (rows.empty())
        return {E_FAIL};

    FavouriteFolder folder;
    for (const CComPtr<ISInfoObject>& row : rows) {
        const LONG id = page.Require(Get(row, &ISInfoObject::get_ID), OnFailure::GenericErrorPage);
        // A user who sees all favourites folders reaches the own one through their parent.
        if (id == SEC_ID_USER_FOLDERS)
            return {S_OK};
        const SWCharString progId = Described(Get(row, &ISInfoObject::get_ProgID));
        if (!RetrieveObjectGIF(page, progId) && FAILED(StoreObjectGIF(page, row)))
            SAssertFailed("false", L"Could not store object GIF");
        folder = {true, id, Described(Get(row, &ISInfoObject::get_Title)),
                  Described(Get(row, &ISInfoObject::get_Description)), BuildObjectGIFURL(page, progId)};
    }
    return {S_OK, std::move(folder)};
}
