/*
 * Presents bags as lists of IDs or texts and reads the indexes that callers pass to lists. A list
 * holds the path of its bag: reading leaves a missing bag missing, and the first Add creates it
 * through Make. The two ID lists share lookup and appending, and differ in how they answer a
 * duplicate.
 */
#include "repository/bag/Lists.h"

#include "com/EnumVariant.h"

namespace repository {
namespace {

template <class Interface, class Base>
class IdListView : public BagListView<Interface, LONG, Base> {
public:
    using BagListView<Interface, LONG, Base>::BagListView;

    HRESULT Delete(VARIANT index) noexcept final { return this->DeleteItem(index); }

protected:
    LONG At(LONG position) final { return Required(AsLong(this->ItemAt(position).value)); }

    // Turns "#12" into 12 and finds the item that reads as "12". A text without the sign gives
    // nothing, which PositionOf answers with E_ITEM_NOT_FOUND.
    std::optional<LONG> Locate(const ListIndex& index) final
    {
        const std::optional<LONG> id = index.Id();
        return id ? this->m_list.Read()->ListFind(SWCharStringConv::ToString(*id)) : std::nullopt;
    }

    bool Append(LONG id) { return this->m_list.Make()->ListAppend(CComVariant(id)); }
};

class IdList : public IdListView<ISIdList, Implements<ISIdList>> {
public:
    using IdListView::IdListView;

    HRESULT Add(LONG id) noexcept override
    {
        // A duplicate is a success code here, while RelativeIDs answers it with an error.
        return PlatformCall([&] { return Append(id) ? S_OK : S_FALSE; });
    }
};

class RelativeIDs : public IdListView<ISObjectRelativeIDs, ImplementsDual<ISObjectRelativeIDs>> {
public:
    using IdListView::IdListView;
    using Interfaces = InterfaceMap<ISObjectRelativeIDs, ISObjectRelatives, IDispatch>;

    HRESULT Add(LONG id) noexcept override
    {
        return PlatformCall([&] { return Append(id) ? S_OK : E_ITEM_ALREADY_PRESENT; });
    }

    HRESULT Clear() noexcept override
    {
        return PlatformCall([&] {
            // Find rather than Make, so that clearing a missing list does not add its bag.
            if (const BagPtr list = m_list.Find())
                list->ListClear();
        });
    }

    HRESULT Skip(LONG count) noexcept override
    {
        return PlatformCall([&] {
            if (count < 0)
                return E_INVALIDARG;
            const std::lock_guard lock(m_mutex);
            // With five IDs and three passed, Skip(4) moves on by two and answers S_FALSE.
            const LONG skipped = std::min(count, Left());
            m_passed += skipped;
            return skipped == count ? S_OK : S_FALSE;
        });
    }

    HRESULT Clone(ISObjectRelativeIDs** copy) noexcept override
    {
        return Answer(copy, [&] {
            // The copy shows the same bag but moves on by itself. Only this object's lock is
            // needed, as nobody else has the clone yet.
            auto clone = MakeObject<RelativeIDs>(m_list);
            const std::lock_guard lock(m_mutex);
            clone->m_passed = m_passed;
            return clone;
        });
    }

    HRESULT _NewEnum(IUnknown** enumerator) noexcept override
    {
        return PlatformCall([&] {
            std::vector<CComVariant> ids;
            // ListItems returns copies, so moving the values out leaves the list intact, and the
            // enumerator keeps to the IDs of this moment.
            for (Property& item : m_list.Read()->ListItems())
                ids.push_back(std::move(item.value));
            return CreateEnumVariant(std::move(ids), enumerator);
        });
    }
};

class StringList : public BagListView<ISStringList, BSTR> {
public:
    using BagListView::BagListView;

    HRESULT Add(BSTR text) noexcept override
    {
        return PlatformCall([&] { m_list.Make()->ListAppend(CComVariant(BstrView(text))); });
    }

    HRESULT Delete(VARIANT index) noexcept override { return DeleteItem(index); }

private:
    std::wstring At(LONG position) override { return Required(AsText(ItemAt(position).value)); }
};

} // namespace

ListIndex::ListIndex(const VARIANT& index)
{
    // Unwraps one level of reference. A text stays a view of the caller's string, so a ListIndex
    // must not outlive the VARIANT. Strings are caught before the conversion to a number, which
    // keeps "3" a text and not position 3.
    const VARIANT& value = index.vt == (VT_BYREF | VT_VARIANT) && index.pvarVal ? *index.pvarVal : index;
    if (value.vt == VT_I4)
        position = value.lVal;
    else if (value.vt == VT_BSTR)
        text = BstrView(value.bstrVal);
    else if (value.vt == (VT_BYREF | VT_BSTR) && value.byref)
        text = BstrView(*static_cast<BSTR*>(value.byref));
    else
        position = Required(AsLong(value));
}

std::optional<LONG> ListIndex::Id() const noexcept
{
    return text && text->starts_with(L'#') ? SWCharStringConv::FromString(text->substr(1)) : std::nullopt;
}

CComPtr<ISIdList> MakeIdList(BagPath list)
{
    return MakeObject<IdList>(std::move(list));
}

CComPtr<ISStringList> MakeStringList(BagPath list)
{
    return MakeObject<StringList>(std::move(list));
}

CComPtr<ISObjectRelativeIDs> MakeRelativeIDs(BagPath list)
{
    return MakeObject<RelativeIDs>(std::move(list));
}

} // namespace repository
