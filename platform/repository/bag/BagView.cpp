/*
 * Shows a Bag to COM callers as a collection of named properties, as a counted list and as single
 * items. One view object carries both the collection and the list over the same bag, so a change
 * made through one is seen through the other. Values come in through PropertyFrom, which clones
 * the bag behind a view, and go out through ValueOf, which wraps the stored bag itself: a nested
 * bag put in is a copy, one read out is live.
 */
#include "repository/bag/BagView.h"

#include "com/Result.h"
#include "repository/bag/ListView.h"

#include <algorithm>

namespace repository {
namespace {

class Item : public ImplementsDual<ISPropertyItem> {
public:
    Item(BagPtr bag, Bag::Handle handle) noexcept : m_bag(std::move(bag)), m_handle(std::move(handle)) {}

    HRESULT get_Name(BSTR* name) noexcept override
    {
        return Answer(name, [&] { return Read().name; });
    }

    HRESULT get_Value(VARIANT* value) noexcept override
    {
        return Answer(value, [&] { return ValueOf(Read()); });
    }

    HRESULT put_Value(VARIANT value) noexcept override
    {
        // PropertyFrom runs first, so a value that it refuses leaves the property untouched. The
        // empty name goes nowhere, since Write keeps the old one.
        return PlatformCall([&] { m_bag->Write(m_handle, PropertyFrom({}, value)); });
    }

    HRESULT get_Flags(QvPropFlags* flags) noexcept override
    {
        return Answer(flags, [&] { return Read().flags; });
    }

    HRESULT get_Properties(ISPropertyCollection** bag) noexcept override
    {
        return Answer(bag, [&] {
            BagPtr nested = Read().bag;
            if (!nested)
                throw ComError(E_NOINTERFACE);
            return MakeBagView(std::move(nested));
        });
    }

private:
    Property Read() const { return m_bag->Read(m_handle); }

    const BagPtr m_bag;
    const Bag::Handle m_handle;
};

/// How the repository knows one of its own views.
struct IBagOwner : IUnknown {
    static constexpr IID iid = Guid(L"{6C0B7E52-3F1D-4A86-9B47-D25E81A0C3F9}");

    virtual const BagPtr& Content() const noexcept = 0;
};

// The two faces of a view are classes of their own because their interfaces have members of the same name.

class CollectionFace : public ListView<ISPropertyCollection, ISPropertyItem*, ImplementsDual<ISPropertyCollection>> {
public:
    explicit CollectionFace(BagPtr bag) noexcept : m_bag(std::move(bag)) {}

    HRESULT Add(BSTR name, VARIANT value, QvPropFlags flags, ISPropertyItem** item) noexcept final
    {
        if (item)
            *item = nullptr;
        return PlatformCall([&] {
            if (BstrView(name).empty())
                return E_INVALIDARG;
            Bag::Handle added = m_bag->Put(PropertyFrom(BstrView(name), value, flags));
            return item ? MakeObject<Item>(m_bag, std::move(added)).CopyTo(item) : S_OK;
        });
    }

    HRESULT Delete(VARIANT index) noexcept final
    {
        // Lookup and removal are separate calls on the bag. The handle stays with its property if
        // another thread renumbers the rest in between, where a position could hit the wrong one.
        return PlatformCall([&] { return m_bag->Remove(Lookup(ListIndex(index))) ? S_OK : E_ITEM_NOT_FOUND; });
    }

protected:
    const BagPtr m_bag;

private:
    LONG Size() final { return m_bag->Size(); }
    // The view's lock does not cover the bag, so another thread may shrink it after Size was read.
    // HandleAt then gives null, which ItemOf turns into E_ITEM_NOT_FOUND.
    CComPtr<ISPropertyItem> At(LONG position) final { return ItemOf(m_bag->HandleAt(position)); }
    CComPtr<ISPropertyItem> ElementOf(const VARIANT& index) final { return ItemOf(Lookup(ListIndex(index))); }

