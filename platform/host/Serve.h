// The command that runs the console.
#pragma once

#include "repository/Repository.h"

#include <filesystem>

namespace host {

/// The folder's store; a folder without one gets a store with the sample objects. Refuses a folder that others may
/// write to.
repository::Repository OpenServedStore(const std::filesystem::path& dataFolder);

/// Serves the folder's store, or without one the sample, until SIGINT or SIGTERM. It prints the address and how to
/// log on. Call it before the process has a second thread. Failures are ComError.
void Serve(const std::filesystem::path& dataFolder, int port);

} // namespace host
