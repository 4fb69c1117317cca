// The two addresses that a plug-in's pages link to: infoobject.dkp and admin.dkp.
#pragma once

#include "console/Visit.h"

namespace console {

/// Hands the request to the object "id", or to a new object of the kind "obtype", as the action "action". The frames
/// that plug-ins name but leave to the console are answered here too.
Response ServeObjectAction(const Visit& visit);

/// Of the platform's own administration the stand-in has only "getgif": the icon that a plug-in has stored in the
/// web session under "obtype".
Response ServeAdminCommand(const Visit& visit);

} // namespace console
