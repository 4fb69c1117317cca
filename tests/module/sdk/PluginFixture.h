// A plug-in object of the test program's own, around a new object of a kind that has no plug-in.
#pragma once

#include "common/CategoryContent.h"
#include "support/Bags.h"
#include "support/Probes.h"
#include "support/Reports.h"
#include "support/TestPlatform.h"

#include <gmock/gmock.h>

/// Adds nothing to the plug-in base but what it must.
class PlainPlugin : public ICategoryContent<ISCategorizedObject> {
public:
    using Interfaces = InterfaceMap<ISDesktopPluginInfo>;

    HRESULT get_Actions(IUnknown** /*actions*/) noexcept override { return E_NOTIMPL; }
    HRESULT DoAction(LONG /*window*/, LONG /*action*/, VARIANT /*argument*/) noexcept override { return E_NOTIMPL; }
};

class PluginFixture : public testing::Test {
protected:
    ObjectPtr<PlainPlugin> Wrap(VARIANT_BOOL isNew = VARIANT_FALSE) const
    {
        auto plugin = MakeObject<PlainPlugin>();
        ThrowIfFailed(plugin->Initialize(m_object, isNew));
        return plugin;
    }

    void SetUp() override { m_bag->Delete(CComVariant(WP_PX_NEWOBJECT_W)); }

    TestPlatform m_platform;
    /// It does not count as new until a test says so.
    CComPtr<ISInfoObject> m_object = m_platform.New(PROGID_FULLCLIENT_T);
    BagRef m_bag = PropertiesOf(m_object);
};
