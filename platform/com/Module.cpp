/*
 * Finds the path of a loaded module and the resources it carries.
 */
#include "com/Module.h"

#include "com/Boundary.h"
#include "com/Unicode.h"

#include <dlfcn.h>

#include <filesystem>

std::wstring GetModuleFileName(HINSTANCE module)
{
    // The handle is an address inside the module, from which dladdr finds the file.
    Dl_info info{};
    if (dladdr(module, &info) == 0 || !info.dli_fname)
        throw ComError(CO_E_DLLNOTFOUND);
    // The loader may know the file by a relative path, which is resolved against the current
    // directory.
    return unicode::Decode(std::filesystem::absolute(info.dli_fname).lexically_normal().native());
}

std::optional<std::span<const BYTE>> FindResource(HINSTANCE module, WORD id, std::wstring_view type) noexcept
{
    if (!module)
        return std::nullopt;
    for (const ModuleResource& resource : module->resources) {
        if (resource.id == id && unicode::EqualFolded(resource.type, type))
            return resource.bytes;
    }
    return std::nullopt;
}