    CComPtr<ISPropertyItem> ItemOf(Bag::Handle handle) const
    {
        return MakeObject<Item>(m_bag, Required(std::move(handle)));
    }

    Bag::Handle Lookup(const ListIndex& index) const
    {
        return index.text ? m_bag->HandleOf(*index.text) : m_bag->HandleAt(index.position);
    }
};

class ListFace : public ISPropertyList {
public:
    explicit ListFace(Bag& bag) noexcept : m_list(bag) {}

    HRESULT get_Count(LONG* count) noexcept final
    {
        return Answer(count, [&] {
            const std::lock_guard lock(m_bindingMutex);
            return m_list.ListSize(Names());
        });
    }

    HRESULT get_Item(VARIANT index, VARIANT* value) noexcept final
    {
        return Answer(value, [&] {
            const std::lock_guard lock(m_bindingMutex);
            // A text leaves the position at 0, and positions count from 1, so the index "3" finds
            // nothing while the number 3 finds the third item.
            return ValueOf(Required(m_list.ListItem(ListIndex(index).position, Names())));
        });
    }

    HRESULT Bind(BSTR countName, BSTR itemPrefix) noexcept final
    {
        return PlatformCall([&] {
            // Names takes an empty count name to mean an unbound list. An empty prefix is allowed.
            if (BstrView(countName).empty())
                return E_INVALIDARG;
            std::wstring count(BstrView(countName));
            std::wstring prefix(BstrView(itemPrefix));
            const std::lock_guard lock(m_bindingMutex);
            BindTo(std::move(count), std::move(prefix));
            return S_OK;
        });
    }

    HRESULT Add(VARIANT value) noexcept final
    {
        return PlatformCall([&] {
            // Done before locking: PropertyFrom may call into the caller's object, and
            // m_bindingMutex is not recursive, so a call back into this list would deadlock.
            Property item = PropertyFrom({}, value);
            const std::lock_guard lock(m_bindingMutex);
            return m_list.ListAppend(std::move(item), Names()) ? S_OK : E_ITEM_ALREADY_PRESENT;
        });
    }

    HRESULT Append(ISPropertyCollection** item) noexcept final
    {
        return Answer(item, [&] {
            const BagPtr bag = Bag::New();
            // Made before the bag is listed, so a failure here adds no item. What the caller later
            // writes to the view lands in the list, as both share the bag.
            CComPtr<ISPropertyCollection> view = MakeBagView(bag);
            const std::lock_guard lock(m_bindingMutex);
            m_list.ListAppend({{}, {}, bag}, Names());
            return view;
        });
    }

    HRESULT Delete(VARIANT value) noexcept final
    {
        return PlatformCall([&] {
            const ListIndex index(value);
            const std::lock_guard lock(m_bindingMutex);
            const bool removed =
                index.text ? m_list.ListRemove(*index.text, Names()) : m_list.ListRemove(index.position, Names());
            return removed ? S_OK : E_ITEM_NOT_FOUND;
        });
    }

    HRESULT Empty() noexcept final
    {
        return PlatformCall([&] {
            const std::lock_guard lock(m_bindingMutex);
            m_list.ListClear(Names());
        });
    }

    HRESULT SetFlags(BSTR name, QvPropFlags mask) noexcept final
    {
        return PlatformCall([&] { return m_list.ChangeFlags(BstrView(name), mask, 0) ? S_OK : E_ITEM_NOT_FOUND; });
    }

    HRESULT ClearFlags(BSTR name, QvPropFlags mask) noexcept final
    {
        return PlatformCall([&] { return m_list.ChangeFlags(BstrView(name), 0, mask) ? S_OK : E_ITEM_NOT_FOUND; });
    }

