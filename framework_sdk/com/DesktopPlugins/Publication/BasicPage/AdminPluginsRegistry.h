// The registry key under which the console's administration plug-ins keep their settings.
#pragma once

#include "vklib/Registry.h"

class AdminPluginsRegistry : public VantorRegistry {
public:
    /// An empty `subKey` is the key itself.
    explicit AdminPluginsRegistry(std::wstring_view subKey) : VantorRegistry(true, L"Admin Plugins")
    {
        appendKey(subKey);
    }
};
