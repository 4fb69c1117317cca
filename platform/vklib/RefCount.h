// Intrusive reference counting for objects that are not components. The count is thread-safe.
#pragma once

#include "com/ReferenceCount.h"

#include <utility>

inline namespace VKLib301 {

/// A new object holds one reference, its creator's. The last release deletes it.
class CRefCount {
public:
    CRefCount(const CRefCount&) = delete;
    CRefCount& operator=(const CRefCount&) = delete;

    virtual void addRef() const noexcept;
    virtual void release() const noexcept;

protected:
    CRefCount() = default;
    virtual ~CRefCount() = default;

private:
    mutable ReferenceCount m_references{1};
};

/// Owns one reference to a CRefCount object, or none.
template <class T>
class CSmartRefCountPtr {
public:
    CSmartRefCountPtr() noexcept = default;
    CSmartRefCountPtr(const CSmartRefCountPtr& other) noexcept : m_object(other.m_object)
    {
        if (m_object)
            m_object->addRef();
    }
    CSmartRefCountPtr(CSmartRefCountPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~CSmartRefCountPtr() { Attach(nullptr); }

    CSmartRefCountPtr& operator=(CSmartRefCountPtr other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }

    /// Takes over the caller's reference to `object` and releases the object held so far.
    void Attach(T* object) noexcept
    {
        if (T* old = std::exchange(m_object, object))
            old->release();
    }

    T* Get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

/// Creates a `T` and holds its first reference.
template <class T, class... Args>
CSmartRefCountPtr<T> MakeRefCounted(Args&&... args)
{
    CSmartRefCountPtr<T> object;
    object.Attach(new T(std::forward<Args>(args)...));
    return object;
}

} // namespace VKLib301
