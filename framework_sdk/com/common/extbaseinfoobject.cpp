#include "common/extbaseinfoobject.h"

#include "api/Access.h"
#include "api/Messages.h"
#include "vklib/ErrorReporter.h"

namespace {

constexpr LONG FIRST_VERSION_WITH_CURRENT_FILES = 1100;

HRESULT MarkAsNew(ISInfoObject* object)
{
    const auto bag = Get(object, &ISInfoObject::get_Properties);
    RETURN_IF_FAILED(bag.hr);
    if (!GetItem(bag.Value(), WP_PX_NEWOBJECT_W))
        RETURN_IF_FAILED(
            bag.Value()->Add(CComBSTR(WP_PX_NEWOBJECT_W), CComVariant(true), qvPropFlagTransient, nullptr));
    return S_OK;
}

} // namespace

HRESULT InterfaceNames::Set(std::wstring_view name) noexcept
{
    return CatchAll([&] {
        const std::scoped_lock lock(m_LastInterfaceLock);
        m_LastInterfaceMap.SetAt(CPXProcess::GetCurrentThreadID(), SWCharString(name));
    });
}

HRESULT InterfaceNames::Get(SWCharString& name) const noexcept
{
    const HRESULT hr = CatchAll([&] {
        const std::scoped_lock lock(m_LastInterfaceLock);
        return m_LastInterfaceMap.Lookup(CPXProcess::GetCurrentThreadID(), name) ? S_OK : E_NOINTERFACE;
    });
    if (hr == E_NOINTERFACE)
        SAssertFailed("false", L"::GetLastInterface: Should always find the interface name");
    return hr;
}

HRESULT WrapInfoObject(ISInfoObject* object, VARIANT_BOOL isNew, CComPtr<ISInfoObject>& wrapped, LCID& locale) noexcept
{
    if (wrapped) {
        STrace(L"this->m_pInfoObject.p should equal to NULL, check if you called Initialize twice or called base "
               L"object Initialize() as well");
    }
    if (!object)
        return ReportBrenlowError(GUID_NULL, ISDesktopPlugin::iid, MSG_NULL_POINTER, {}, E_POINTER);

    return CatchAll([&] {
        wrapped = object;
        locale = Get(object, &ISInfoObject::get_Locale).Or(LOCALE_USER_DEFAULT);
        return isNew == VARIANT_TRUE ? MarkAsNew(object) : S_OK;
    });
}

HRESULT PluginSupportsErrorInfo(ISInfoObject* wrapped, REFIID riid) noexcept
{
    for (const IID& own : {ISInfoObject::iid, ISDesktopPlugin::iid, ISDesktopPluginEx::iid, ISSecuritySettings::iid}) {
        if (riid == own)
            return S_OK;
    }
    const auto support = InterfaceOf<ISupportErrorInfo>(wrapped);
    return support ? support->InterfaceSupportsErrorInfo(riid) : S_FALSE;
}

HRESULT UpgradeFiles(ISInfoObject* object, LONG version) noexcept
{
    if (version >= FIRST_VERSION_WITH_CURRENT_FILES)
        return S_OK;

    CComPtr<ISFiles> files;
    RETURN_IF_FAILED(object->get_Files(files.Out()));
    if (!files)
        return S_OK;
    const Result<LONG> count = GetCount(files);
    HRESULT hr = count.hr;
    for (LONG position = 1; position <= count.Or({}); ++position) {
        CComPtr<ISFile> file;
        hr = files->get_Item(CComVariant(position), file.Out());
        if (FAILED(hr))
            continue;
        if (!file)
            return E_POINTER;
        if (!Get(file, &ISFile::get_Size))
            break;
    }
    return hr;
}
