// The console's administration frame set of an object, which a page links to. The functions keep no state.
#pragma once

#include "api/WebRequest.h"
#include "com/Result.h"
#include "vklib/Strings.h"

/// False for the kinds that are built into the console.
bool IsPluginObjectKind(std::wstring_view progId);

Result<SWCharString> GetCustomURLPath(IWASRequest* request);
Result<SWCharString> GetSessionCookieText(IWASRequest* request);

/// The frame set of an object of a plug-in kind, on the page that the request's web adapter serves; empty for a
/// built-in kind. `basePath` is the page directory. An `id` that is not positive is left out.
Result<SWCharString> BuildAdminFramesetURL(IWASRequest* request, std::wstring_view progId, std::wstring_view basePath,
                                           LONG id, std::wstring_view javaPage, std::wstring_view dotNetPage);
Result<SWCharString> GetAdminFramesetURL(IWASRequest* request, std::wstring_view progId, std::wstring_view basePath,
                                         LONG id);
