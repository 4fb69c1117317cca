// The files that the host reads: those beside the program, and the settings of a data folder. Failures are ComError.
#pragma once

#include <filesystem>
#include <string>

namespace host {

/// The folder of the running program.
std::filesystem::path ProgramFolder();

std::string ReadFile(const std::filesystem::path& file);

/// Loads and registers the publication module, unless that has been done.
void RegisterModule();

/// Copies the paging settings of the folder's registry.json, when it has one, into the registry.
void LoadRegistrySettings(const std::filesystem::path& dataFolder);

/// The text of the sample's import file.
std::string SampleObjects();

} // namespace host
