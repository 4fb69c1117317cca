// For the console pages that administer servers: finding a server, naming it, and the URLs of its pages.
// An operation that takes a PageContext ends the handler when the request lacks what it needs.
#pragma once

#include "BasicPage/PageContext.h"

struct NamedServer {
    /// The request's "id".
    SWCharString id;
    CComPtr<ISInfoObject> object;
};

/// The server that the request names. `caller` begins the function's name in reports.
NamedServer GetServerObj(const PageContext& page, ISObjectRepository* repository, std::string_view caller);

/// Whether exactly one scheduler server audits.
Result<bool> HasAuditingKPQServer(ISObjectRepository* repository);

SWCharString GetServerDisplayName(std::wstring_view friendlyName);
SWCharString GetServerDisplayText(std::wstring_view friendlyName, std::wstring_view description);

/// A service name, cut after the cache or processing prefix that it holds. Both parts refer to the name.
struct JXD21ServiceName {
    std::wstring_view head;
    std::wstring_view rest;
};

std::optional<JXD21ServiceName> SplitJXD21ServiceName(std::wstring_view name);

/// The service that administers a server: the one for the server's type, which is the end of its key name, else the
/// general one. E_FAIL when it has neither.
Result<SWCharString> GetAdminServiceNameForServer(IWASErrorLog* log, ISLogonSession* session,
                                                  std::wstring_view serverKeyName);

OwnUrl BuildKPQAdminPageURL(const PageContext& page, std::wstring_view name);

/// Sends the browser to the rights of a system object, from where it returns to the named page with `extra`.
HRESULT RedirectToRightsFrameset(const PageContext& page, std::wstring_view name, const UrlQuery& extra, LONG id);

/// The request's own URL with its server and service, and the page `name` with its parameters. E_INVALIDARG when the
/// request's script name and path are no path of this site.
Result<OwnUrl> BuildServerAdminURL(IWASRequest* request, IWASUrlData* urlData, std::wstring_view name,
                                   const UrlQuery& parameters);

OwnUrl BuildSingleServerFramesetURL(const PageContext& page, std::wstring_view serverKeyName, std::wstring_view service,
                                    LONG serverId, std::wstring_view displayName);
/// The same from the server's object. A failure has been logged.
Result<OwnUrl> BuildServerUrl(const PageContext& page, ISInfoObject* server);

/// A link cell. With `checkChildren` it is disabled while the folder of plug-in settings is empty.
Markup BuildSystemFolderLinkHTML(ISLogonSession* session, std::wstring_view text, std::wstring_view status,
                                 const OwnUrl& url, bool checkChildren);
