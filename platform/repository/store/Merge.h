// How a save's change to one property meets what other commits stored since the page that the save came from was
// shown. The functions keep no state, so threads may share them.
//
// A property is compared at the grain that a user edits: a bag by its units (an entry, or a group of entries that
// one page edits together, such as a schedule's recurrence), a list bag by its items, anything else whole. For each
// unit there are four versions: what the page showed, what the save read, what it would store, and what is stored
// now. A unit that the save left as it read it, or put back to what the page showed, keeps what is stored now; a unit
// that only the save changed takes the save's value; a unit that both the save and another commit changed, to
// different values, is a conflict.
#pragma once

#include "repository/bag/Bag.h"

namespace repository {

/// The versions of one property; null where it is missing.
struct PropertyVersions {
    /// As the page showed it; unknown when `shownKnown` is false, and the read stands for it.
    const Property* shown;
    bool shownKnown;
    /// As the save read it.
    const Property* read;
    /// As the save would store it.
    const Property* now;
    /// As it is stored now.
    const Property* stored;
};

/// The conflicts of a merge: the property's name, and for a bag the name of each unit in conflict after a slash.
using Conflicts = std::vector<std::wstring>;

/// What to store: nothing when the property is to be missing. Adds what is in conflict to `conflicts`, in which case
/// the result is not to be stored. `asOneValue` compares a bag whole, as a list that holds one item is compared.
std::optional<Property> MergeProperty(std::wstring_view name, const PropertyVersions& versions, Conflicts& conflicts,
                                      bool asOneValue = false);

/// Whether a property is a list bag, whose items merge as a set.
bool IsListBag(const Property& property);

} // namespace repository
