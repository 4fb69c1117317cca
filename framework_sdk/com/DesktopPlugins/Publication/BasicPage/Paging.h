// The size of a list's pages, and the links that lead from one page to its neighbours. Any thread may use it.
//
// Each setting is read from the registry once per process. A user's own setting takes its place for that user.
#pragma once

#include "api/Repository.h"
#include "vklib/Inserts.h"

// The session may be null.

LONG GetObjectsPerPage(ISLogonSession* session);
/// The length of a label in the page index.
LONG GetMaxPageIndexChars(ISLogonSession* session);
/// At least 1.
LONG GetPageCount(ISLogonSession* session, LONG rows);

/// The links are URLs that are not HTML-encoded yet. Empty when there is neither a previous nor a next page.
Markup BuildPrevNextNavigation(std::wstring_view base, bool noPrevious, bool noNext, std::wstring_view nextLink,
                               std::wstring_view previousLink);
