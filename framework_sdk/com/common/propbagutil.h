// Opens, empties and copies property bags. The functions keep no state and take no lock.
#pragma once

#include "api/PropertyBag.h"
#include "com/Result.h"

using BagResult = Result<CComPtr<ISPropertyCollection>>;

constexpr bool IsPropBitSet(QvPropFlags flags, QvPropFlags mask) noexcept
{
    return (flags & mask) != 0;
}

/// S_OK in place of the answer for a missing property; any other answer as it is.
constexpr HRESULT UnlessMissing(HRESULT hr) noexcept
{
    return hr == E_ITEM_NOT_FOUND ? S_OK : hr;
}

/// A read that takes a missing property for an empty value; any other failure stays. Read the value from what this
/// answers, never from the read it was given.
template <class T>
Result<T> UnlessMissing(Result<T> read)
{
    return read.hr == E_ITEM_NOT_FOUND ? Result<T>(S_OK) : std::move(read);
}

/// As UnlessMissing, also for a property that holds no nested bag.
constexpr HRESULT UnlessNoBag(HRESULT hr) noexcept
{
    return hr == E_NOINTERFACE ? S_OK : UnlessMissing(hr);
}

/// The nested bag of a property, as it is: what it holds stays. A missing one is added empty with `flags` on request,
/// and E_ITEM_NOT_FOUND otherwise; a property that holds no bag is a failure either way.
BagResult OpenNestedBag(ISPropertyCollection* bag, std::wstring_view name, bool create,
                        QvPropFlags flags = qvPropFlagBag);

/// The flags for a copy of a credential: an encrypted one is hidden too.
constexpr QvPropFlags CredentialFlags(QvPropFlags flags) noexcept
{
    return IsPropBitSet(flags, qvPropFlagEncrypted) ? flags | CWireObject::ePropHidden : flags;
}

/// False for a null bag. A property that cannot be deleted stays.
bool DeleteAllProperties(ISPropertyCollection* bag) noexcept;

/// Copies those of PX_CRED_KEY and PX_CUSTOM_CRED_KEY that are encrypted, and hides the copies.
HRESULT CopyCredentialProperties(ISPropertyCollection* destination, ISPropertyCollection* source);

/// What a copy does with the properties that the destination holds already.
enum class CopyInto {
    /// Each copied property takes the place of its namesake, a nested bag included; the others stay.
    Keeping,
    /// None of them stays.
    Emptied,
};

/// Copies every property with its flags, nested bags and credentials included. A transient property that is not a bag
/// is copied only on request. The source is read whole before the destination changes, so the two may be views of
/// one bag. A null bag is nothing to do; a failure leaves what has been copied.
HRESULT CopyPropertyBag(ISPropertyCollection* destination, ISPropertyCollection* source, bool copyTransient,
                        CopyInto into = CopyInto::Keeping);
