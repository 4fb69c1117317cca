// The interfaces of api/Administration.h, and the objects that describe plug-ins.
//
// No server runs here, so a server is only its object: its metrics are its properties of the same names, its services
// are listed in PX_SERVICES, and its single sign-on setting is stored with it.
#pragma once

#include "api/Administration.h"
#include "repository/Kinds.h"
#include "repository/objects/Session.h"

namespace repository {

extern const FacetMaker CONSOLE_APPLICATION_FACET;
/// A plug-in's object is named by the ProgID that it describes, and its description is the localized name.
extern const FacetMaker PLUGIN_FACET;

// Both throw E_ITEM_NOT_FOUND for a server or a service that does not exist.

CComPtr<IUnknown> ServerService(Session& session, std::wstring_view server, std::wstring_view service);
CComPtr<ISPropertyList> ServerServiceNames(Session& session, std::wstring_view server);

/// Makes CLSID_ExtendedErrorHelper creatable.
void RegisterExtendedErrorHelper();

} // namespace repository
