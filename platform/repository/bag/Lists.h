// The platform's plain lists, as views of a list bag. Each has a position of its own; its first edit adds the bag.
#pragma once

#include "repository/bag/Bag.h"
#include "repository/bag/ListView.h"

namespace repository {

CComPtr<ISIdList> MakeIdList(BagPath list);
CComPtr<ISStringList> MakeStringList(BagPath list);
CComPtr<ISObjectRelativeIDs> MakeRelativeIDs(BagPath list);

/// The base of a view whose elements are the items of a list bag.
template <class Interface, class Element, class Base = Implements<Interface>>
class BagListView : public ListView<Interface, Element, Base> {
public:
    explicit BagListView(BagPath list) noexcept : m_list(std::move(list)) {}

protected:
    LONG Size() final { return m_list.Read()->ListSize(); }

    Property ItemAt(LONG position) const { return Required(m_list.Read()->ListItem(position)); }

    /// The body of the list's Delete.
    HRESULT DeleteItem(const VARIANT& index, const char* method = __builtin_FUNCTION()) noexcept
    {
        const auto body = [&] {
            const std::lock_guard lock(this->m_mutex);
            const LONG position = this->PositionOf(index);
            return m_list.Make()->ListRemove(position) ? S_OK : E_ITEM_NOT_FOUND;
        };
        return PlatformCall(body, method);
    }

    const BagPath m_list;
};

} // namespace repository
