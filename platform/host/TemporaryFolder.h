// A new, empty folder that is removed with its content.
#pragma once

#include <filesystem>

namespace host {

class TemporaryFolder {
public:
    /// Throws std::system_error when the folder cannot be made.
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const std::filesystem::path& Path() const noexcept { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace host
