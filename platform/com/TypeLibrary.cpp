/*
 * Keeps a process-wide list of pointers to type libraries, one for each ID, behind a reader-writer
 * lock. Registering and unregistering hold the lock exclusively, and lookups share it.
 * LoadRegTypeInfo finds the library through LoadRegTypeLib and then searches its interfaces.
 */
#include "com/TypeLibrary.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>

namespace {

std::shared_mutex librariesMutex;
std::vector<const TypeLibrary*> libraries;

} // namespace

HRESULT RegisterTypeLib(const TypeLibrary& library) noexcept
{
    return PlatformCall([&] {
        const std::scoped_lock lock(librariesMutex);
        if (const auto found = std::ranges::find(libraries, library.id, &TypeLibrary::id); found != libraries.end())
            *found = &library;
        else
            libraries.push_back(&library);
    });
}

HRESULT UnRegisterTypeLib(const GUID& id) noexcept
{
    return PlatformCall([&] {
        const std::scoped_lock lock(librariesMutex);
        // The number of erased entries serves as the condition; S_FALSE is still a success code.
        return std::erase_if(libraries, [&](const TypeLibrary* library) { return library->id == id; }) ? S_OK : S_FALSE;
    });
}

HRESULT LoadRegTypeLib(const GUID& id, const TypeLibrary** library) noexcept
{
    if (!library)
        return E_POINTER;
    const std::shared_lock lock(librariesMutex);
    const auto found = std::ranges::find(libraries, id, &TypeLibrary::id);
    *library = found == libraries.end() ? nullptr : *found;
    return *library ? S_OK : TYPE_E_LIBNOTREGISTERED;
}

HRESULT LoadRegTypeInfo(const GUID& library, REFIID riid, const TypeInfo** info) noexcept
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    const TypeLibrary* registered = nullptr;
    // The lock is already released when this returns. The search below can do without it because a
    // registered table is constant and static.
    RETURN_IF_FAILED(LoadRegTypeLib(library, &registered));
    const auto found = std::ranges::find(registered->interfaces, riid, &TypeInfo::iid);
    // An interface that the library lacks gets the same code as a missing library, and `*info`
    // stays null.
    if (found == registered->interfaces.end())
        return TYPE_E_LIBNOTREGISTERED;
    *info = &*found;
    return S_OK;
}
