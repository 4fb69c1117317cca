// The helper library's error reporter, and the text of an HRESULT.
#pragma once

#include "vklib/Containers.h"
#include "vklib/Strings.h"

inline namespace Zrmlibhelper301 {

/// Leaves the calling thread error info with the catalogue's message, its markers filled, and answers `hr`.
HRESULT ReportBrenlowError(REFCLSID classId, REFIID interfaceId, ULONG message, const PXArray<SWCharString>& inserts,
                           HRESULT hr) noexcept;

} // namespace Zrmlibhelper301

inline namespace VKLib301 {

/// What to tell a person about a failure: the description in the thread's error info when that is about `hr`, else
/// a general text that ends in the code. Either way the error info is used up.
SWCharString GetCOMError(HRESULT hr);

} // namespace VKLib301
