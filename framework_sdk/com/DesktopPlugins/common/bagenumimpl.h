// A collection over the items of a nested property bag. It keeps no elements: every access reads the bag and wraps
// the item in a new object, so a change to the bag shows at once, in clones too. Any thread may call it.
#pragma once

#include "api/Access.h"
#include "api/Publication.h"
#include "common/CollectionImpl.h"

/// `ElementClass` has `Init(VARIANT item, LCID locale)`. An index is whatever the bag's list view accepts, and the
/// view's failures are answered as they are, without a report.
template <class Class, class ElementClass, class Interface, class ElementInterface, const CLSID& ClassId>
class IPropCollectionEnumImpl : public CollectionImpl<Class, Interface, ElementInterface*> {
    using Base = CollectionImpl<Class, Interface, ElementInterface*>;

public:
    /// Unlike the other collections' Skip this one calls the platform, so it opens the guard.
    HRESULT Skip(LONG count) noexcept override
    {
        const SComCallGuard guard(*this);
        return Base::Skip(count);
    }

protected:
    IPropCollectionEnumImpl() noexcept : Base(ClassId, collection_rows::BAG_COLLECTION, TRACE) {}

    /// Removes the item that an index, or an element object that GetOrdinalFromElementObject knows, stands for.
    HRESULT DeleteItem(VARIANT index) noexcept
    {
        return this->GuardedCall("IPropCollectionEnumImpl::Delete", Traced(In(TraceVariant, &index)), [&](Call&) {
            const auto lock = this->Lock();
            const HRESULT hr = m_PropCollection->Delete(index);
            if (SUCCEEDED(hr) || index.vt != VT_DISPATCH)
                return hr;

            const auto element = InterfaceOf<ElementInterface>(index.pdispVal);
            if (!element)
                return E_NOINTERFACE;
            const std::optional<LONG> ordinal = GetOrdinalFromElementObject(element);
            return ordinal ? m_PropCollection->Delete(CComVariant(*ordinal)) : hr;
        });
    }

    virtual std::optional<LONG> GetOrdinalFromElementObject(ElementInterface* /*element*/) const
    {
        return std::nullopt;
    }

    /// Set before the collection is handed out.
    CComPtr<ISPropertyList> m_PropCollection;

private:
    static constexpr CollectionTrace TRACE{
        .names = {"IPropCollectionEnumImpl::Next", "IPropCollectionEnumImpl::Reset", "IPropCollectionEnumImpl::Skip",
                  "IPropCollectionEnumImpl::Clone", "IPropCollectionEnumImpl::get_Count",
                  "IPropCollectionEnumImpl::get_Item", "IPropCollectionEnumImpl::_NewEnum"},
        .where = {__FILE__, __LINE__},
    };

    Result<std::size_t> CountElements() const final
    {
        const Result<LONG> count = GetCount(m_PropCollection);
        return Result<std::size_t>::Of(count.hr, static_cast<std::size_t>(std::max(count.Or({}), LONG{0})));
    }

    HRESULT GetElement(std::size_t index, ElementInterface** element) final
    {
        return this->get_Item(CComVariant(static_cast<LONG>(index + 1)), element);
    }

    HRESULT FindElement(const VARIANT& index, ElementInterface** element) final
    {
        const Result<CComVariant> item = Get(m_PropCollection, &ISPropertyList::get_Item, index);
        RETURN_IF_FAILED(item.hr);
        ObjectPtr<ElementClass> object;
        if (FAILED(CComObject<ElementClass>::CreateInstance(object)))
            return this->ReportError(E_CREATION_FAILED, MSG_CREATION_FAILED);

        // An item that is no bag still counts as an element; it is its accessors that fail.
        object->Init(item.Value(), this->GetObjectLocale());
        return object.CopyTo(element);
    }

    void CopyElementsTo(Class& copy) const final
    {
        static_cast<IPropCollectionEnumImpl&>(copy).m_PropCollection = m_PropCollection;
    }
};
