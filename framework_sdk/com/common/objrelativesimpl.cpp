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
    if (items.value.empty() || transientEditLists)
        return items;
    const auto makePending = [&] {
        const Result<bool> isNew = IsNewObject(bag);
        if (!isNew.value)
            return isNew.hr;
        RETURN_IF_FAILED(Open(m_AddList, true));
        return AppendMissingItems(m_AddList.view, items.value);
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
        m_pRelationList->Delete(CComVariant(count.value + 1));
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

HRESULT StoredRelation::Clear(FunctionRef<HRESULT(const VARIANT& index)> deleteItem)
{
    if (!m_pRelationList)
        return S_FALSE;
    Result<LONG> count = GetCount(m_pRelationList);
    RETURN_IF_FAILED(count.hr);
    if (count.value <= 0)
        return S_FALSE;
    RETURN_IF_FAILED(Open(m_DeleteList, true));

    for (; count.value > 0; count = GetCount(m_pRelationList)) {
        const auto first = GetItemAt(m_pRelationList, 1);
        RETURN_IF_FAILED(first.hr);
        RETURN_IF_FAILED(deleteItem(first.value.vt == VT_I4 ? CComVariant(1) : first.value));
    }
    RETURN_IF_FAILED(count.hr);

    // What is left in a shared pending-add list belongs to the other list.
    if (!IsSharedAddList(m_RelationName, m_AddList.name)) {
        RETURN_IF_FAILED(UnlessMissing(Open(m_AddList, false)));
        if (m_AddList.view)
            RETURN_IF_FAILED(m_AddList.view->Empty());
    }
    return m_pRelationList->Empty();
}

HRESULT StoredRelation::Open(EditList& list, bool create)
{
    return list.view ? S_OK : GetListBag(m_pObjectBag, list.name, list.view, create, m_bTransientEditLists);
}

HRESULT StoredRelation::Record(LONG id, EditList& list, EditList& opposite)
{
    HRESULT cancelled = Open(opposite, false);
    if (SUCCEEDED(cancelled))
        cancelled = opposite.view->Delete(CComVariant(SWCharStringConv::ToString(id)));
    if (cancelled != E_ITEM_NOT_FOUND)
        return cancelled;

    RETURN_IF_FAILED(Open(list, true));
    return list.view->Add(CComVariant(id));
}
