// The enumerator that scripting clients iterate a collection with.
#pragma once

#include "com/Variant.h"

#include <vector>

struct IEnumVARIANT : IUnknown {
    static constexpr IID iid = Guid(L"{00020404-0000-0000-C000-000000000046}");

    /// S_FALSE when fewer than `count` values were left. `fetched` may be null only for a count of 1.
    virtual HRESULT Next(ULONG count, VARIANT* values, ULONG* fetched) noexcept = 0;
    virtual HRESULT Skip(ULONG count) noexcept = 0;
    virtual HRESULT Reset() noexcept = 0;
    virtual HRESULT Clone(IEnumVARIANT** copy) noexcept = 0;
};

/// Creates a thread-safe IEnumVARIANT that owns `values`. E_OUTOFMEMORY on failure.
HRESULT CreateEnumVariant(std::vector<CComVariant> values, IUnknown** enumerator) noexcept;
