// The console's own pages: the ones that a publication's pages link to, each as thin as it can be.
#pragma once

#include "console/Visit.h"

namespace console {

/// The publications by title, a page at a time: all, those below "folder", or those whose title holds "find".
Response ServeHome(const Visit& visit);

/// AdminFrameset.jsp: the publication "id" under its tabs.
Response ServeFrameset(const Visit& visit);
/// The tabs alone, for the upper frame of a plug-in's own tab frame set. `command` is that of the lower frame.
Response ServeTabStrip(LONG id, std::wstring_view command);

/// The address of the frame set that shows the console page at `page` (a URL of this console, with or without its
/// origin) as its tab, such as "/admin/AdminFrameset.jsp?id=1900&seltab=Schedule". The home page when it names no
/// object.
OwnUrl TabOf(std::string_view page);

/// Where a link to anything but a publication leads: for a folder, to its publications.
Response ServeOtherObject(ISInfoObject* object);

/// Shows the Properties tab, or saves its form.
Response ServeProperties(const Visit& visit);
/// The first objects for the tab's list "list" whose name holds "find", as a piece of a page.
Response ServeCandidates(const Visit& visit);
/// The first scopes of the publication "id" and the first users of each, as a piece of a page. What cannot be resolved
/// is answered with the error page, whose reason the tab then shows.
Response ServeScopes(const Visit& visit);

/// The History tab: the publication's instances, newest first.
Response ServeHistory(const Visit& visit);

} // namespace console
