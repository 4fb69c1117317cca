// What the console user may do with an object. A check that cannot be made does not grant, and reports nothing.
#pragma once

#include "api/Repository.h"

/// With `ownerOnly` the user must also own the object, which may be null.
bool CheckObjectRight(ISInfoObject* object, LONG right, bool ownerOnly);

/// Whether the user holds the edit right, or holds its owner form and owns the object.
bool MayEdit(ISInfoObject* object);

/// Finds, among the rights of a kind, the one that the message `resourceId` names. S_FALSE when there is none;
/// `rightId` is set only with S_OK.
HRESULT FindRightIdWithResourceId(ISLogonSession* session, std::wstring_view kind, LONG resourceId, LONG& rightId);
