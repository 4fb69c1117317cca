// A plug-in object as a component of the module: the first step of its initialization, the interface that each thread
// last asked it for by name, its error-info support and the default upgrade. Threads may share it once it is
// initialized.
#pragma once

#include "common/BaseInfoObject.h"
#include "common/scomobjectbase.h"
#include "vklib/Containers.h"

/// One interface name for each thread. Thread-safe.
class InterfaceNames {
public:
    HRESULT Set(std::wstring_view name) noexcept;
    /// E_NOINTERFACE, and `name` unchanged, when the calling thread has set none.
    HRESULT Get(SWCharString& name) const noexcept;

private:
    mutable CS_Wrapper m_LastInterfaceLock;
    PXMap<ULONG, SWCharString> m_LastInterfaceMap;
};

/// Keeps `object` and its locale, and marks it as new when `isNew` is exactly VARIANT_TRUE.
HRESULT WrapInfoObject(ISInfoObject* object, VARIANT_BOOL isNew, CComPtr<ISInfoObject>& wrapped, LCID& locale) noexcept;

/// S_OK for the interfaces of every plug-in; for any other, what the wrapped object says.
HRESULT PluginSupportsErrorInfo(ISInfoObject* wrapped, REFIID riid) noexcept;

/// Visits each file of an object that was stored before version 1100, and answers how the last one was fetched.
HRESULT UpgradeFiles(ISInfoObject* object, LONG version) noexcept;

template <class Kind>
class ISExtendedDesktopPluginImpl2 : public SComObjectBase, public ISDesktopPluginImpl2<Kind> {
public:
    HRESULT Initialize(ISInfoObject* object, VARIANT_BOOL isNew) noexcept override
    {
        return WrapInfoObject(object, isNew, this->m_pInfoObject, m_ObjectLocale);
    }

    HRESULT InterfaceSupportsErrorInfo(REFIID riid) noexcept override
    {
        return PluginSupportsErrorInfo(this->m_pInfoObject, riid);
    }

    HRESULT UpdateInfoObject(LONG version) noexcept override { return UpgradeFiles(this->InfoObjectFace(), version); }

    /// Records, for the calling thread, the name of the interface that it asked for.
    virtual HRESULT SetLastInterface(std::wstring_view name) noexcept { return m_lastInterfaces.Set(name); }
    /// E_NOINTERFACE for a thread without a record.
    virtual HRESULT GetLastInterface(SWCharString& name) const noexcept { return m_lastInterfaces.Get(name); }

private:
    InterfaceNames m_lastInterfaces;
};
