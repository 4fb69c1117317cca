// What `vantor-host scopes` prints.
#pragma once

#include "repository/Repository.h"

#include <string>

namespace host {

/// A publication's Scopes and NoProfileUsers as one line of JSON, in the collections' order. Throws ComError, with a
/// description for an ID that is no publication's.
std::string ScopesReport(const repository::Repository& repository, LONG id);

} // namespace host
