// Sets up and inspects property bags in tests. What cannot be done throws.
#pragma once

#include "api/Access.h"

#include <vector>

using BagRef = CComPtr<ISPropertyCollection>;
using IDs = std::vector<LONG>;

inline BagRef PropertiesOf(ISInfoObject* object)
{
    return Get(object, &ISInfoObject::get_Properties).OrThrow();
}

template <class Value>
void Put(ISPropertyCollection* bag, std::wstring_view name, Value value, QvPropFlags flags = qvPropFlagNone)
{
    ThrowIfFailed(bag->Add(CComBSTR(name), CComVariant(value), flags, nullptr));
}

/// Adds an empty nested bag.
inline BagRef PutBag(ISPropertyCollection* bag, std::wstring_view name, QvPropFlags flags = qvPropFlagNone)
{
    Put(bag, name, L"", flags | qvPropFlagBag);
    return GetNestedBag(bag, name).OrThrow();
}

/// Adds a list, and answers its view.
inline CComPtr<ISPropertyList> PutList(ISPropertyCollection* bag, std::wstring_view name, const IDs& ids)
{
    auto list = GetListView(PutBag(bag, name)).OrThrow();
    for (const LONG id : ids)
        ThrowIfFailed(list->Add(CComVariant(id)));
    return list;
}

inline bool Has(ISPropertyCollection* bag, std::wstring_view name)
{
    return SUCCEEDED(GetItem(bag, name).hr);
}

inline std::wstring TextOf(ISPropertyCollection* bag, std::wstring_view name)
{
    return AsText(GetValue(bag, name).OrThrow()).value();
}

inline QvPropFlags FlagsOf(ISPropertyCollection* bag, std::wstring_view name)
{
    return Then(GetItem(bag, name), &ISPropertyItem::get_Flags).OrThrow();
}

/// The items of a list; none when the bag lacks it.
inline IDs ListOf(ISPropertyCollection* bag, std::wstring_view name)
{
    IDs ids;
    if (Has(bag, name)) {
        for (const CComVariant& item : GetItems(GetListView(GetNestedBag(bag, name).OrThrow()).OrThrow()).OrThrow())
            ids.push_back(AsLong(item).value());
    }
    return ids;
}

/// The elements of the collection that a getter hands out.
template <class Object, class Getter>
IDs IDsOf(const Object& object, Getter getter)
{
    return GetItems(Get(object, getter).OrThrow()).OrThrow();
}
