/*
 * Makes a uniquely named folder on construction and removes it on destruction, where a failed
 * removal is ignored.
 */
#include "host/TemporaryFolder.h"

#include <cerrno>
#include <cstdlib>

namespace host {

TemporaryFolder::TemporaryFolder()
{
    // mkdtemp overwrites the six X's in place, so it needs a writable string.
    std::string path = std::filesystem::temp_directory_path() / "vantor-XXXXXX";
    if (!mkdtemp(path.data()))
        throw std::system_error(errno, std::generic_category(), "No temporary folder can be made");
    m_path = path;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace host
