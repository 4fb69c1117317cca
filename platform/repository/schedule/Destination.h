// Destinations, as views of bags that hold a PX_PROGID, two flags and a PX_DEST_SCHEDULEOPTIONS.
//
// What is empty or false is left out of the bag, so that the same settings always give the same bag: the commit
// compares bags to tell whether a destination was changed.
#pragma once

#include "api/Delivery.h"
#include "repository/bag/Bag.h"

namespace repository {

CComPtr<ISDestination> MakeDestination(BagPath destination);
CComPtr<ISDestinationCollection> MakeDestinations(BagPath list);
/// The list's first destination, which its first change adds to an empty list.
CComPtr<ISDestination> MakeFirstDestination(const BagPath& list);

} // namespace repository
