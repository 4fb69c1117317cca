#include "com/Activation.h"

#include "com/Registry.h"
#include "com/Unicode.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace {

using GetClassObjectFunction = HRESULT(REFCLSID, REFIID, void**);
using RegistrationFunction = HRESULT();

struct GuidOrder {
    bool operator()(const GUID& left, const GUID& right) const noexcept { return left.bytes < right.bytes; }
};

template <class Function>
Function* LoadExport(const char* module, const char* name)
{
    void* handle = dlopen(module, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    void* address = handle ? dlsym(handle, name) : nullptr;
    if (!address)
        throw ComError(CO_E_DLLNOTFOUND, unicode::Decode(dlerror()));
    return reinterpret_cast<Function*>(address);
}

/// What the registry says about classes, in a form that is quick to ask.
struct ClassTable {
    struct Server {
        std::string module;
        /// Null until the module has been loaded.
        GetClassObjectFunction* getClassObject = nullptr;
    };

    std::uint64_t revision = 0;
    std::map<std::wstring, CLSID, unicode::FoldedOrder> progIds;
    std::map<CLSID, Server, GuidOrder> servers;
};

ClassTable ReadClassTable()
{
    ClassTable table{RegRevision()};
    for (const std::wstring& progId : RegSubKeys(HKEY_CLASSES_ROOT)) {
        if (const auto classId = ParseGuid(RegQueryValue(RegPath({HKEY_CLASSES_ROOT, progId, L"CLSID"})).value_or(L"")))
            table.progIds.emplace(progId, *classId);
    }

    const std::wstring classes = RegPath({HKEY_CLASSES_ROOT, L"CLSID"});
    for (const std::wstring& name : RegSubKeys(classes)) {
        const std::optional<CLSID> classId = ParseGuid(name);
        if (!classId)
            continue;
        if (const auto progId = RegQueryValue(RegPath({classes, name, L"VersionIndependentProgID"})))
            table.progIds.emplace(*progId, *classId);
        if (const auto module = RegQueryValue(RegPath({classes, name, L"InprocServer32"})))
            table.servers[*classId].module = unicode::Encode(*module);
    }
    return table;
}

/// Recursive, because a module may create objects while it is being loaded.
std::recursive_mutex classesMutex;
ClassTable classTable;
std::map<CLSID, CComPtr<IClassFactory>, GuidOrder> ownClasses;

/// The caller holds classesMutex.
ClassTable& CurrentClassTable()
{
    if (classTable.revision != RegRevision())
        classTable = ReadClassTable();
    return classTable;
}

/// The caller holds classesMutex. Null for a class that has no module.
GetClassObjectFunction* ModuleEntryPoint(REFCLSID classId)
{
    const auto found = CurrentClassTable().servers.find(classId);
    if (found == classTable.servers.end())
        return nullptr;
    if (found->second.getClassObject)
        return found->second.getClassObject;

    // Loading runs the module's code, which may have the table read anew.
    const std::string module = found->second.module;
    auto* entryPoint = LoadExport<GetClassObjectFunction>(module.c_str(), "DllGetClassObject");
    if (const auto server = classTable.servers.find(classId); server != classTable.servers.end())
        server->second.getClassObject = entryPoint;
    return entryPoint;
}

} // namespace

HRESULT CLSIDFromProgID(std::wstring_view progId, CLSID* classId) noexcept
{
    if (!classId)
        return E_POINTER;
    return CatchAll([&] {
        const std::scoped_lock lock(classesMutex);
        const auto found = CurrentClassTable().progIds.find(progId);
        if (found == classTable.progIds.end())
            return CO_E_CLASSSTRING;
        *classId = found->second;
        return S_OK;
    });
}

HRESULT CoGetClassObject(REFCLSID classId, IClassFactory** factory) noexcept
{
    if (!factory)
        return E_POINTER;
    *factory = nullptr;
    return CatchAll([&] {
        std::unique_lock lock(classesMutex);
        if (const auto own = ownClasses.find(classId); own != ownClasses.end())
            return own->second.CopyTo(factory);
        GetClassObjectFunction* getClassObject = ModuleEntryPoint(classId);
        lock.unlock();
        if (!getClassObject)
            return REGDB_E_CLASSNOTREG;
        return getClassObject(classId, IClassFactory::iid, reinterpret_cast<void**>(factory));
    });
}

HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, REFIID riid, void** ppv) noexcept
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    return PlatformCall([&] {
        CComPtr<IClassFactory> factory;
        RETURN_IF_FAILED(CoGetClassObject(classId, factory.Out()));
        return factory->CreateInstance(outer, riid, ppv);
    });
}

HRESULT CoRegisterClassObject(REFCLSID classId, IClassFactory* factory) noexcept
{
    if (!factory)
        return E_POINTER;
    return CatchAll([&] {
        const std::scoped_lock lock(classesMutex);
        ownClasses.insert_or_assign(classId, factory);
    });
}

HRESULT CoRevokeClassObject(REFCLSID classId) noexcept
{
    const std::scoped_lock lock(classesMutex);
    return ownClasses.erase(classId) != 0 ? S_OK : S_FALSE;
}

HRESULT RegisterServer(const std::filesystem::path& module) noexcept
{
    return CatchAll([&] { return LoadExport<RegistrationFunction>(module.c_str(), "DllRegisterServer")(); });
}

HRESULT UnregisterServer(const std::filesystem::path& module) noexcept
{
    return CatchAll([&] { return LoadExport<RegistrationFunction>(module.c_str(), "DllUnregisterServer")(); });
}
