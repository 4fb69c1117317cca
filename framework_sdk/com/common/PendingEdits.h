// Carries a relation list through a commit. Beside each list an object keeps the IDs added and the IDs removed since
// its last commit. The commit stores these two edit lists rather than the list, so that two clients' edits merge.
//
// The functions keep no state, take no lock, and neither trace nor report.
#pragma once

#include "api/InfoObject.h"
#include "com/Result.h"
#include "vklib/Strings.h"

#include <span>
#include <vector>

/// `explicitName`, or when that is empty the list's own pending-add or pending-delete list.
SWCharString GetEditListName(std::wstring_view list, std::wstring_view explicitName, bool add);

/// Whether a pending-add list has a name of its own, and so may hold the additions of other lists too.
bool IsSharedAddList(std::wstring_view list, std::wstring_view addList);

/// Whether the object of this bag has never been stored.
Result<bool> IsNewObject(ISPropertyCollection* bag);

/// The PX_TOTAL of a list's bag; 0 when it is missing or not an integer.
Result<LONG> GetListCount(ISPropertyCollection* listBag);

/// Opens the list of that name as a bound view. A missing list is added on request, and E_ITEM_NOT_FOUND otherwise.
HRESULT GetListBag(ISPropertyCollection* bag, std::wstring_view name, CComPtr<ISPropertyList>& view, bool create,
                   bool transient);

/// A list's items. One that the list counts but lacks is empty.
Result<std::vector<CComVariant>> ReadListItems(ISPropertyList* list);

/// Appends the items that are not empty and not there yet: all of them, or none.
HRESULT AppendMissingItems(ISPropertyList* list, std::span<const CComVariant> items) noexcept;

/// Takes back, as far as it can, what has been appended since the list had `count` items.
void TruncateList(ISPropertyList* list, LONG count) noexcept;

/// Sets or clears flags of a property, if there is one of that name. `view` is the list view of `bag` itself.
HRESULT SetPropertyFlag(ISPropertyCollection* bag, ISPropertyList* view, std::wstring_view name, bool set,
                        QvPropFlags mask);

/// Empties an edit list, if there is one.
HRESULT ResetEditList(ISPropertyCollection* bag, std::wstring_view name);

/// Makes the items of a list pending additions, unless its own pending-add list holds edits already.
HRESULT CopyListToPendingAdd(ISPropertyCollection* bag, std::wstring_view list, std::wstring_view addList);

/// Marks the list as transient, after making a new object's items pending additions. With `markEditLists` it marks
/// the edit lists instead, so that the list itself is stored. An empty edit-list name stands for the list's own.
HRESULT RelationPrepareForCommit(std::wstring_view list, ISInfoObject* object, bool markEditLists,
                                 std::wstring_view addList = {}, std::wstring_view deleteList = {});

/// Empties the edit lists and takes the marks off, as far as it can.
HRESULT RelationAfterCommit(std::wstring_view list, ISInfoObject* object, std::wstring_view addList = {},
                            std::wstring_view deleteList = {});
