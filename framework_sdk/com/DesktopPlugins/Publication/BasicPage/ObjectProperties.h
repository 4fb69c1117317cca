// Reads the nested property bags of an object, above all the folder path that the repository keeps with it.
// Nothing here keeps state.
#pragma once

#include "BasicPage/PageContext.h"

Result<CComVariant> GetPropBagValue(ISPropertyCollection* bag, const VARIANT& key);
Result<CComVariant> GetPropBagValueByName(ISPropertyCollection* bag, std::wstring_view name);
Result<CComPtr<ISPropertyCollection>> GetNamedPropertyBag(ISInfoObject* object, std::wstring_view name);

/// One of the folders, or categories, above an object.
struct PathLevel {
    /// 1 is the object's parent.
    LONG level = 0;
    LONG id = 0;
    SWCharString name;
    /// 0 when the path does not tell.
    LONG objectType = 0;
};

/// Every level of the object's PX_PATH, the topmost first.
Result<std::vector<PathLevel>> ReadFolderPath(ISInfoObject* object);

/// The number of levels in a PX_PATH bag.
Result<LONG> GetFolderPathDepth(ISPropertyCollection* path);
/// Nothing for a level that cannot be read, and for the system folders that no path shows.
std::optional<PathLevel> GetFolderPathEntry(ISPropertyCollection* path, LONG level);

/// The names of the levels, joined by "/".
SWCharString JoinPathNames(const std::vector<PathLevel>& path);
/// The same for the categories above one, and with `includeSelf` its own title. A failure is reported.
Result<SWCharString> BuildCategoryPathName(const PageContext& page, ISInfoObject* category, bool includeSelf);
