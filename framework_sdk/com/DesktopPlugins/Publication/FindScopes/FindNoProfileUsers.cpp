// The recipients without profile values. The repository does the walking here: no value is loaded.
#include "FindScopes/Principals.h"
#include "FindScopes/RecipientQueries.h"
#include "FindScopes/ScopeHelper.h"
#include "vklib/Trace.h"

#include <algorithm>

HRESULT ScopeHelper::FindNoProfileUsers(ISPublication* publication, std::vector<LONG>& users)
{
    return Run([&] { return ScopeHelper(publication).FindNoProfileUsers(users); });
}

// Subtracts the users with values from the recipients. `users` is appended to only after both
// queries have succeeded. For recipients 3, 5, 8 and users with values 5, 9 it gains 3 and 8.
HRESULT ScopeHelper::FindNoProfileUsers(std::vector<LONG>& users)
{
    RETURN_IF_FAILED(ReadPrincipals());
    if (m_principals.IsEmpty())
        return S_OK;
    RETURN_IF_FAILED(ReadExcludedPrincipals());
    RETURN_IF_FAILED(GetProfilesInUse());

    std::vector<LONG> recipients;
    RETURN_IF_FAILED(GetRecipientIDs(recipients));
    std::vector<LONG> withValues;
    RETURN_IF_FAILED(GetUsersWithProfileValues(withValues));

    users.reserve(users.size() + recipients.size());
    // set_difference relies on both lists being in ascending order, which the two methods see to
    // before they return.
    std::set_difference(recipients.begin(), recipients.end(), withValues.begin(), withValues.end(),
                        std::back_inserter(users));
    return S_OK;
}

HRESULT ScopeHelper::GetRecipientIDs(std::vector<LONG>& users) const
{
    STrace(L"GetRecipientIDs() start ...");
    const SWCharString principals = BuildIDList();
    if (principals.empty())
        return S_OK;

    // A user counts unless excluded, and a group stands for its members. Other kinds add nothing,
    // and a failure to read the kind is passed on.
    RETURN_IF_FAILED(ReadObjects(RecipientQuery(principals), [&](LONG id, ISInfoObject* principal) {
        const Result<LONG> kind = GetPrincipalKind(principal);
        if (kind.Or({}) == OBTYPE_USER && !m_excludedPrincipals.Lookup(id))
            users.push_back(id);
        return kind.Or({}) == OBTYPE_USER_GROUP ? AddGroupMembers(principal, users) : kind.hr;
    }));
    MakeAscending(users);
    STrace(L"GetRecipientIDs() end");
    return S_OK;
}

HRESULT ScopeHelper::AddGroupMembers(ISInfoObject* group, std::vector<LONG>& users) const
{
    Result<std::vector<LONG>> read = GetMemberIDs(group);
    // The code is saved before `read` is moved from, and returned once the members that did arrive
    // have been added.
    const HRESULT hr = read.hr;
    const std::vector<LONG> members = std::move(read).Or({});
    std::ranges::copy_if(members, std::back_inserter(users),
                         [&](LONG user) { return !m_excludedPrincipals.Lookup(user); });
    return hr;
}

HRESULT ScopeHelper::GetUsersWithProfileValues(std::vector<LONG>& users) const
{
    // With no profile in use nobody can hold a value, so every recipient ends up in the result.
    if (m_profiles.IsEmpty())
        return S_OK;
    // The query knows only the profiles, so it can also yield users who are not recipients. The
    // subtraction ignores them.
    RETURN_IF_FAILED(ReadObjects(ProfileUserQuery(JoinIDs(m_profiles)), [&](LONG id, ISInfoObject* /*user*/) {
        users.push_back(id);
        return S_OK;
    }));
    MakeAscending(users);
    return S_OK;
}
