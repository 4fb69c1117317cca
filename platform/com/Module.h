// A loaded module as the platform sees it: its file, and the resources that are built into it. It never changes.
#pragma once

#include "com/Types.h"

#include <span>

inline constexpr ULONG DLL_PROCESS_DETACH = 0;
inline constexpr ULONG DLL_PROCESS_ATTACH = 1;

/// The type of a resource that holds an .ico file.
inline constexpr std::wstring_view RT_GROUP_ICON = L"ICON";

struct ModuleResource {
    WORD id;
    std::wstring_view type;
    std::span<const BYTE> bytes;
};

/// A module describes itself with one static ModuleInstance, whose address is also how its file is found.
struct ModuleInstance {
    std::span<const ModuleResource> resources;
};
using HINSTANCE = const ModuleInstance*;

/// The absolute path of the module's file. Throws ComError when it cannot be found.
std::wstring GetModuleFileName(HINSTANCE module);

/// The type matches without regard to case. The bytes are valid as long as the module is loaded.
std::optional<std::span<const BYTE>> FindResource(HINSTANCE module, WORD id, std::wstring_view type) noexcept;
