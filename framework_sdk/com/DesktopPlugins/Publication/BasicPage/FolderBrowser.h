// What CBasicPage::DisplayHTMLDestination takes and gives: the body of a page on which the user picks a folder.
#pragma once

#include "BasicPage/Keyset.h"
#include "vklib/Containers.h"
#include "vklib/Inserts.h"

struct FolderBrowserRequest {
    /// The folder to show. A text that is no number means the top of the tree, as 0 does.
    SWCharString folderId;
    /// The caller's URL of this page, which a link completes with the folder's "id".
    OwnUrl folderUrl;
    /// The kinds of the objects to be placed.
    LONG kindMask = 0;
    /// Folders that are being moved, and so are not listed.
    PXSet<LONG> excluded;
    /// Only folders whose names hold this are listed.
    SWCharString filter;
    /// The page that ends before this folder.
    std::optional<RowPlace> previousEnd;
    /// The page that begins after this folder. It wins over `previousEnd`.
    std::optional<RowPlace> nextStart;
};

struct FolderBrowser {
    // The inserts for the caller's template, in their order.

    /// The folders from the top down to the one shown.
    Markup tree;
    Markup upLink;
    Markup rows;
    LONG rowCount = 0;
    Html filter;
    Markup navigation;

    /// Whether the user may add objects to the folder shown.
    bool mayAddHere = false;
};

class PageContext;
struct ISInfoObject;

/// Whether the browser offers a folder of the kind `progId` as a place for objects of the kinds in `kindMask`.
bool IsOfferedFolder(std::wstring_view progId, LONG kindMask) noexcept;
/// Whether the user may add objects to an offered folder.
bool MayAddTo(ISInfoObject* folder);

/// The folder that a link of the browser names in `parameter`, with its ID in `parameter` + "_id"; none without it.
std::optional<RowPlace> LinkedPlace(const PageContext& page, std::wstring_view parameter);
