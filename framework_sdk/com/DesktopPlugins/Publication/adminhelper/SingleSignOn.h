// The tab page that shows and changes a server's single sign-on setting. A server page calls it with what it holds.
#pragma once

#include "BasicPage/PageContext.h"
#include "api/Administration.h"

/// Nothing is owned. A pointer that is null, but for the log, is asserted and answered with E_POINTER.
struct SSOPageArguments {
    ISObjectRepository* repository;
    /// The operation's own name is appended to it in reports.
    std::string_view caller;
    /// The object that carries the setting; the form is read-only for a user who may not edit it.
    ISInfoObject* object;
    std::wstring_view objectId;
    ISSOAdmin* admin;
    IWASRequest* request;
    IWASResponseWriter* writer;
    IWASUrlData* urlData;
    IWASErrorLog* log;
};

// Both answer the HRESULT of writing the form, or the error page in its place.

HRESULT WriteSSOPage(const SSOPageArguments& arguments);
/// Stores the posted setting and shows the form again.
HRESULT UpdateSSO(const SSOPageArguments& arguments, IWASClientData* clientData);

/// The page directory, without a report of its own. E_INVALIDARG when it is no path of this site.
Result<OwnUrl> GetUrlDataDirectory(IWASUrlData* urlData);
