// The small views that every object hands out. Threads may share them.
#pragma once

#include "repository/objects/InfoObject.h"

namespace repository {

/// The bag holds PX_NUM_FILES and, for each n from 1, the address PX_FILEn and the size PX_VALUEn.
CComPtr<ISFiles> MakeFiles(BagPath files);
CComPtr<ISProcessingSettings> MakeProcessingSettings(BagPath processing);
CComPtr<ISSecuritySettings> MakeSecuritySettings(InfoObject& object);

/// A 16-by-16 GIF for a built-in kind.
std::vector<BYTE> PictureOf(const Kind& kind);

} // namespace repository
