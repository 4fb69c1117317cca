#include "vklib/Paths.h"

#include <algorithm>

inline namespace VKLib301 {

PathParts SplitPath(std::wstring_view path) noexcept
{
    const std::wstring_view directory = path.substr(0, path.find_last_of(L"/\\") + 1);
    const std::wstring_view file = path.substr(directory.size());
    const std::wstring_view name = file.substr(0, file.rfind(L'.'));
    return {directory, name, file.substr(name.size())};
}

SWCharString UnifyAllSlashes(std::wstring_view path, wchar_t separator)
{
    SWCharString unified(path);
    std::ranges::replace(unified, L'/', separator);
    std::ranges::replace(unified, L'\\', separator);
    return unified;
}

SWCharString AppendSlashToDir(std::wstring_view directory, wchar_t separator)
{
    SWCharString closed(directory);
    if (!closed.empty() && !closed.ends_with(separator))
        closed += separator;
    return closed;
}

LVQUrlException::LVQUrlException(std::wstring_view text)
    : ComError(E_INVALIDARG, Concat({L"\"", text, L"\" is not the address of a file in a file repository."}))
{
}

LVQUrl::LVQUrl(std::wstring_view text)
{
    constexpr std::wstring_view scheme = L"lvq://";
    if (!EqualsNoCase(text.substr(0, scheme.size()), scheme))
        throw LVQUrlException(text);

    const std::wstring_view path = text.substr(scheme.size());
    const std::wstring_view directory = SplitPath(path).directory;
    if (directory.empty() || directory.starts_with(L'/') || directory.size() == path.size())
        throw LVQUrlException(text);
    m_fileName = path.substr(directory.size());
}

} // namespace VKLib301
