// A collection of object IDs, read by ordinal or by name. Any thread may call it.
#pragma once

#include "common/CollectionImpl.h"

/// An element is an ID, named by MakeIDName. A relation list may also hold a text, which is its own name, or an empty
/// value, which has none; Next and Item give such an element's value as an integer, or 0. Of two elements with one
/// name the later is found. A text index is always a name, never an ordinal.
///
/// A clone has the elements and the position, but nothing that a derived class adds.
template <class Class, class Interface, const CLSID& ClassId>
class IEnumTypesImpl : public CollectionImpl<Class, Interface, LONG> {
protected:
    IEnumTypesImpl() noexcept : CollectionImpl<Class, Interface, LONG>(ClassId, collection_rows::ID_COLLECTION, TRACE)
    {
    }

    /// Gives a new collection its IDs, in their order, before it is handed out.
    HRESULT Fill(std::span<const LONG> ids, LCID locale)
    {
        this->m_ObjectLocale = locale;
        m_elements.reserve(ids.size());
        for (const LONG id : ids)
            m_elements.emplace_back(id);
        return this->Reset();
    }

    // For a class that edits its elements. The caller holds the lock, and an index counts from 0. The names follow
    // the edits; the position does not.

    const std::vector<CComVariant>& Elements() const noexcept { return m_elements; }

    void AppendElement(CComVariant element) { m_elements.push_back(std::move(element)); }

    void RemoveElement(std::size_t index) noexcept
    {
        m_elements.erase(m_elements.begin() + static_cast<std::ptrdiff_t>(index));
        if (index < m_namedCount) {
            this->ShiftNameIndexes(index);
            --m_namedCount;
        }
    }

    void RemoveAllElements() noexcept
    {
        m_elements.clear();
        this->RemoveAllNames();
        m_namedCount = 0;
    }

    std::optional<std::size_t> FindName(std::wstring_view name)
    {
        for (; m_namedCount < m_elements.size(); ++m_namedCount) {
            const CComVariant& element = m_elements[m_namedCount];
            if (element.vt == VT_I4)
                this->AddIDName(m_namedCount, element.lVal);
            else if (element.vt == VT_BSTR)
                this->AddTextName(m_namedCount, BstrView(element.bstrVal));
        }
        return this->LookupName(name);
    }

    /// The element that a client's index stands for; a reported E_ITEM_NOT_FOUND when there is none.
    Result<std::size_t> GetIndexFromVariant(const VARIANT& index)
    {
        const CComVariant plain = this->PlainIndex(index);
        const std::optional<std::size_t> found = plain.vt == VT_BSTR
                                                     ? FindName(BstrView(plain.bstrVal))
                                                     : this->IndexOfOrdinal(AsLong(plain), m_elements.size());
        return found ? Result<std::size_t>(Success(*found)) : Result<std::size_t>(this->ReportNotFound(plain));
    }

private:
    static constexpr CollectionTrace TRACE{
        .names = {"IEnumTypesImpl::Next", "IEnumTypesImpl::Reset", "IEnumTypesImpl::Skip", "IEnumTypesImpl::Clone",
                  "IEnumTypesImpl::get_Count", "IEnumTypesImpl::get_Item", "IEnumTypesImpl::_NewEnum"},
        .where = {__FILE__, __LINE__},
    };

    Result<std::size_t> CountElements() const final { return Success(m_elements.size()); }

    HRESULT GetElement(std::size_t index, LONG* id) final
    {
        const CComVariant& element = m_elements[index];
        *id = element.vt == VT_I4 ? element.lVal : AsLong(element).value_or(0);
        return S_OK;
    }

    HRESULT FindElement(const VARIANT& index, LONG* id) final
    {
        const Result<std::size_t> found = GetIndexFromVariant(index);
        return found ? GetElement(found.Value(), id) : found.hr;
    }

    Result<CComVariant> GetElementValue(std::size_t index) final { return Success(m_elements[index]); }

    void CopyElementsTo(Class& copy) const final { static_cast<IEnumTypesImpl&>(copy).m_elements = m_elements; }

    std::vector<CComVariant> m_elements;
    /// How many elements, from the first, are in the name map. Most collections are never asked for a name, and the
    /// map costs many times what the IDs do, so it catches up only when one is.
    std::size_t m_namedCount = 0;
};
