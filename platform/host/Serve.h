// The command that runs the console.
#pragma once

#include <filesystem>

namespace host {

/// Serves the folder's store, or without one the sample, until SIGINT or SIGTERM. It prints the address and how to
/// log on. Call it before the process has a second thread. Failures are ComError.
void Serve(const std::filesystem::path& dataFolder, int port);

} // namespace host
