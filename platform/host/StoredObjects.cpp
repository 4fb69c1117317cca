/*
 * Reads stored objects through queries: FindStored turns an ID into a condition for QueryStored,
 * which names all three tables, so a caller need not know where an object lies.
 */
#include "host/StoredObjects.h"

#include "api/Access.h"
#include "vklib/Strings.h"

namespace host {

CComPtr<ISObjectRepository> AdministratorsStore(const repository::Repository& repository)
{
    return GetRepository(repository.TrustedSession(SEC_ID_ADMINISTRATOR)).OrThrow();
}

CComPtr<ISObjectCollection> QueryStored(ISObjectRepository* store, std::wstring_view columns,
                                        std::wstring_view condition)
{
    constexpr std::wstring_view tables = L"DX_INFOOBJECTS, DX_SYSTEMOBJECTS, DX_APPOBJECTS";
    return RunQuery(store, Concat({L"SELECT ", columns, L" FROM ", tables, L" WHERE ", condition})).OrThrow();
}

CComPtr<ISInfoObject> FindStored(ISObjectRepository* store, LONG id, std::wstring_view columns)
{
    const auto found = QueryStored(store, columns, L"PX_ID = " + std::to_wstring(id));
    // Positions start at 1, so this is the first match; an empty result becomes null, not a
    // failure.
    return GetCount(found).OrThrow() == 0 ? nullptr : GetItemAt(found, 1).OrThrow();
}

} // namespace host