    // Takes no lock: the caller holds m_bindingMutex or has not shared the view yet.
    void BindTo(std::wstring count, std::wstring prefix) noexcept
    {
        m_count = std::move(count);
        m_prefix = std::move(prefix);
    }

protected:
    ~ListFace() = default;

private:
    // The result points into m_count and m_prefix, so hold m_bindingMutex until the call that uses
    // it returns. A Bind in between would leave it dangling.
    ListNames Names() const
    {
        if (m_count.empty())
            throw ComError(E_UNEXPECTED, L"The list is not bound.");
        return {m_count, m_prefix};
    }

    Bag& m_list;
    std::mutex m_bindingMutex;
    std::wstring m_count;
    std::wstring m_prefix;
};

class BagView : public CollectionFace, public ListFace, public IBagOwner {
public:
    using Interfaces = InterfaceMap<ISPropertyCollection, IDispatch, ISPropertyList, IBagOwner>;

    // CollectionFace must stay ahead of ListFace among the bases: it sets m_bag, from which
    // ListFace takes its reference. The parameter is moved from by then. The bag must not be null.
    explicit BagView(BagPtr bag) noexcept : CollectionFace(std::move(bag)), ListFace(*m_bag) {}

    const BagPtr& Content() const noexcept final { return m_bag; }
};

bool IsStorable(const VARIANT& value) noexcept
{
    // An array passes when all its elements do, at any depth, and so does an empty one.
    if (const auto elements = ElementsOf(value))
        return std::ranges::all_of(*elements, IsStorable);
    return value.vt != VT_DISPATCH && value.vt != VT_UNKNOWN && (value.vt & VT_BYREF) == 0;
}

} // namespace

CComPtr<ISPropertyCollection> MakeBagView(BagPtr bag)
{
    return MakeObject<BagView>(std::move(bag));
}

CComPtr<ISPropertyList> MakeBoundList(BagPtr bag)
{
    const auto view = MakeObject<BagView>(std::move(bag));
    view->BindTo(WP_PX_TOTAL_W, {});
    return view;
}

BagPtr BagOf(IUnknown* view) noexcept
{
    const CComPtr<IBagOwner> owner = InterfaceOf<IBagOwner>(view);
    return owner ? owner->Content() : nullptr;
}

CComVariant ValueOf(const Property& property)
{
    return property.bag ? CComVariant(static_cast<IDispatch*>(MakeBagView(property.bag))) : property.value;
}

std::optional<CComVariant> ValueIfFound(const std::optional<Property>& property)
{
    return property ? std::optional(ValueOf(*property)) : std::nullopt;
}

Property PropertyFrom(std::wstring_view name, const VARIANT& value, QvPropFlags flags)
{
    Property property{std::wstring(name), {}, nullptr, flags};
    ThrowIfFailed(VariantCopyInd(&property.value, &value));

    IUnknown* object = property.value.vt == VT_UNKNOWN ? property.value.punkVal : nullptr;
    if (property.value.vt == VT_DISPATCH)
        object = property.value.pdispVal;
    // An item stands for its value, which is fetched and treated the same way, under the name and
    // flags given here and not the item's own.
    if (const CComPtr<ISPropertyItem> item = InterfaceOf<ISPropertyItem>(object))
        return PropertyFrom(name, Get(item, &ISPropertyItem::get_Value).OrThrow(), flags);

    // A view wins over the flag: with qvPropFlagBag it still gives a clone of its bag, whereas the
    // number 5 gives an empty bag and is dropped. Cloning also keeps a bag that is added to itself
    // from containing itself.
    if (const BagPtr source = BagOf(object))
        property.bag = source->Clone();
    else if ((flags & qvPropFlagBag) != 0)
        property.bag = Bag::New();
    else if (!IsStorable(property.value))
        throw ComError(DISP_E_TYPEMISMATCH);

    // A property holds a value or a bag, not both. Clearing also releases the view, which would
    // keep the source bag alive.
    if (property.bag)
        property.value = CComVariant();
    return property;
}

} // namespace repository
