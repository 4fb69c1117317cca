#include "BasicPage/BasicPage.h"
#include "BasicPage/ConsoleUrls.h"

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
    return Success(std::move(folder));
}
