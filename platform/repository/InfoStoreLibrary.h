// The platform's type library, through which scripts reach the members of repository objects and of their bags.
#pragma once

#include "com/TypeLibrary.h"

namespace repository {

/// Its dispatch IDs stay below 100; those from there on are the plug-ins'.
const TypeLibrary& InfoStoreLibrary();

} // namespace repository
