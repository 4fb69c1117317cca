#include "vklib/RefCount.h"

inline namespace VKLib301 {

void CRefCount::addRef() const noexcept
{
    m_references.fetch_add(1, std::memory_order_relaxed);
}

void CRefCount::release() const noexcept
{
    if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

} // namespace VKLib301
