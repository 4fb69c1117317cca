#include "BasicPage/BasicPage.h"
#include "BasicPage/ObjectProperties.h"
#include "vklib/ErrorReporter.h"

namespace {

constexpr LONG CHECK_GRANTED = 1;

/// The groups that a principal belongs to directly, as far as they can be read.
std::vector<LONG> GroupsOf(ISObjectRepository* repository, LONG principal, IWASErrorLog* log)
{
    const auto found = RunQuery(repository, L"SELECT PX_USERGROUPS FROM DX_SYSTEMOBJECTS WHERE PX_ID=" +
                                                SWCharStringConv::ToString(principal));
    if (!found) {
        ReportPageError(log, "CBasicPage::IsInAdminsitrators", GetCOMError(found.hr));
        return {};
    }
    const auto bag = GetNamedPropertyBag(GetItemAt(found.Value(), 1).Or({}), WP_PX_USERGROUPS_W);
    if (!bag)
        return {};

    std::vector<LONG> groups;
    for (const CComVariant& group : GetItems(GetListView(bag.Value()).Or({})).Or({})) {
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
    return Result<bool>::Of(answer.hr, answer.Or({}) == CHECK_GRANTED);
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
        ReportPageError(log, "CBasicPage::IsCurrentUserInAdministrators", GetCOMError(user.hr));
    return user && IsInAdminsitrators(repository.Value(), user.Value(), log);
}
