// Committing and scheduling: the plug-ins' hooks, the user's rights, and one transaction. Any thread may commit.
// A commit that throws has stored nothing, and leaves the objects with their changes.
#pragma once

#include "repository/objects/InfoObject.h"

namespace repository {

using Objects = std::vector<CComPtr<InfoObject>>;

enum class CommitMode { Plain, Scheduling };

/// Stores the changes of `objects` and deletes `deleted`, with the rights of the session's user.
void Commit(Session& session, CommitMode mode, const Objects& objects, const Objects& deleted);

} // namespace repository
