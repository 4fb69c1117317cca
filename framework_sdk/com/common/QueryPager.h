// Reads a query whose matches may not fit into one answer of the repository, a page at a time.
#pragma once

#include "api/Access.h"
#include "vklib/FunctionRef.h"
#include "vklib/Strings.h"

/// Runs the query for the rows that follow `lastRow`, or for the first rows when that is null.
using PageSource = FunctionRef<Result<CComPtr<ISObjectCollection>>(ISInfoObject* lastRow)>;
using PageVisitor = FunctionRef<HRESULT(ISObjectCollection* page)>;
using QueryRunner = FunctionRef<Result<CComPtr<ISObjectCollection>>(const SWCharString& query)>;

/// Hands each page that is not empty to `visit`, until one holds all that its query matched. The first failure of a
/// query, of a page or of `visit` ends the reading and is the answer.
HRESULT ForEachPage(PageSource source, PageVisitor visit);

/// A query that is continued after the last ID read. The text of a page is `select`; from the second page on
/// `beforeID`, that ID and `afterID`; and `order`.
struct QueryByID {
    SWCharString select;
    std::wstring_view beforeID = L" AND PX_ID > ";
    std::wstring_view afterID = {};
    std::wstring_view order = L" ORDER BY PX_ID";
};

HRESULT ForEachPage(const QueryByID& query, QueryRunner run, PageVisitor visit);
HRESULT ForEachPage(const QueryByID& query, ISObjectRepository* repository, PageVisitor visit);

/// Decimal IDs joined by commas.
template <class IDs>
SWCharString JoinIDs(const IDs& ids)
{
    SWCharString text;
    for (const LONG id : ids)
        AppendSeparated(text, L",", SWCharStringConv::ToString(id));
    return text;
}
