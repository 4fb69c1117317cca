#include "adminhelper/CompleteCollection.h"

#include "common/QueryPager.h"
#include "vklib/QueryString.h"

#include <set>

namespace {

/// A value of the sort property as a query holds it.
struct SortValue {
    SWCharString text;
    bool quoted = true;

    SWCharString Literal() const { return quoted ? Concat({L"'", text, L"'"}) : text; }
};

SortValue TextValue(SWCharString value, const char* condition)
{
    SVerify(SInfoQueryString::ValidateAStringValue(value), condition);
    return {std::move(value)};
}

SortValue SortValueOf(const PageContext& page, ISInfoObject* row, std::wstring_view property)
{
    // A query may sort by a property that it does not select.
    Result<CComVariant> read = GetProperty(row, property);
    if (read.hr == E_ITEM_NOT_FOUND) {
        page.Check(row->QueryProperties(CComVariant(property)));
        read = GetProperty(row, property);
    }
    const CComVariant value = read.hr == E_ITEM_NOT_FOUND ? CComVariant() : page.Require(std::move(read));

    if (value.vt == VT_BSTR)
        return TextValue(SWCharString(BstrView(value.bstrVal)), "SInfoQueryString::ValidateAStringValue(value)");
    if (value.vt == VT_I4)
        return {SWCharStringConv::ToString(value.lVal), false};
    SAssertFailed("false", L"Passing in a bad sort property to GetCompleteCollection");
    page.FailWithText(LoadMessage(MSG_BAD_SORT_PROPERTY));
}

SWCharString Fill(std::wstring_view pattern, const SortValue& key, std::wstring_view comparison)
{
    SResString text{SWCharString(pattern)};
    return (text << key.text << comparison).Text();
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
    SortValue key = TextValue(SWCharString(query.start), "SInfoQueryString::ValidateAStringValue(init_arg)");
    std::wstring_view comparison = L">";
    auto answer = page.Require(RunQuery(repository, Fill(query.pattern, key, comparison)));
    if (HoldsEveryMatch(page, answer))
        return answer;

    auto all = page.Require(Get(repository, &ISObjectRepository::NewCollection));
    std::set<LONG> taken;
    const auto take = [&](ISObjectCollection* rows) {
        return ForEachItem(rows, [&](const CComPtr<ISInfoObject>& row) {
            const bool isNew = taken.insert(page.Require(Get(row, &ISInfoObject::get_ID))).second;
            return isNew ? all->Copy(row, qvCopyKeepID, nullptr) : S_OK;
        });
    };

    do {
        page.Check(take(answer));
        const auto lastRow = page.Require(GetItemAt(answer, page.Require(GetCount(answer))));
        SortValue last = SortValueOf(page, lastRow, query.sortProperty);

        // The next answer starts after that value, so the other rows that share it are read first, by their IDs.
        const QueryByID sharing{Concat({Fill(WithoutOrder(query.pattern), key, comparison), L" AND ",
                                        query.sortProperty, L" = ", last.Literal()})};
        page.Check(ForEachPage(sharing, repository, take));

        key = std::move(last);
        comparison = query.descending ? L"<" : L">";
        answer = page.Require(RunQuery(repository, Fill(query.pattern, key, comparison)));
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
