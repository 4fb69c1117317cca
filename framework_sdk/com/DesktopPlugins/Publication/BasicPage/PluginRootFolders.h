// The names by which paths show the root folders of the plug-ins. Any thread may ask.
#pragma once

#include "api/Repository.h"
#include "vklib/Strings.h"

/// The localized name of the plug-in whose objects start in that folder; nothing for any other folder, or for a plug-in
/// that the repository's user may not see. The names are read once per process, user and locale.
std::optional<SWCharString> GetPluginRootFolderName(ISObjectRepository* repository, LONG folderId);
