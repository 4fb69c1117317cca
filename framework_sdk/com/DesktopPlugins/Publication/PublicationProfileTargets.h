// The classes of a publication's profile targets. Any thread may call them.
#pragma once

#include "DesktopPlugins/common/ProfileTargetsImpl.h"

class CComPublicationProfileTarget : public IProfileTargetImpl {};

class CComPublicationProfileTargets
    : public IProfileTargetsImpl<CComPublicationProfileTargets, CComPublicationProfileTarget,
                                 CLSID_PublicationProfileTargets> {};
