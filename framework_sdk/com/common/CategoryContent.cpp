#include "common/CategoryContent.h"

#include "common/PendingEdits.h"

namespace {

constexpr const wchar_t* CATEGORY_LISTS[] = {WP_PX_CORPORATE_CATEGORIES_W, WP_PX_PERSONAL_CATEGORIES_W};

} // namespace

SWCharString CategoryAddListName()
{
    return GetEditListName(WP_PX_CATEGORIES_W, {}, true);
}

SWCharString CategoryDeleteListName()
{
    return GetEditListName(WP_PX_CATEGORIES_W, {}, false);
}

HRESULT CategoriesPrepareForCommit(ISInfoObject* object)
{
    for (const wchar_t* list : CATEGORY_LISTS)
        RETURN_IF_FAILED(
            RelationPrepareForCommit(list, object, false, CategoryAddListName(), CategoryDeleteListName()));
    return S_OK;
}

HRESULT CategoriesAfterCommit(ISInfoObject* object)
{
    for (const wchar_t* list : CATEGORY_LISTS)
        RETURN_IF_FAILED(RelationAfterCommit(list, object, CategoryAddListName(), CategoryDeleteListName()));
    return S_OK;
}
