// The console's administration frame set of an object, which a page links to. The functions keep no state.
#pragma once

#include "api/WebRequest.h"
#include "com/Result.h"
#include "vklib/OwnUrl.h"

/// False for the kinds that are built into the console.
bool IsPluginObjectKind(std::wstring_view progId);

Result<SWCharString> GetCustomURLPath(IWASRequest* request);
Result<SWCharString> GetSessionCookieText(IWASRequest* request);

/// The frame set of an object of a plug-in kind, on the page that the request's web adapter serves; empty for a
/// built-in kind. `basePath` is the page directory. An `id` that is not positive is left out. E_INVALIDARG when the
/// adapter's path for the pages would lead off this site.
Result<OwnUrl> BuildAdminFramesetURL(IWASRequest* request, std::wstring_view progId, const OwnUrl& basePath, LONG id,
                                     std::wstring_view javaPage, std::wstring_view dotNetPage);
Result<OwnUrl> GetAdminFramesetURL(IWASRequest* request, std::wstring_view progId, const OwnUrl& basePath, LONG id);
