// The base of an interface that the objects of one kind answer. A facet is made when it is asked for, keeps its
// object alive, and shares that object's identity. Threads may share it.
#pragma once

#include "repository/objects/InfoObject.h"

namespace repository {

template <class Interface>
class Facet : public Interface {
public:
    explicit Facet(InfoObject& object) noexcept : m_object(&object) {}
    Facet(const Facet&) = delete;
    Facet& operator=(const Facet&) = delete;
    virtual ~Facet() = default;

    HRESULT QueryInterface(REFIID riid, void** ppv) noexcept final
    {
        if (riid == Interface::iid)
            return CComPtr<Interface>(this).CopyTo(reinterpret_cast<Interface**>(ppv));
        return m_object->QueryInterface(riid, ppv);
    }

    ULONG AddRef() noexcept final { return m_references.Increment(); }

    ULONG Release() noexcept final
    {
        const ULONG left = m_references.Decrement();
        if (left == 0)
            delete this;
        return left;
    }

protected:
    InfoObject& Object() const noexcept { return *m_object; }
    BagPath PathOf(std::wstring_view name) const { return m_object->PathOf(name); }

private:
    const CComPtr<InfoObject> m_object;
    ReferenceCount m_references;
};

/// The entry for the table of kinds.
template <class FacetClass>
constexpr FacetMaker MakerOf() noexcept
{
    return {FacetClass::iid, [](InfoObject& object) { return CComPtr<IUnknown>(new FacetClass(object)); }};
}

} // namespace repository
