// How the host's commands reach stored objects, whatever their table. Failures are ComError.
#pragma once

#include "repository/Repository.h"

#include <string_view>

namespace host {

CComPtr<ISObjectRepository> AdministratorsStore(const repository::Repository& repository);

CComPtr<ISObjectCollection> QueryStored(ISObjectRepository* store, std::wstring_view columns,
                                        std::wstring_view condition);

/// The object, in a collection of its own; null when there is none.
CComPtr<ISInfoObject> FindStored(ISObjectRepository* store, LONG id, std::wstring_view columns = L"*");

} // namespace host
