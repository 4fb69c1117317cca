/*
 * Joins a plug-in and an InfoObject into one COM object by aggregation. Wrap creates the plug-in
 * with the host as its outer object, and QueryInterface then decides which of the two answers.
 */
#include "repository/objects/PluginHost.h"

#include "com/Activation.h"
#include "com/Result.h"

namespace repository {

std::shared_ptr<PluginHost> PluginHost::Wrap(InfoObject& object, bool isNew)
{
    CLSID classId;
    const HRESULT found = CLSIDFromProgID(object.GetKind().plugin, &classId);
    if (found == CO_E_CLASSSTRING)
        return nullptr;
    ThrowIfFailed(found);

    auto host = std::make_shared<PluginHost>(object);
    // COM lets an aggregated object be created only by asking for IUnknown. Until this call fills
    // m_plugin, queries go to the wrapped object.
    ThrowIfFailed(CoCreateInstance(classId, host.get(), IUnknown::iid, reinterpret_cast<void**>(host->m_plugin.Out())));
    ThrowIfFailed(GetInterface<ISDesktopPluginEx>(host).OrThrow()->Initialize(&object, ToVariantBool(isNew)));
    return host;
}

HRESULT PluginHost::QueryInterface(REFIID riid, void** ppv) noexcept
{
    // One IUnknown for the whole aggregate keeps COM identity comparisons working.
    if (riid == IUnknown::iid)
        return CComPtr<IUnknown>(this).CopyTo(reinterpret_cast<IUnknown**>(ppv));
    if (riid == InfoObject::IID_SELF || !m_plugin)
        return m_object->QueryInterface(riid, ppv);
    return m_plugin->QueryInterface(riid, ppv);
}

CComPtr<ISPluginInfoObject> PluginHost::PluginFace() const
{
    const CComPtr<ISInfoObject> face = GetInterface<ISInfoObject>(m_plugin).OrThrow();
    // The same pointer means that the query ended at the wrapped object, so the plug-in has no
    // face of its own.
    if (face.Get() == static_cast<ISInfoObject*>(m_object.Get()))
        return nullptr;
    return static_cast<ISPluginInfoObject*>(face.Get());
}

} // namespace repository
