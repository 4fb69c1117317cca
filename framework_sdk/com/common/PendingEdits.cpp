#include "common/PendingEdits.h"

#include "api/Access.h"
#include "common/propbagutil.h"

namespace {

/// An object's properties, with the view through which their flags are changed.
class ObjectBag {
public:
    HRESULT Open(ISInfoObject* object) noexcept
    {
        if (!object)
            return E_FAIL;
        RETURN_IF_FAILED(object->get_Properties(m_bag.Out()));
        return QueryInterface(m_bag, m_view.Out());
    }

    ISPropertyCollection* Get() const noexcept { return m_bag; }

    void MarkTransient(std::wstring_view name, bool set) const
    {
        SetPropertyFlag(m_bag, m_view, name, set, qvPropFlagTransient);
    }

private:
    CComPtr<ISPropertyCollection> m_bag;
    CComPtr<ISPropertyList> m_view;
};

} // namespace

SWCharString GetEditListName(std::wstring_view list, std::wstring_view explicitName, bool add)
{
    if (!explicitName.empty())
        return SWCharString(explicitName);
    return Concat({add ? PENDING_ADD_PREFIX : PENDING_DELETE_PREFIX, list});
}

bool IsSharedAddList(std::wstring_view list, std::wstring_view addList)
{
    return !EqualsNoCase(addList, GetEditListName(list, {}, true));
}

Result<bool> IsNewObject(ISPropertyCollection* bag)
{
    const auto mark = GetValue(bag, WP_PX_NEWOBJECT_W);
    const bool set = mark && mark.Value().vt == VT_BOOL && mark.Value().boolVal == VARIANT_TRUE;
    return Result<bool>::Of(UnlessMissing(mark.hr), set);
}

Result<LONG> GetListCount(ISPropertyCollection* listBag)
{
    const auto total = GetValue(listBag, WP_PX_TOTAL_W);
    const bool counted = total && total.Value().vt == VT_I4;
    return Result<LONG>::Of(UnlessMissing(total.hr), counted ? total.Value().lVal : 0);
}

HRESULT GetListBag(ISPropertyCollection* bag, std::wstring_view name, CComPtr<ISPropertyList>& view, bool create,
                   bool transient)
{
    if (!bag)
        return E_NOINTERFACE;
    const BagResult nested =
        OpenNestedBag(bag, name, create, transient ? qvPropFlagBag | qvPropFlagTransient : qvPropFlagBag);
    RETURN_IF_FAILED(nested.hr);
    auto bound = GetListView(nested.Value());
    const HRESULT hr = bound.hr;
    view = std::move(bound).Or({});
    return hr;
}

Result<std::vector<CComVariant>> ReadListItems(ISPropertyList* list)
{
    const Result<LONG> count = GetCount(list);
    if (!count)
        return {count.hr};
    std::vector<CComVariant> items;
    for (LONG position = 1; position <= count.Value(); ++position) {
        auto item = UnlessMissing(GetItemAt(list, position));
        if (!item)
            return {item.hr};
        items.push_back(std::move(item.Value()));
    }
    return Success(std::move(items));
}

HRESULT AppendMissingItems(ISPropertyList* list, std::span<const CComVariant> items) noexcept
{
    const Result<LONG> before = GetCount(list);
    RETURN_IF_FAILED(before.hr);
    for (const CComVariant& item : items) {
        const HRESULT hr = item.vt == VT_EMPTY ? S_OK : list->Add(item);
        if (FAILED(hr) && hr != E_ITEM_ALREADY_PRESENT) {
            // Half a copy would pass for the object's own edits, and the next commit would drop the other half.
            TruncateList(list, before.Value());
            return hr;
        }
    }
    return S_OK;
}

void TruncateList(ISPropertyList* list, LONG count) noexcept
{
    for (LONG position = GetCount(list).Or({}); position > count; --position)
        list->Delete(CComVariant(position));
}

HRESULT SetPropertyFlag(ISPropertyCollection* bag, ISPropertyList* view, std::wstring_view name, bool set,
                        QvPropFlags mask)
{
    if (!bag || !view)
        return E_NOINTERFACE;
    const auto flags = Then(GetItem(bag, name), &ISPropertyItem::get_Flags);
    if (!flags)
        return UnlessMissing(flags.hr);
    if (IsPropBitSet(flags.Value(), mask) == set)
        return S_OK;
    return set ? view->SetFlags(CComBSTR(name), mask) : view->ClearFlags(CComBSTR(name), mask);
}

HRESULT ResetEditList(ISPropertyCollection* bag, std::wstring_view name)
{
    if (!bag)
        return E_FAIL;
    CComPtr<ISPropertyList> list;
    if (const HRESULT hr = GetListBag(bag, name, list, false, false); FAILED(hr))
        return UnlessNoBag(hr);
    return list->Empty();
}

HRESULT CopyListToPendingAdd(ISPropertyCollection* bag, std::wstring_view list, std::wstring_view addList)
{
    if (!bag)
        return E_NOINTERFACE;
    const BagResult source = GetNestedBag(bag, list);
    if (!source)
        return UnlessNoBag(source.hr);
    if (const Result<LONG> count = GetListCount(source.Value()); count.Or({}) <= 0)
        return count.hr;

    const BagResult target = OpenNestedBag(bag, addList, true);
    RETURN_IF_FAILED(target.hr);
    const Result<LONG> pending = GetListCount(target.Value());
    RETURN_IF_FAILED(pending.hr);
    if (pending.Value() > 0 && !IsSharedAddList(list, addList))
        return S_OK;

    const auto from = GetListView(source.Value());
    RETURN_IF_FAILED(from.hr);
    const auto to = GetListView(target.Value());
    RETURN_IF_FAILED(to.hr);
    const auto items = ReadListItems(from.Value());
    RETURN_IF_FAILED(items.hr);
    return AppendMissingItems(to.Value(), items.Value());
}

HRESULT RelationPrepareForCommit(std::wstring_view list, ISInfoObject* object, bool markEditLists,
                                 std::wstring_view addList, std::wstring_view deleteList)
{
    ObjectBag bag;
    RETURN_IF_FAILED(bag.Open(object));
    if (markEditLists) {
        bag.MarkTransient(GetEditListName(list, addList, true), true);
        bag.MarkTransient(GetEditListName(list, deleteList, false), true);
    } else {
        const Result<bool> isNew = IsNewObject(bag.Get());
        RETURN_IF_FAILED(isNew.hr);
        if (isNew.Value())
            RETURN_IF_FAILED(CopyListToPendingAdd(bag.Get(), list, GetEditListName(list, addList, true)));
    }
    bag.MarkTransient(list, !markEditLists);
    return S_OK;
}

HRESULT RelationAfterCommit(std::wstring_view list, ISInfoObject* object, std::wstring_view addList,
                            std::wstring_view deleteList)
{
    ObjectBag bag;
    RETURN_IF_FAILED(bag.Open(object));
    for (const SWCharString& name : {GetEditListName(list, addList, true), GetEditListName(list, deleteList, false)}) {
        ResetEditList(bag.Get(), name);
        bag.MarkTransient(name, false);
    }
    bag.MarkTransient(list, false);
    return S_OK;
}
