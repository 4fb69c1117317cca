// The size of a list's pages, and the links that lead from one page to its neighbours. Any thread may use it.
//
// Each setting is read from the registry once per process. A user's own setting takes its place for that user.
#pragma once

#include "BasicPage/Keyset.h"
#include "api/Repository.h"
#include "vklib/Inserts.h"

// The session may be null.

/// At least 1: a setting below 1 counts as none.
LONG GetObjectsPerPage(ISLogonSession* session);
/// The length of a label in the page index.
LONG GetMaxPageIndexChars(ISLogonSession* session);
/// At least 1.
LONG GetPageCount(ISLogonSession* session, LONG rows);

/// The step that led to a page.
enum class PageMove { None, Next, Previous };

struct PageNeighbours {
    bool noPrevious = true;
    bool noNext = true;
};

/// `exhausted` tells that the page holds all that its query matched, so that nothing lies further that way.
inline PageNeighbours NeighboursAfter(PageMove move, bool exhausted)
{
    if (move == PageMove::Previous)
        return {exhausted, false};
    return {move == PageMove::None, exhausted};
}

/// Empty when there is neither a previous nor a next page.
Markup BuildPrevNextNavigation(const OwnUrl& base, bool noPrevious, bool noNext, const OwnUrl& nextLink,
                               const OwnUrl& previousLink);

/// A link for each page of the index but the one whose first row is `selectedId`. The pages are numbered from
/// `pageOffset` + 1, or for a negative offset labelled by their first keys. Nothing without a session, or when the
/// lists of the index are not in step.
std::optional<Markup> BuildPageIndexLinks(ISLogonSession* session, std::wstring_view selectedId, const PageIndex& index,
                                          LONG pageOffset);

/// A link is empty where there is no such window.
struct WindowLinks {
    Markup previous;
    Markup next;
};

/// The window's query, run in the direction `prevOrNext`, matched `total` rows and gave `count` of them.
WindowLinks BuildPageIndexWindowLinks(const PageIndex& index, std::wstring_view prevOrNext, LONG total, LONG count);

/// The position, from 1, of the first difference among the first `length` characters; `length` without one.
LONG GetDistinguishingPrefixLength(std::wstring_view first, std::wstring_view second, LONG length);
