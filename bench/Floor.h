// What no resolution can avoid: reading the memberships. This is the one place outside the repository that knows
// tables of the store.
#pragma once

#include "com/Types.h"

#include <filesystem>

/// Reads the groups of every user below a group with one recursive SQL statement, on a new connection to the
/// folder's store, and answers the processor seconds that it took. Throws unless it finds `expected` of them.
double ReadMemberships(const std::filesystem::path& dataFolder, LONG topGroup, LONG expected);
