// What turns a C++ class into an object of the component model: its interface map, its reference count, and
// aggregation. Reference counting and interface lookup are thread-safe.
//
// A class derives from CComObjectRoot and from its interfaces, lists them in a member alias `Interfaces`, and is
// created as a CComObject or a CComAggObject, which supply IUnknown.
#pragma once

#include "com/Boundary.h"
#include "com/ReferenceCount.h"
#include "com/Unknown.h"

#include <atomic>
#include <utility>

/// An interface-map entry that answers `Interface` with the base class `Face`, for an interface that the class
/// inherits more than once or only through another interface.
template <class Interface, class Face>
struct Through {
    static constexpr IID iid = Interface::iid;
};

/// The interfaces that a class answers. The first one is the object's identity, which answers IUnknown.
template <class First, class... Rest>
class InterfaceMap {
public:
    template <class T>
    static IUnknown* Identity(T* object) noexcept
    {
        return Cast(object, static_cast<First*>(nullptr));
    }

    /// The face that answers `riid`, without a new reference; null when the map has none.
    template <class T>
    static IUnknown* Find(T* object, REFIID riid) noexcept
    {
        if (riid == IUnknown::iid || riid == First::iid)
            return Identity(object);
        IUnknown* face = nullptr;
        ((face = !face && riid == Rest::iid ? Cast(object, static_cast<Rest*>(nullptr)) : face), ...);
        return face;
    }

private:
    template <class T, class Interface>
    static IUnknown* Cast(T* object, Interface* /*entry*/) noexcept
    {
        return static_cast<Interface*>(object);
    }

    template <class T, class Interface, class Face>
    static IUnknown* Cast(T* object, Through<Interface, Face>* /*entry*/) noexcept
    {
        return static_cast<Interface*>(static_cast<Face*>(object));
    }
};

class CComObjectRoot {
public:
    CComObjectRoot() = default;
    CComObjectRoot(const CComObjectRoot&) = delete;
    CComObjectRoot& operator=(const CComObjectRoot&) = delete;
    virtual ~CComObjectRoot() = default;

    /// The object's identity, or the outer object's when it is aggregated. No reference is added.
    virtual IUnknown* GetControllingUnknown() noexcept = 0;

protected:
    /// The last step of the creation. A failure destroys the object.
    virtual HRESULT FinalConstruct() noexcept { return S_OK; }

    /// Asked for every interface that the map does not hold; `*ppv` is null on entry.
    virtual HRESULT QueryOtherInterface(REFIID /*riid*/, void** /*ppv*/) noexcept { return E_NOINTERFACE; }

    /// QueryInterface of the object itself, never of an outer object.
    template <class T>
    static HRESULT QueryOwnInterface(T* object, REFIID riid, void** ppv) noexcept
    {
        if (!ppv)
            return E_POINTER;
        IUnknown* face = T::Interfaces::Find(object, riid);
        *ppv = face;
        if (!face)
            return static_cast<CComObjectRoot*>(object)->QueryOtherInterface(riid, ppv);
        face->AddRef();
        return S_OK;
    }
};

/// The base of a class whose interface map is just the interfaces it derives from.
template <class... Faces>
class Implements : public CComObjectRoot, public Faces... {
public:
    using Interfaces = InterfaceMap<Faces...>;

    // Declared again so that they are unambiguous, and a CComPtr can hold the class itself.
    HRESULT QueryInterface(REFIID riid, void** ppv) noexcept override = 0;
    ULONG AddRef() noexcept override = 0;
    ULONG Release() noexcept override = 0;
};

/// A `T` that stands by itself.
template <class T>
class CComObject final : public T {
public:
    /// Creates the object: E_OUTOFMEMORY, or the failure of its constructor or FinalConstruct, leaves `created` alone.
    template <class... Args>
    static HRESULT CreateInstance(CComPtr<CComObject>& created, Args&&... args) noexcept
    {
        return CatchAll([&] {
            CComPtr<CComObject> object(new CComObject(std::forward<Args>(args)...));
            RETURN_IF_FAILED(object->FinalConstruct());
            created = std::move(object);
            return S_OK;
        });
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) noexcept override
    {
        return CComObjectRoot::QueryOwnInterface<T>(this, riid, ppv);
    }

    ULONG AddRef() noexcept override { return m_references.Increment(); }

    ULONG Release() noexcept override
    {
        const ULONG left = m_references.Decrement();
        if (left == 0)
            delete this;
        return left;
    }

    IUnknown* GetControllingUnknown() noexcept override { return T::Interfaces::Identity(static_cast<T*>(this)); }

private:
    template <class... Args>
    explicit CComObject(Args&&... args) : T(std::forward<Args>(args)...)
    {
    }
    ~CComObject() override = default;

    ReferenceCount m_references;
};

template <class T>
using ObjectPtr = CComPtr<CComObject<T>>;

/// Creates a `T` from its constructor's arguments. Throws ComError on failure.
template <class T, class... Args>
ObjectPtr<T> MakeObject(Args&&... args)
{
    ObjectPtr<T> object;
    ThrowIfFailed(CComObject<T>::CreateInstance(object, std::forward<Args>(args)...));
    return object;
}

/// A `T` inside an outer object. This is the non-delegating IUnknown that the outer object holds; every other
/// interface of the `T` leads to the outer object.
template <class T>
class CComAggObject final : public IUnknown {
public:
    /// `outer` is not referenced and must outlive the object.
    static HRESULT CreateInstance(IUnknown* outer, IUnknown** inner) noexcept
    {
        return CatchAll([&] {
            CComPtr<CComAggObject> object(new CComAggObject(outer));
            RETURN_IF_FAILED(object->m_contained.Construct());
            *inner = object.Detach();
            return S_OK;
        });
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) noexcept override
    {
        if (riid != IUnknown::iid)
            return m_contained.QueryContained(riid, ppv);
        return CComPtr<IUnknown>(this).CopyTo(reinterpret_cast<IUnknown**>(ppv));
    }

    ULONG AddRef() noexcept override { return m_references.Increment(); }

    ULONG Release() noexcept override
    {
        const ULONG left = m_references.Decrement();
        if (left == 0)
            delete this;
        return left;
    }

private:
    class Contained final : public T {
    public:
        explicit Contained(IUnknown* outer) : m_outer(outer) {}

        HRESULT QueryInterface(REFIID riid, void** ppv) noexcept override { return m_outer->QueryInterface(riid, ppv); }
        ULONG AddRef() noexcept override { return m_outer->AddRef(); }
        ULONG Release() noexcept override { return m_outer->Release(); }
        IUnknown* GetControllingUnknown() noexcept override { return m_outer; }

        HRESULT Construct() noexcept { return this->FinalConstruct(); }
        HRESULT QueryContained(REFIID riid, void** ppv) noexcept
        {
            return CComObjectRoot::QueryOwnInterface<T>(this, riid, ppv);
        }

    private:
        IUnknown* m_outer;
    };

    explicit CComAggObject(IUnknown* outer) : m_contained(outer) {}
    ~CComAggObject() = default;

    ReferenceCount m_references;
    Contained m_contained;
};

/// Answered by an object whose interface pointers may be used from any thread as they are.
struct IMarshal : IUnknown {
    static constexpr IID iid = Guid(L"{00000003-0000-0000-C000-000000000046}");
};

/// Creates the marshaler aggregated in `outer` and gives its non-delegating IUnknown.
HRESULT CoCreateFreeThreadedMarshaler(IUnknown* outer, IUnknown** marshaler) noexcept;
