// The module's entry points, and the class object of its one creatable class. Any thread may call them.
#include "PublicationPlg/PublicationPlg.h"
#include "QuarlinPublicationLib.h"
#include "RegistryScript.h"
#include "com/Activation.h"
#include "common/ModuleInstance.h"

namespace {

/// Lives as long as the module, and locks it while any client holds a reference.
class PublicationFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) noexcept override
    {
        if (!ppv)
            return E_POINTER;
        const bool answered = riid == IUnknown::iid || riid == IClassFactory::iid;
        *ppv = answered ? CComPtr<IClassFactory>(this).Detach() : nullptr;
        return answered ? S_OK : E_NOINTERFACE;
    }

    ULONG AddRef() noexcept override
    {
        const ULONG clients = ++m_clients;
        if (clients == 1)
            ModuleLock::Lock();
        return clients + 1;
    }

    ULONG Release() noexcept override
    {
        const ULONG clients = --m_clients;
        if (clients == 0)
            ModuleLock::Unlock();
        return clients + 1;
    }

    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) noexcept override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer && riid != IUnknown::iid)
            return CLASS_E_NOAGGREGATION;
        if (outer)
            return CComAggObject<CPublicationPlg>::CreateInstance(outer, reinterpret_cast<IUnknown**>(ppv));

        ObjectPtr<CPublicationPlg> publication;
        RETURN_IF_FAILED(CComObject<CPublicationPlg>::CreateInstance(publication));
        return publication->QueryInterface(riid, ppv);
    }

    HRESULT LockServer(BOOL lock) noexcept override
    {
        if (lock)
            ModuleLock::Lock();
        else
            ModuleLock::Unlock();
        return S_OK;
    }

private:
    std::atomic<ULONG> m_clients = 0;
};

PublicationFactory classObject;

BOOL DllMain(ULONG reason) noexcept
{
    if (reason == DLL_PROCESS_ATTACH) {
        SLogger::Initialize();
        SResManager::Initialize();
    } else if (reason == DLL_PROCESS_DETACH) {
        SLogger::Terminate();
    }
    return TRUE;
}

/// The loader constructs this when it loads the module, and destroys it before the module goes.
const struct Attachment {
    Attachment() noexcept { DllMain(DLL_PROCESS_ATTACH); }
    ~Attachment() { DllMain(DLL_PROCESS_DETACH); }
} attachment;

} // namespace

extern "C" {

[[gnu::visibility("default")]] HRESULT DllCanUnloadNow() noexcept
{
    return ModuleLock::Count() == 0 ? S_OK : S_FALSE;
}

[[gnu::visibility("default")]] HRESULT DllGetClassObject(REFCLSID classId, REFIID riid, void** ppv) noexcept
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    return classId == CLSID_Publication ? classObject.QueryInterface(riid, ppv) : CLASS_E_CLASSNOTAVAILABLE;
}

[[gnu::visibility("default")]] HRESULT DllRegisterServer() noexcept
{
    return CatchAll([] {
        RegisterPublicationClass(GetModuleFileName(GetModuleInstance()));
        return RegisterTypeLib(QuarlinPublicationLib());
    });
}

[[gnu::visibility("default")]] HRESULT DllUnregisterServer() noexcept
{
    return CatchAll([] {
        UnregisterPublicationClass();
        ThrowIfFailed(UnRegisterTypeLib(LIBID_QuarlinPublicationLib));
    });
}
}
