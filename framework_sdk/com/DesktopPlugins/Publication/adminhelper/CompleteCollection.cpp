#include "adminhelper/CompleteCollection.h"

#include "BasicPage/Keyset.h"
#include "common/QueryPager.h"
#include "vklib/QueryString.h"

namespace {

/// The start value as the query's pattern takes it.
SWCharString StartValue(std::wstring_view start)
{
    SWCharString value(start);
    SVerify(SInfoQueryString::ValidateAStringValue(value), "SInfoQueryString::ValidateAStringValue(init_arg)");
    return value;
}

/// The last row's value of the sort property, as a text; it must be a text or a 32-bit number.
SWCharString SortValueOf(const PageContext& page, ISInfoObject* row, std::wstring_view property)
{
    // A query may sort by a property that it does not select.
    Result<CComVariant> read = GetProperty(row, property);
    if (read.hr == E_ITEM_NOT_FOUND) {
        page.Check(row->QueryProperties(CComVariant(property)));
        read = GetProperty(row, property);
    }
    const CComVariant value = read.hr == E_ITEM_NOT_FOUND ? CComVariant() : page.Require(std::move(read));

    if (value.vt == VT_BSTR)
        return SWCharString(BstrView(value.bstrVal));
    if (value.vt == VT_I4)
        return SWCharStringConv::ToString(value.lVal);
    SAssertFailed("false", L"Passing in a bad sort property to GetCompleteCollection");
    page.FailWithText(LoadMessage(MSG_BAD_SORT_PROPERTY));
}

SWCharString Fill(std::wstring_view pattern, std::wstring_view value, std::wstring_view comparison)
{
    SResString text{SWCharString(pattern)};
    return (text << value << comparison).Text();
}

std::wstring_view WithoutOrder(std::wstring_view pattern)
{
    return pattern.substr(0, FindNoCase(pattern, L" ORDER BY "));
}

bool HoldsEveryMatch(const PageContext& page, ISObjectCollection* answer)
{
    const LONG count = page.Require(GetCount(answer));
    return count == 0 || count >= page.Require(Get(answer, &ISObjectCollection::get_ResultCount));
}

} // namespace

CComPtr<ISObjectCollection> GetCompleteCollection(const PageContext& caller, ISObjectRepository* repository,
                                                  const SortedQuery& query)
{
    const PageContext page = caller.For("GetCompleteCollection");
    const SWCharString start = StartValue(query.start);
    auto answer = page.Require(RunQuery(repository, Fill(query.pattern, start, L">")));
    if (HoldsEveryMatch(page, answer))
        return answer;

    auto all = page.Require(Get(repository, &ISObjectRepository::NewCollection));
    const auto take = [&](ISObjectCollection* rows) {
        return ForEachItem(rows,
                           [&](const CComPtr<ISInfoObject>& row) { return all->Copy(row, qvCopyKeepID, nullptr); });
    };
    // Each further answer goes on after the last row read, by its sort value and then by its ID.
    const OrderKey order[] = {{query.sortProperty, query.descending}};
    const SWCharString filter = Fill(WithoutOrder(query.pattern), start, L">");
    do {
        page.Check(take(answer));
        const auto lastRow = page.Require(GetItemAt(answer, page.Require(GetCount(answer))));
        const RowPlace last{{SortValueOf(page, lastRow, query.sortProperty)},
                            page.Require(Get(lastRow, &ISInfoObject::get_ID))};
        const Continuation next = ContinueList(order, last, false);
        answer = page.Require(RunQuery(repository, Concat({filter, next.where, next.orderBy})));
    } while (!HoldsEveryMatch(page, answer));

    page.Check(take(answer));
    return all;
}

std::vector<CComPtr<ISInfoObject>> GetSystemObjects(const PageContext& page, ISObjectRepository* repository,
                                                    std::wstring_view progId, std::wstring_view properties)
{
    const SWCharString pattern = Concat({L"SELECT ", properties, L" FROM DX_SYSTEMOBJECTS WHERE PX_PROGID = '", progId,
                                         L"' AND PX_NAME > '%1' ORDER BY PX_NAME"});
    return page.Require(GetItems(GetCompleteCollection(page, repository, {pattern})));
}
