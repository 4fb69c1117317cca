#include "com/Object.h"

namespace {

/// The process has one apartment, so there is nothing to marshal: answering IMarshal is all that the object does.
class FreeThreadedMarshaler : public Implements<IMarshal> {};

} // namespace

HRESULT CoCreateFreeThreadedMarshaler(IUnknown* outer, IUnknown** marshaler) noexcept
{
    if (!outer || !marshaler)
        return E_POINTER;
    *marshaler = nullptr;
    return PlatformCall([&] { return CComAggObject<FreeThreadedMarshaler>::CreateInstance(outer, marshaler); });
}
