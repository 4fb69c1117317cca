#include "vklib/RefCount.h"

inline namespace VKLib301 {

void CRefCount::addRef() const noexcept
{
    m_references.Increment();
}

void CRefCount::release() const noexcept
{
    if (m_references.Decrement() == 0)
        delete this;
}

} // namespace VKLib301
