#include "BasicPage/BasicPage.h"
#include "BasicPage/ObjectProperties.h"

namespace {

constexpr LONG CHECK_GRANTED = 1;

void ReportIfLogged(IWASErrorLog* log, HRESULT hr, const char* function,
                    SourceLocation where = SourceLocation::Current())
{
    if (log)
        PageContext(nullptr, log, function).ReportResult(hr, where);
}

/// The groups that a principal belongs to directly, as far as they can be read.
std::vector<LONG> GroupsOf(ISObjectRepository* repository, LONG principal, IWASErrorLog* log)
{
    const auto found = RunQuery(repository, L"SELECT PX_USERGROUPS FROM DX_SYSTEMOBJECTS WHERE PX_ID=" +
                                                SWCharStringConv::ToString(principal));
    if (!found) {
        ReportIfLogged(log, found.hr, "CBasicPage::IsInAdminsitrators");
        return {};
    }
    const auto bag = GetNamedPropertyBag(GetItemAt(found.value, 1).value, WP_PX_USERGROUPS_W);
    if (!bag)
        return {};

    std::vector<LONG> groups;
    for (const CComVariant& group : GetItems(GetListView(bag.value).value).Or({})) {
        if (const std::optional<LONG> id = AsLong(group))
            groups.push_back(*id);
    }
    return groups;
}

} // namespace

Result<bool> CBasicPage::CheckSecurity(const PageContext& page, ISLogonSession* session, LONG right, LONG id,
                                       std::wstring_view progId)
{
    const Result<LONG> answer = Then(Get(session, &ISLogonSession::get_RightsChecker), &ISRightsChecker::Check, right,
                                     CComBSTR(L"#" + SWCharStringConv::ToString(id)), CComBSTR(progId));
    if (!answer)
        page.For("CBasicPage::CheckSecurity").ReportResult(answer.hr);
    return {answer.hr, answer.value == CHECK_GRANTED};
}

bool CBasicPage::IsInAdminsitrators(ISObjectRepository* repository, LONG principal, IWASErrorLog* log)
{
    PXSet<LONG> asked{SEC_ID_EVERYONE};
    std::vector<LONG> waiting{principal};
    while (!waiting.empty()) {
        const LONG id = waiting.back();
        waiting.pop_back();
        if (id == SEC_ID_ADMINISTRATOR || id == SEC_ID_ADMINISTRATORS)
            return true;
        if (asked.Add(id)) {
            const std::vector<LONG> groups = GroupsOf(repository, id, log);
            waiting.insert(waiting.end(), groups.rbegin(), groups.rend());
        }
    }
    return false;
}

bool CBasicPage::IsCurrentUserInAdministrators(ISLogonSession* session, IWASErrorLog* log)
{
    const auto repository = GetRepository(session);
    const Result<LONG> user = repository ? GetUserID(session) : Result<LONG>{repository.hr};
    if (!user)
        ReportIfLogged(log, user.hr, "CBasicPage::IsCurrentUserInAdministrators");
    return user && IsInAdminsitrators(repository.value, user.value, log);
}

Result<LONG> CBasicPage::GetAggregateCount(const PageContext& page, ISObjectRepository* repository,
                                           std::wstring_view queryTail)
{
    const auto failure = [&](HRESULT hr, SourceLocation where = SourceLocation::Current()) {
        page.For("CBasicPage::GetAggregateCount").ReportResult(hr, where);
        return Result<LONG>{hr};
    };
    const auto answer = RunQuery(repository, Concat({L"SELECT COUNT(PX_ID) ", queryTail}));
    if (!answer)
        return failure(answer.hr);
    if (Described(GetCount(answer.value)) <= 0)
        return {E_ITEM_NOT_FOUND};
    const auto row = GetItemAt(answer.value, 1);
    if (!row)
        return failure(row.hr);
    const auto aggregate = GetNamedPropertyBag(row.value, WP_PX_AGGREGATE_COUNT_W);
    if (!aggregate)
        return failure(aggregate.hr);
    const Result<CComVariant> count = GetPropBagValueByName(aggregate.value, WP_PX_ID_W);
    if (!count)
        return failure(count.hr);
    SVERIFY(count.value.vt == VT_I4);
    return {S_OK, AsLong(count.value).value_or(0)};
}
