// File paths and file-repository addresses as texts. Nothing here touches a file, and either slash separates.
#pragma once

#include "com/Boundary.h"
#include "vklib/Strings.h"

inline namespace VKLib301 {

/// The pieces of a path, which make up the whole of it. They refer to the path's text.
struct PathParts {
    /// Up to and including the last separator.
    std::wstring_view directory;
    std::wstring_view name;
    /// From the last dot after the directory.
    std::wstring_view extension;
};

PathParts SplitPath(std::wstring_view path) noexcept;

/// Makes every slash and backslash the `separator`.
SWCharString UnifyAllSlashes(std::wstring_view path, wchar_t separator);
/// Appends the `separator`, unless the directory is empty or ends with it.
SWCharString AppendSlashToDir(std::wstring_view directory, wchar_t separator);

/// Its Description says which text is no address.
class LVQUrlException : public ComError {
public:
    explicit LVQUrlException(std::wstring_view text);
};

/// The address of a file in a file repository: lvq://store/folders/name, with any number of folders.
class LVQUrl {
public:
    /// Throws LVQUrlException for a text of another form.
    explicit LVQUrl(std::wstring_view text);

    /// The name with its extension.
    const SWCharString& GetFileName() const noexcept { return m_fileName; }

private:
    SWCharString m_fileName;
};

} // namespace VKLib301
