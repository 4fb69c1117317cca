// Looks at a store's file through a connection of its own, and puts back what others changed. One thread uses it.
#pragma once

#include "repository/store/Store.h"

#include <set>
#include <string>

/// One line for each row or stored value that came ("+") or went ("-"). Runs of the same operation give the same
/// lines: a new object's ID reads "new", and a time that was taken from the clock "now".
using StoreChanges = std::multiset<std::wstring>;

class StoreWatch {
public:
    /// Remembers the store as it is now.
    explicit StoreWatch(const std::filesystem::path& dataFolder);

    /// Makes the store what it was at the start, and answers how it differed.
    StoreChanges Undo();

private:
    repository::Store m_store;
    LONG m_version = 0;
};
