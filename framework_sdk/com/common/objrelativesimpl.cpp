#include "common/objrelativesimpl.h"

#include "api/Access.h"
#include "common/PendingEdits.h"
#include "common/propbagutil.h"

void StoredRelation::SetEditListNames(std::wstring_view addList, std::wstring_view deleteList)
{
    m_AddList.name = GetEditListName(m_RelationName, addList, true);
    m_DeleteList.name = GetEditListName(m_RelationName, deleteList, false);
}

Result<std::vector<CComVariant>> StoredRelation::Load(ISPropertyCollection* bag, bool transientEditLists)
{
    m_pObjectBag = bag;
    m_bTransientEditLists = transientEditLists;
    if (const HRESULT hr = GetListBag(bag, m_RelationName, m_pRelationList, false, !transientEditLists); FAILED(hr))
        return {hr};

    auto items = ReadListItems(m_pRelationList);
    if (items.Or({}).empty() || transientEditLists)
        return items;
    const auto makePending = [&] {
        const Result<bool> isNew = IsNewObject(bag);
        if (!isNew.Or({}))
            return isNew.hr;
        RETURN_IF_FAILED(Open(m_AddList, true));
        return AppendMissingItems(m_AddList.view, items.Value());
    };
    if (const HRESULT hr = makePending(); FAILED(hr))
        return {hr};
    return items;
}

HRESULT StoredRelation::Add(LONG id, bool& refused)
{
    if (!m_pRelationList)
        RETURN_IF_FAILED(GetListBag(m_pObjectBag, m_RelationName, m_pRelationList, true, !m_bTransientEditLists));
    const Result<LONG> count = GetCount(m_pRelationList);
    RETURN_IF_FAILED(count.hr);
    const HRESULT appended = m_pRelationList->Add(CComVariant(id));
    refused = FAILED(appended);
    RETURN_IF_FAILED(appended);

    const HRESULT recorded = CatchAll([&] { return Record(id, m_AddList, m_DeleteList); });
    if (FAILED(recorded))
        TruncateList(m_pRelationList, count.Value());
    return recorded;
}

HRESULT StoredRelation::DeleteAt(std::size_t index)
{
    return m_pRelationList->Delete(CComVariant(static_cast<LONG>(index + 1)));
}

HRESULT StoredRelation::RecordDeletion(LONG id)
{
    return Record(id, m_DeleteList, m_AddList);
}

HRESULT StoredRelation::Clear(std::span<const CComVariant> items)
{
    RETURN_IF_FAILED(Open(m_DeleteList, true));
    const auto additions = PendingAdditions();
    RETURN_IF_FAILED(additions.hr);

    std::vector<CComVariant> stored;
    std::vector<CComVariant> pending;
    for (const CComVariant& item : items) {
        if (item.vt == VT_I4)
            (additions.Value().Lookup(item.lVal) ? pending : stored).push_back(item);
    }
    const Result<LONG> deletions = GetCount(m_DeleteList.view);
    RETURN_IF_FAILED(deletions.hr);
    RETURN_IF_FAILED(AppendMissingItems(m_DeleteList.view, stored));

    const HRESULT hr = CatchAll([&] {
        RETURN_IF_FAILED(CancelAdditions(pending));
        return m_pRelationList->Empty();
    });
    // Otherwise the next commit would drop items that the list still shows.
    if (FAILED(hr)) {
        TruncateList(m_DeleteList.view, deletions.Value());
        AppendMissingItems(m_AddList.view, pending);
    }
    return hr;
}

HRESULT StoredRelation::CancelAdditions(std::span<const CComVariant> items)
{
    if (!IsSharedAddList(m_RelationName, m_AddList.name))
        return m_AddList.view ? m_AddList.view->Empty() : S_OK;
    for (const CComVariant& item : items)
        RETURN_IF_FAILED(UnlessMissing(Cancel(item.lVal, m_AddList)));
    return S_OK;
}

Result<PXSet<LONG>> StoredRelation::PendingAdditions()
{
    if (const HRESULT hr = Open(m_AddList, false); FAILED(hr))
        return {UnlessMissing(hr)};
    const auto items = ReadListItems(m_AddList.view);
    PXSet<LONG> ids;
    for (const CComVariant& item : items.Or({})) {
        if (const std::optional<LONG> id = AsLong(item))
            ids.Add(*id);
    }
    return Result<PXSet<LONG>>::Of(items.hr, std::move(ids));
}

HRESULT StoredRelation::Open(EditList& list, bool create)
{
    return list.view ? S_OK : GetListBag(m_pObjectBag, list.name, list.view, create, m_bTransientEditLists);
}

HRESULT StoredRelation::Cancel(LONG id, EditList& list)
{
    RETURN_IF_FAILED(Open(list, false));
    return list.view->Delete(CComVariant(SWCharStringConv::ToString(id)));
}

HRESULT StoredRelation::Record(LONG id, EditList& list, EditList& opposite)
{
    if (const HRESULT cancelled = Cancel(id, opposite); cancelled != E_ITEM_NOT_FOUND)
        return cancelled;
    RETURN_IF_FAILED(Open(list, true));
    return list.view->Add(CComVariant(id));
}
