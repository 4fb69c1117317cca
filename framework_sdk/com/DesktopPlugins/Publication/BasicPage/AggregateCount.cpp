/*
 * Runs a COUNT query and reads the number from the aggregate bag of the answer's first row.
 */
#include "BasicPage/BasicPage.h"
#include "BasicPage/ObjectProperties.h"

Result<LONG> CBasicPage::GetAggregateCount(const PageContext& page, ISObjectRepository* repository,
                                           std::wstring_view queryTail)
{
    // The default argument is evaluated where the lambda is called, so each report points at the
    // step that failed.
    const auto failure = [&](HRESULT hr, SourceLocation where = SourceLocation::Current()) {
        page.For("CBasicPage::GetAggregateCount").ReportResult(hr, where);
        return Result<LONG>{hr};
    };
    const auto answer = RunQuery(repository, Concat({L"SELECT COUNT(PX_ID) ", queryTail}));
    if (!answer)
        return failure(answer.hr);
    // Must come before item 1 is fetched.
    if (Described(GetCount(answer.Value())) <= 0)
        return {E_ITEM_NOT_FOUND};
    const auto row = GetItemAt(answer.Value(), 1);
    if (!row)
        return failure(row.hr);
    const auto aggregate = GetNamedPropertyBag(row.Value(), WP_PX_AGGREGATE_COUNT_W);
    if (!aggregate)
        return failure(aggregate.hr);
    const Result<CComVariant> count = GetPropBagValueByName(aggregate.Value(), WP_PX_ID_W);
    if (!count)
        return failure(count.hr);
    SVERIFY(count.Value().vt == VT_I4);
    // A value that AsLong cannot convert becomes a successful 0.
    return Success(AsLong(count.Value()).value_or(0));
}
