// The URLs of the console's own pages. Every value is URL-encoded; in a page a URL is still to be inserted as Html.
// A request that lacks its script name or path ends the handler with the missing-parameter page.
#pragma once

#include "BasicPage/PageContext.h"

/// Whether a browser that follows the URL stays on this console. It takes a backslash for a slash and drops blanks
/// and control characters, so these could hide a scheme or a host.
bool IsRelativeURL(std::wstring_view url);

/// A URL that has a query, with further parameters.
SWCharString ExtendURL(std::wstring_view url, const UrlQuery& more);

/// The script name and the page directory: what a page's name can follow.
SWCharString GetAdminBaseURL(const PageContext& page);

/// A page of the scheduler's administration service under `base`, which ends in a separator, with the parameters that
/// follow its name.
SWCharString AdminPageURL(std::wstring_view base, std::wstring_view name, const UrlQuery& parameters = {});

/// The same under the script name and the page directory.
SWCharString BuildAdminPageURL(const PageContext& page, std::wstring_view name, const UrlQuery& parameters = {});

/// An action on an object, relative to the page directory.
SWCharString BuildInfoObjectActionURL(LONG action, const UrlQuery& query = {});

SWCharString BuildHomePageURL(const PageContext& page);
SWCharString BuildRightsURL(const PageContext& page, LONG id);
SWCharString BuildRightsFramesetURL(const PageContext& page, LONG id);
/// The pages that file an object in categories.
SWCharString BuildCorporateAcfrmURL(const PageContext& page, LONG id);
SWCharString BuildPersonalAcfrmURL(const PageContext& page, LONG id);
SWCharString BuildInstanceLimitsURL(const PageContext& page, LONG id);
SWCharString BuildSendCommandURL(const PageContext& page, std::wstring_view checkedItems, const UrlQuery& extra);
SWCharString BuildGeneralFramesetURL(const PageContext& page, std::wstring_view frameset);
SWCharString BuildNewObjectURL(const PageContext& page, LONG id);
SWCharString BuildFolderPageURL(const PageContext& page);

/// The icon of a kind; empty while the web session does not hold it.
SWCharString BuildObjectGIFURL(const PageContext& page, std::wstring_view progId);
