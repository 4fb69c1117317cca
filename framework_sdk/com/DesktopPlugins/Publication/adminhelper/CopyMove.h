// Copying and moving objects into a folder: names that are free there, and the copy of a tree. Nothing is committed
// here. A failure ends the handler with its error page.
#pragma once

#include "BasicPage/PageContext.h"
#include "vklib/Containers.h"

/// What becomes of a name that is taken.
enum class NamingMode : LONG {
    /// "Copy of Sales", then "Copy (2) of Sales".
    Copy = 1,
    /// "Sales(2)".
    Move = 2,
    /// "Sales(2)" too.
    Shortcut = 3,
};

enum class ObjectTable : LONG { InfoObjects = 0, SystemObjects = 1, AppObjects = 2 };

/// For each name, in order, one that neither an object in the folder nor an earlier answer has. Case matters.
PXArray<SWCharString> GetCopyMoveNames(const PageContext& page, NamingMode mode, ISObjectRepository* repository,
                                       const PXArray<SWCharString>& names, LONG folderId, ObjectTable table);

/// The same, but objects of different kinds may share a name. An item is a name, "?" and a ProgID; the answers are
/// names alone.
PXArray<SWCharString> GetCopyMoveNamesWithTypeConsideration(const PageContext& page, NamingMode mode,
                                                            ISObjectRepository* repository,
                                                            const PXArray<SWCharString>& items, LONG folderId,
                                                            ObjectTable table);

/// Adds a copy of `object`, in the folder and under a free name, to `objectCopies`, and copies of `children`, each
/// under the copy of its parent, to `childCopies`.
void DoHTMLFolderCopy(const PageContext& page, LONG folderId, LONG objectId, ISInfoObject* object,
                      ISObjectCollection* children, ISObjectCollection* objectCopies, ISObjectCollection* childCopies,
                      ISObjectRepository* repository);
