// Lists of IDs or names, joined by "+", as the library's containers. The first empty piece ends a list.
#pragma once

#include "api/Lists.h"
#include "vklib/Containers.h"
#include "vklib/Strings.h"

// These add to what the container holds. A piece that should be a number and is none is asserted and skipped.

void SplitIDList(std::wstring_view list, PXSet<LONG>& ids);
void SplitIDList(std::wstring_view list, PXArray<LONG>& ids);
void SplitNameList(std::wstring_view list, PXSet<SWCharString>& names);

/// Answers what ended the walk: S_FALSE at the end of the list, or the list's failure.
HRESULT CopyIDsToSet(PXSet<LONG>& target, ISIdList* source);
