// Writes changes into the store, without asking who may. Whatever is refused throws ComError with a description.
#pragma once

#include "repository/store/Change.h"
#include "repository/store/Page.h"

namespace repository {

/// Makes the changes, which may refer to each other in any order, then deletes the objects with their descendants.
/// A new object that names no owner belongs to `user`.
void Write(Transaction& transaction, LONG user, const Ids& deletions, std::span<const Change* const> changes);

/// The stored property of an object, unless that is a link or a part of its identity.
std::optional<Property> ReadStoredProperty(Transaction& transaction, LONG id, std::wstring_view name);

/// What a change does to the links of its object.
struct LinkEdit {
    /// The list properties that may be meant; the kind of the other end decides.
    std::vector<const LinkProperty*> properties;
    std::vector<Link> added;
    Ids removed;
};

std::vector<LinkEdit> LinkEditsOf(const Change& change);

} // namespace repository
