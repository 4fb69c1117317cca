// Adds the objects of an import file, as docs/import-format.md describes it, to a repository.
#pragma once

#include "repository/Repository.h"

#include <string_view>

namespace host {

/// Stores all of the file's objects, or none and throws ComError with one line that names the entry at fault.
/// Publications are written through the module, which must be registered.
void ImportObjects(const repository::Repository& repository, std::string_view json);

} // namespace host
