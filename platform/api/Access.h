// Short forms of what every client of the platform does: read a property, walk a list, run a query.
#pragma once

#include "api/PropertyNames.h"
#include "api/Repository.h"
#include "com/Result.h"

#include <vector>

inline Result<CComVariant> GetProperty(ISInfoObject* object, std::wstring_view name)
{
    return Get(object, &ISInfoObject::get_Property, CComBSTR(name));
}

inline Result<CComPtr<ISPropertyItem>> GetItem(ISPropertyCollection* bag, std::wstring_view name)
{
    return Get(bag, &ISPropertyCollection::get_Item, CComVariant(name));
}

/// Goes on with the next getter when the one before it succeeded, and passes its failure on otherwise.
template <class Interface, class Method, class... Args>
auto Then(const Result<CComPtr<Interface>>& before, Method method, const Args&... args)
{
    using Answer = decltype(Get(before.Value(), method, args...));
    return before ? Get(before.Value(), method, args...) : Answer{before.hr};
}

inline Result<CComVariant> GetValue(ISPropertyCollection* bag, std::wstring_view name)
{
    return Then(GetItem(bag, name), &ISPropertyItem::get_Value);
}

inline Result<CComPtr<ISPropertyCollection>> GetNestedBag(ISPropertyCollection* bag, std::wstring_view name)
{
    return Then(GetItem(bag, name), &ISPropertyItem::get_Properties);
}

/// The bag's list view, bound to PX_TOTAL.
inline Result<CComPtr<ISPropertyList>> GetListView(ISPropertyCollection* bag)
{
    auto list = GetInterface<ISPropertyList>(bag);
    if (!list)
        return list;
    const HRESULT hr = list.Value()->Bind(CComBSTR(WP_PX_TOTAL_W), CComBSTR(L""));
    return Result<CComPtr<ISPropertyList>>::Of(hr, list.Value());
}

/// The repository that the object came from.
inline Result<CComPtr<ISObjectRepository>> GetRepository(ISInfoObject* object)
{
    return Then(Get(object, &ISInfoObject::get_ParentInfoObjects), &ISObjectCollection::get_InfoStore);
}

template <class Interface>
Result<CComPtr<Interface>> GetService(ISLogonSession* session, std::wstring_view server, std::wstring_view name)
{
    const auto service = Get(session, &ISLogonSession::get_Service, CComBSTR(server), CComBSTR(name));
    return service ? GetInterface<Interface>(service.Value()) : Result<CComPtr<Interface>>{service.hr};
}

inline Result<CComPtr<ISObjectRepository>> GetRepository(ISLogonSession* session)
{
    return GetService<ISObjectRepository>(session, L"", NativeChar_Services::ZRMi_IInfoStore);
}

inline Result<LONG> GetUserID(ISLogonSession* session)
{
    return Then(Get(session, &ISLogonSession::get_UserInfo), &ISLogonUserInfo::get_UserId);
}

inline Result<CComPtr<ISObjectCollection>> RunQuery(ISObjectRepository* repository, std::wstring_view query)
{
    return Get(repository, &ISObjectRepository::Query, CComBSTR(query));
}

/// Appends a new object of the kind, given by its ProgID, to the collection.
inline Result<CComPtr<ISInfoObject>> AddNewObject(ISObjectCollection* collection, std::wstring_view kind)
{
    const auto manager =
        Then(Get(collection, &ISObjectCollection::get_InfoStore), &ISObjectRepository::get_PluginManager);
    const auto plugin = Then(manager, &ISPluginManager::get_PluginInfo, CComVariant(kind));
    return plugin ? Get(collection, &ISObjectCollection::Add, plugin.Value())
                  : Result<CComPtr<ISInfoObject>>{plugin.hr};
}

/// The element at a position, from 1, of any list with get_Item.
template <class List>
auto GetItemAt(const List& list, LONG position)
{
    return Get(list, &std::remove_reference_t<decltype(*list)>::get_Item, CComVariant(position));
}

template <class List>
Result<LONG> GetCount(const List& list)
{
    return Get(list, &std::remove_reference_t<decltype(*list)>::get_Count);
}

/// Hands each element of a list to `visit`, in order, and stops at the first failure of the list or of `visit`.
template <class List, class Visit>
HRESULT ForEachItem(const List& list, Visit visit)
{
    const Result<LONG> count = GetCount(list);
    RETURN_IF_FAILED(count.hr);
    for (LONG position = 1; position <= count.Value(); ++position) {
        auto item = GetItemAt(list, position);
        RETURN_IF_FAILED(item.hr);
        RETURN_IF_FAILED(visit(std::move(item.Value())));
    }
    return S_OK;
}

/// All elements of a list, or none.
template <class List>
auto GetItems(const List& list)
{
    using Elements = std::vector<decltype(GetItemAt(list, 1).Or({}))>;
    Elements elements;
    const HRESULT hr = ForEachItem(list, [&](auto element) {
        elements.push_back(std::move(element));
        return S_OK;
    });
    return Result<Elements>::Of(hr, std::move(elements));
}
