#include "common/QueryPager.h"

HRESULT ForEachPage(PageSource source, PageVisitor visit)
{
    CComPtr<ISInfoObject> lastRow;
    for (;;) {
        const auto page = source(lastRow);
        RETURN_IF_FAILED(page.hr);
        const Result<LONG> count = GetCount(page.Value());
        RETURN_IF_FAILED(count.hr);
        if (count.Value() == 0)
            return S_OK;

        const Result<LONG> matches = Get(page.Value(), &ISObjectCollection::get_ResultCount);
        RETURN_IF_FAILED(matches.hr);
        RETURN_IF_FAILED(visit(page.Value()));
        if (count.Value() >= matches.Value())
            return S_OK;

        auto last = GetItemAt(page.Value(), count.Value());
        RETURN_IF_FAILED(last.hr);
        lastRow = std::move(last.Value());
    }
}

HRESULT ForEachPage(const QueryByID& query, QueryRunner run, PageVisitor visit)
{
    const auto source = [&](ISInfoObject* lastRow) -> Result<CComPtr<ISObjectCollection>> {
        if (!lastRow)
            return run(Concat({query.select, query.order}));
        const Result<LONG> id = Get(lastRow, &ISInfoObject::get_ID);
        if (!id)
            return {id.hr};
        return run(
            Concat({query.select, query.beforeID, SWCharStringConv::ToString(id.Value()), query.afterID, query.order}));
    };
    return ForEachPage(source, visit);
}

HRESULT ForEachPage(const QueryByID& query, ISObjectRepository* repository, PageVisitor visit)
{
    const auto run = [&](const SWCharString& text) { return RunQuery(repository, text); };
    return ForEachPage(query, run, visit);
}
