// The editable collection over one relation list of an object. Any thread may call it; each edit holds its lock.
#pragma once

#include "api/InfoObject.h"
#include "common/enumtypesimpl.h"

/// A relation list and its two edit lists, as they stand in the object's property bag. An addition first cancels a
/// pending deletion of the same ID, and a deletion a pending addition; only otherwise is the change recorded.
/// Threads may not share it.
class StoredRelation {
public:
    void SetName(std::wstring_view list) { m_RelationName = list; }
    /// An empty name stands for the list's own edit list.
    void SetEditListNames(std::wstring_view addList, std::wstring_view deleteList);
    const SWCharString& Name() const noexcept { return m_RelationName; }

    /// Binds to the bag and reads the list, whose items become pending additions when the object is new.
    /// E_ITEM_NOT_FOUND for a missing list, which the first addition then creates.
    /// `transientEditLists` says that a commit stores the list itself rather than its edits.
    Result<std::vector<CComVariant>> Load(ISPropertyCollection* bag, bool transientEditLists);

    bool Exists() const noexcept { return m_pRelationList != nullptr; }

    /// Appends the ID and records that: both, or neither. `refused` is set when it is the list that does not take it.
    HRESULT Add(LONG id, bool& refused);
    /// `index` counts from 0.
    HRESULT DeleteAt(std::size_t index);
    HRESULT RecordDeletion(LONG id);

    /// Records the deletion of `items`, which are all the IDs of the list, and empties it. It ends as deleting them one
    /// by one would, but takes linear time. A failure leaves the list and its pending edits as they were.
    HRESULT Clear(std::span<const CComVariant> items);

private:
    struct EditList {
        SWCharString name;
        /// Null until it is first needed.
        CComPtr<ISPropertyList> view;
    };

    HRESULT Open(EditList& list, bool create);
    Result<PXSet<LONG>> PendingAdditions();
    /// `items` are all the pending additions of this list. Those of a list that shares the edit list stay.
    HRESULT CancelAdditions(std::span<const CComVariant> items);
    /// Takes the ID off an edit list; E_ITEM_NOT_FOUND when it is not there.
    HRESULT Cancel(LONG id, EditList& list);
    HRESULT Record(LONG id, EditList& list, EditList& opposite);

    SWCharString m_RelationName;
    bool m_bTransientEditLists = false;
    CComPtr<ISPropertyCollection> m_pObjectBag;
    /// Null while the list is missing.
    CComPtr<ISPropertyList> m_pRelationList;
    EditList m_AddList;
    EditList m_DeleteList;
};

/// The elements mirror the list's items. A clone is a snapshot that is bound to no list, so its edits change nothing.
template <class Class>
class IObjectRelatives : public IEnumTypesImpl<Class, ISObjectRelativeIDs, CLSID_ObjectRelativeIDs> {
public:
    /// Exactly one of the two initializations runs, before the collection is handed out.
    HRESULT InitWithNames(ISPropertyCollection* bag, std::wstring_view list, std::wstring_view addList,
                          std::wstring_view deleteList, LCID locale, bool allowMissing, bool transientEditLists)
    {
        m_relation.SetName(list);
        m_relation.SetEditListNames(addList, deleteList);
        return InitFromBag(bag, locale, allowMissing, transientEditLists);
    }

    HRESULT InitWithDefaultNames(ISPropertyCollection* bag, std::wstring_view list, LCID locale, bool allowMissing,
                                 bool transientEditLists)
    {
        return InitWithNames(bag, list, {}, {}, locale, allowMissing, transientEditLists);
    }

    HRESULT Add(LONG id) noexcept override
    {
        return this->GuardedCall("IObjectRelatives::Add", Traced(id), [&](Call& call) {
            const auto lock = this->Lock();
            // The element comes first because it, unlike a recorded edit, can always be taken back.
            this->AppendElement(CComVariant(id));
            bool refused = false;
            const HRESULT hr = CatchAll([&] { return m_relation.Add(id, refused); });
            if (FAILED(hr))
                this->RemoveElement(this->Elements().size() - 1);
            return refused ? call.WithoutExitLine(hr) : hr;
        });
    }

    /// Of an ID that the list holds twice, the later copy goes.
    HRESULT Delete(VARIANT index) noexcept override
    {
        return this->GuardedCall("IObjectRelatives::Delete", Traced(In(TraceVariant, &index)), [&](Call& call) {
            const auto lock = this->Lock();
            LONG id = 0;
            if (const HRESULT hr = this->get_Item(index, &id); FAILED(hr))
                return call.WithoutExitLine(hr);
            const std::optional<std::size_t> position = FindIDPosition(id);
            if (!position || !m_relation.Exists())
                return this->ReportError(call.Exit(E_ID_NOT_IN_LIST), MSG_ID_NOT_IN_LIST);

            RETURN_IF_FAILED(m_relation.DeleteAt(*position));
            this->RemoveElement(*position);
            return m_relation.RecordDeletion(id);
        });
    }

    /// An item that is no ID cannot be deleted, and then none is. An item that the list counts but lacks goes with
    /// the rest.
    HRESULT Clear() noexcept override
    {
        return this->GuardedCall("IObjectRelatives::Clear", Traced(), [&](Call& call) {
            const auto lock = this->Lock();
            if (!m_relation.Exists() || this->Elements().empty())
                return S_OK;
            const auto isNoID = [](const VARIANT& item) { return item.vt != VT_I4 && item.vt != VT_EMPTY; };
            if (std::ranges::any_of(this->Elements(), isNoID))
                return this->ReportError(call.Exit(E_ID_NOT_IN_LIST), MSG_ID_NOT_IN_LIST);

            RETURN_IF_FAILED(m_relation.Clear(this->Elements()));
            this->RemoveAllElements();
            return S_OK;
        });
    }

private:
    HRESULT InitFromBag(ISPropertyCollection* bag, LCID locale, bool allowMissing, bool transientEditLists)
    {
        this->m_ObjectLocale = locale;
        auto items = m_relation.Load(bag, transientEditLists);
        if (items.hr == E_ITEM_NOT_FOUND)
            return allowMissing ? S_OK : this->ReportError(items.hr, MSG_ITEM_NOT_FOUND, m_relation.Name());
        const HRESULT hr = items.hr;
        for (CComVariant& item : std::move(items).Or({}))
            this->AppendElement(item.vt == VT_I4 || item.vt == VT_BSTR ? std::move(item) : CComVariant());
        return hr;
    }

    std::optional<std::size_t> FindIDPosition(LONG id) { return this->FindName(MakeIDName(id)); }

    StoredRelation m_relation;
};

/// Creates a `Collection` over a list of the object. A list that the object lacks is empty, and an empty edit-list
/// name stands for the list's own.
template <class Collection>
HRESULT CreateRelativeIDs(std::wstring_view list, ISInfoObject* object, LCID locale, ISObjectRelativeIDs** ids,
                          std::wstring_view addList, std::wstring_view deleteList, bool transientEditLists)
{
    ObjectPtr<Collection> collection;
    RETURN_IF_FAILED(CComObject<Collection>::CreateInstance(collection));
    const auto bag = Get(object, &ISInfoObject::get_Properties);
    RETURN_IF_FAILED(bag.hr);
    RETURN_IF_FAILED(
        collection->InitWithNames(bag.Value(), list, addList, deleteList, locale, true, transientEditLists));
    return collection.CopyTo(ids);
}
