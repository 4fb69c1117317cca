// A property as the bytes that the store keeps. Any thread may call these.
#pragma once

#include "repository/Secrets.h"
#include "repository/bag/Bag.h"
#include "repository/store/Database.h"

namespace repository {

/// What the store files a property under. Two names have one key exactly when a bag takes them for the same name.
std::string PropertyKey(std::wstring_view name);

/// Leaves transient properties out, and encrypts those that are flagged so, at any depth.
Blob Encode(const Property& property, const Secrets& secrets);
/// Throws ComError for bytes that Encode did not make with that key.
Property Decode(std::string_view bytes, const Secrets& secrets);

/// What a query compares the property by: a number, a text's sort key, or nothing, as for anything encrypted.
SqlValue ComparableValue(const Property& property);

} // namespace repository
