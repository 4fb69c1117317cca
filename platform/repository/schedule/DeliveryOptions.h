// The options of the four kinds of destination, as views of a delivery plug-in's PX_DEST_SCHEDULEOPTIONS.
#pragma once

#include "api/Delivery.h"
#include "repository/bag/Bag.h"

namespace repository {

/// How a destination reaches the options of a delivery plug-in. Every view of options answers it.
struct IPluginOptions : IUnknown {
    static constexpr IID iid = Guid(L"{4B7D20C6-91E3-4F58-A6D4-0C85E37B19F2}");

    /// The ProgID of the kind of destination.
    virtual std::wstring_view Kind() const noexcept = 0;
    /// The plug-in object's own properties.
    virtual Bag& Plugin() const noexcept = 0;
};

/// A view that answers the options interface of the kind. Throws E_NOINTERFACE for a ProgID of no such kind.
CComPtr<IPluginOptions> MakeDeliveryOptions(std::wstring_view kind, const BagPtr& plugin);

} // namespace repository
