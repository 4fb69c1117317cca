// A bag behind ISPropertyCollection, ISPropertyList and ISPropertyItem. Threads may share a view.
#pragma once

#include "repository/bag/Bag.h"

namespace repository {

/// A new view, with a position and a list binding of its own.
CComPtr<ISPropertyCollection> MakeBagView(BagPtr bag);
/// A new view whose list is bound to PX_TOTAL.
CComPtr<ISPropertyList> MakeBoundList(BagPtr bag);
/// The bag behind a view; null for any other object.
BagPtr BagOf(IUnknown* view) noexcept;

/// The property's value as callers see it: a nested bag is a view.
CComVariant ValueOf(const Property& property);
/// The value of a property that a lookup found, or nothing, which a getter answers as E_ITEM_NOT_FOUND.
std::optional<CComVariant> ValueIfFound(const std::optional<Property>& property);
/// A property made from a caller's value as ISPropertyCollection::Add describes. Throws DISP_E_TYPEMISMATCH for a
/// value that cannot be stored.
Property PropertyFrom(std::wstring_view name, const VARIANT& value, QvPropFlags flags = qvPropFlagNone);

} // namespace repository
