// What a store consists of: its tables, and the platform's own objects.
#pragma once

#include "repository/store/Database.h"

namespace repository {

/// Makes a new store in one step, so that no half-made one is ever seen. A file that appears meanwhile stays.
void CreateStore(const std::filesystem::path& file);

/// Throws ComError unless the database is a store of this version. It writes nothing. A small store is checked
/// throughout; damage in a large one is reported by the read that meets it.
void CheckStore(Database& database, std::uintmax_t fileSize);

} // namespace repository
