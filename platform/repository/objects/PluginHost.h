// The outer object that a plug-in is aggregated in. Its count of references is the plug-in's, so the wrapped object
// can tell whether its plug-in still lives without keeping it alive. Threads may share it.
#pragma once

#include "repository/objects/InfoObject.h"
#include "repository/objects/WeaklyHeld.h"

namespace repository {

class PluginHost final : public WeaklyHeld<PluginHost, IUnknown> {
public:
    /// Creates and initialises the plug-in of the object's kind; null when its class is not registered.
    static std::shared_ptr<PluginHost> Wrap(InfoObject& object, bool isNew);

    explicit PluginHost(InfoObject& object) noexcept : m_object(&object) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) noexcept override;

    /// The plug-in's own ISInfoObject face; null for a plug-in that leaves ISInfoObject to the object.
    CComPtr<ISPluginInfoObject> PluginFace() const;

private:
    const CComPtr<InfoObject> m_object;
    CComPtr<IUnknown> m_plugin;
};

} // namespace repository
