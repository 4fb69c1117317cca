// IUnknown and the pointer that owns a reference to an interface.
//
// Every interface names its identifier in a static member `iid`. A CComPtr is as thread-safe as a plain pointer.
#pragma once

#include "com/Types.h"

#include <concepts>
#include <cstddef>
#include <utility>

struct IUnknown {
    static constexpr IID iid = Guid(L"{00000000-0000-0000-C000-000000000046}");

    virtual HRESULT QueryInterface(REFIID riid, void** ppv) noexcept = 0;
    virtual ULONG AddRef() noexcept = 0;
    virtual ULONG Release() noexcept = 0;

protected:
    ~IUnknown() = default;
};

/// Owns one reference to an object, or none.
template <class T>
class CComPtr {
public:
    CComPtr() noexcept = default;
    CComPtr(std::nullptr_t) noexcept {}
    /// Takes a reference of its own.
    CComPtr(T* object) noexcept : m_object(object)
    {
        if (m_object)
            m_object->AddRef();
    }
    CComPtr(const CComPtr& other) noexcept : CComPtr(other.m_object) {}
    CComPtr(CComPtr&& other) noexcept : m_object(other.Detach()) {}
    template <std::derived_from<T> U>
    CComPtr(CComPtr<U> other) noexcept : m_object(other.Detach())
    {
    }
    ~CComPtr() { Reset(); }

    CComPtr& operator=(CComPtr other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }

    T* Get() const noexcept { return m_object; }
    operator T*() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }

    void Reset() noexcept
    {
        if (T* object = Detach())
            object->Release();
    }

    /// Hands the reference to the caller.
    [[nodiscard]] T* Detach() noexcept { return std::exchange(m_object, nullptr); }

    /// Lets go of the object and offers the empty slot as an out-argument.
    T** Out() noexcept
    {
        Reset();
        return &m_object;
    }

    /// Stores the pointer, with a new reference, in a caller's out-argument.
    template <class U>
    HRESULT CopyTo(U** out) const noexcept
    {
        if (!out)
            return E_POINTER;
        *out = CComPtr(*this).Detach();
        return S_OK;
    }

private:
    T* m_object = nullptr;
};

/// QueryInterface with the identifier taken from the out-argument's type. E_POINTER for a null object.
template <class Interface, class Object>
HRESULT QueryInterface(const Object& object, Interface** out) noexcept
{
    if (!object)
        return E_POINTER;
    return object->QueryInterface(Interface::iid, reinterpret_cast<void**>(out));
}

/// Another interface of the object; null when the object is null or does not answer it.
template <class Interface, class Object>
CComPtr<Interface> InterfaceOf(const Object& object) noexcept
{
    CComPtr<Interface> found;
    ::QueryInterface(object, found.Out());
    return found;
}
