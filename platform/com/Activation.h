// Creates objects by class: the registry names a class's module, and the module hands out the class object. Any thread
// may use it. A module that has been loaded stays loaded.
#pragma once

#include "com/Object.h"

#include <filesystem>
#include <string_view>

struct IClassFactory : IUnknown {
    static constexpr IID iid = Guid(L"{00000001-0000-0000-C000-000000000046}");

    /// With an `outer` object, only IUnknown may be asked for.
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) noexcept = 0;
    virtual HRESULT LockServer(BOOL lock) noexcept = 0;
};

/// Finds a class by its ProgID key, or by the VersionIndependentProgID under its class key; else CO_E_CLASSSTRING.
/// While the registry stays as it is, this allocates nothing.
HRESULT CLSIDFromProgID(std::wstring_view progId, CLSID* classId) noexcept;

/// REGDB_E_CLASSNOTREG for an unknown class, CO_E_DLLNOTFOUND when its module cannot be loaded.
HRESULT CoGetClassObject(REFCLSID classId, IClassFactory** factory) noexcept;
HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, REFIID riid, void** ppv) noexcept;

template <class Interface>
HRESULT CoCreateInstance(REFCLSID classId, Interface** object) noexcept
{
    return CoCreateInstance(classId, nullptr, Interface::iid, reinterpret_cast<void**>(object));
}

template <class Interface>
HRESULT CoCreateInstance(std::wstring_view progId, Interface** object) noexcept
{
    CLSID classId;
    RETURN_IF_FAILED(CLSIDFromProgID(progId, &classId));
    return CoCreateInstance(classId, object);
}

/// Serves a class of the process itself, ahead of the registry and in place of an earlier class object.
HRESULT CoRegisterClassObject(REFCLSID classId, IClassFactory* factory) noexcept;
/// S_FALSE when the class had no such class object.
HRESULT CoRevokeClassObject(REFCLSID classId) noexcept;

/// Load a module and answer what its DllRegisterServer or DllUnregisterServer does. CO_E_DLLNOTFOUND, with the
/// loader's reason as error info, when the module or the function is missing.
HRESULT RegisterServer(const std::filesystem::path& module) noexcept;
HRESULT UnregisterServer(const std::filesystem::path& module) noexcept;

/// The class object of a `T` that is constructed from nothing and cannot be aggregated.
template <class T>
class SimpleClassFactory : public Implements<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) noexcept override
    {
        return PlatformCall([&] { return outer ? CLASS_E_NOAGGREGATION : MakeObject<T>()->QueryInterface(riid, ppv); });
    }

    HRESULT LockServer(BOOL /*lock*/) noexcept override { return S_OK; }
};
