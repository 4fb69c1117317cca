// A read-only collection of objects, each made when it is first handed out and kept from then on. Any thread may
// call it.
#pragma once

#include "common/CollectionImpl.h"

/// An index is an ordinal, also as a decimal text, or one of the collection's own elements.
template <class Class, class Interface, class ElementInterface, const CLSID& ClassId>
class IEnumImpl : public CollectionImpl<Class, Interface, ElementInterface*> {
protected:
    IEnumImpl() noexcept
        : CollectionImpl<Class, Interface, ElementInterface*>(ClassId, collection_rows::OBJECT_COLLECTION, TRACE)
    {
    }

    /// Sizes a new collection before it is handed out. No element exists yet.
    HRESULT Fill(std::size_t count, LCID locale)
    {
        this->m_ObjectLocale = locale;
        m_elements.SetSize(count);
        return this->Reset();
    }

    /// Makes the element at `index`, counted from 0. It runs under the lock, and not again once it has succeeded.
    virtual HRESULT CreateElementObject(std::size_t index, CComPtr<ElementInterface>& element) const = 0;
    /// Gives a clone what it needs to make the elements that do not exist yet.
    virtual void CopyDataTo(Class& copy) const = 0;
    /// Asked about an element object that the collection does not hold. May turn `index` into a name or an ordinal.
    virtual HRESULT GetIndexFromElementObject(ElementInterface* /*element*/, CComVariant& /*index*/) const
    {
        return S_OK;
    }

    /// For CreateElementObject: creates an `Object`, reporting a failure, and passes `arguments` and the locale to its
    /// Init.
    template <class Object, class... Arguments>
    HRESULT MakeElement(CComPtr<ElementInterface>& element, const Arguments&... arguments) const
    {
        ObjectPtr<Object> object;
        if (FAILED(CComObject<Object>::CreateInstance(object)))
            return this->ReportError(E_OUTOFMEMORY, MSG_OUT_OF_MEMORY);
        object->Init(arguments..., this->GetObjectLocale());
        element = std::move(object);
        return S_OK;
    }

private:
    static constexpr CollectionTrace TRACE{
        .names = {"IEnumImpl::Next", "IEnumImpl::Reset", "IEnumImpl::Skip", "IEnumImpl::Clone", "IEnumImpl::get_Count",
                  "IEnumImpl::get_Item", "IEnumImpl::_NewEnum"},
        .where = {__FILE__, __LINE__},
    };

    Result<std::size_t> CountElements() const final { return Success(m_elements.GetCount()); }

    HRESULT GetElement(std::size_t index, ElementInterface** element) final
    {
        if (!m_elements[index])
            RETURN_IF_FAILED(CreateElementObject(index, m_elements[index]));
        return m_elements[index].CopyTo(element);
    }

    HRESULT FindElement(const VARIANT& index, ElementInterface** element) final
    {
        CComVariant plain = this->PlainIndex(index);
        const std::optional<std::size_t> found = GetIndexFromVariant(plain);
        return found ? GetElement(*found, element) : this->ReportNotFound(plain);
    }

    void CopyElementsTo(Class& copy) const final
    {
        static_cast<IEnumImpl&>(copy).m_elements = m_elements;
        CopyDataTo(copy);
    }

    static bool IsObject(const VARIANT& value) noexcept { return value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN; }

    std::optional<std::size_t> GetIndexFromVariant(CComVariant& varIndex) const
    {
        if (IsObject(varIndex)) {
            IUnknown* object = varIndex.vt == VT_DISPATCH ? varIndex.pdispVal : varIndex.punkVal;
            if (const auto inInterface = InterfaceOf<ElementInterface>(object)) {
                const auto held = std::find(m_elements.begin(), m_elements.end(), inInterface);
                if (held != m_elements.end())
                    return static_cast<std::size_t>(held - m_elements.begin());
                SVerify(GetIndexFromElementObject(inInterface, varIndex) == S_OK,
                        "S_OK==GetIndexFromElementObject(inInterface,varIndex)");
            } else if (const std::optional<SWCharString> text = AsText(varIndex)) {
                varIndex = CComVariant(*text);
            }
        }

        if (varIndex.vt == VT_BSTR) {
            const std::wstring_view text = BstrView(varIndex.bstrVal);
            const std::optional<std::size_t> named = this->LookupName(text);
            return named ? named : this->IndexOfOrdinal(SWCharStringConv::FromString(text), m_elements.GetCount());
        }
        return IsObject(varIndex) ? std::nullopt : this->IndexOfOrdinal(AsLong(varIndex), m_elements.GetCount());
    }

    PXArray<CComPtr<ElementInterface>> m_elements;
};
