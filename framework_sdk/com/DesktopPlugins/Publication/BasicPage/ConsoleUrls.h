// The URLs of the console's own pages. Every value is URL-encoded; in a page a URL is still to be inserted as a Url.
// A request that lacks its script name or path ends the handler with the missing-parameter page.
#pragma once

#include "BasicPage/PageContext.h"

/// The script name and the page directory: what a page's name can follow.
OwnUrl GetAdminBaseURL(const PageContext& page);

/// A page of the scheduler's administration service under `base`, which ends in a separator, with the parameters that
/// follow its name.
OwnUrl AdminPageURL(const OwnUrl& base, std::wstring_view name, const UrlQuery& parameters = {});

/// The same under the script name and the page directory.
OwnUrl BuildAdminPageURL(const PageContext& page, std::wstring_view name, const UrlQuery& parameters = {});

/// An action on an object, relative to the page directory.
OwnUrl BuildInfoObjectActionURL(LONG action, const UrlQuery& query = {});

OwnUrl BuildHomePageURL(const PageContext& page);
OwnUrl BuildRightsURL(const PageContext& page, LONG id);
OwnUrl BuildRightsFramesetURL(const PageContext& page, LONG id);
/// The pages that file an object in categories.
OwnUrl BuildCorporateAcfrmURL(const PageContext& page, LONG id);
OwnUrl BuildPersonalAcfrmURL(const PageContext& page, LONG id);
OwnUrl BuildInstanceLimitsURL(const PageContext& page, LONG id);
OwnUrl BuildSendCommandURL(const PageContext& page, std::wstring_view checkedItems, const UrlQuery& extra);
OwnUrl BuildGeneralFramesetURL(const PageContext& page, std::wstring_view frameset);
OwnUrl BuildNewObjectURL(const PageContext& page, LONG id);
OwnUrl BuildFolderPageURL(const PageContext& page);

/// The icon of a kind; empty while the web session does not hold it.
OwnUrl BuildObjectGIFURL(const PageContext& page, std::wstring_view progId);
