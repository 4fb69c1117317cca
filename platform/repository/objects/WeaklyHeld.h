// Reference counting for an object that std::weak_ptr can watch. This is how an object refers to its collection and
// to its plug-in, which both own it. Threads may share such an object.
#pragma once

#include "com/Unknown.h"

#include <memory>
#include <mutex>

namespace repository {

/// Create a `Self` with std::make_shared. It then lives while there is a reference of either sort, so
/// `CComPtr(weak.lock().get())` is safe at any time.
template <class Self, class Base>
class WeaklyHeld : public Base, public std::enable_shared_from_this<Self> {
public:
    ULONG AddRef() noexcept final
    {
        const std::lock_guard lock(m_countMutex);
        if (m_references == 0)
            m_self = this->weak_from_this().lock();
        return ++m_references;
    }

    ULONG Release() noexcept final
    {
        std::shared_ptr<Self> last;
        const std::lock_guard lock(m_countMutex);
        if (--m_references == 0)
            last = std::move(m_self);
        return m_references;
    }

private:
    std::mutex m_countMutex;
    ULONG m_references = 0;
    std::shared_ptr<Self> m_self;
};

} // namespace repository
