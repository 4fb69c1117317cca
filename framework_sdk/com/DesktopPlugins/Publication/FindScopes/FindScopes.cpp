// The resolution of the recipients into scopes.
#include "FindScopes/Principals.h"
#include "FindScopes/RecipientQueries.h"
#include "FindScopes/ScopeHelper.h"
#include "vklib/Trace.h"

HRESULT ScopeHelper::FindScopes(ISPublication* publication, LONG resolutionType, ScopeArray& result)
{
    return Run([&] { return ScopeHelper(publication, resolutionType).FindScopes(result); });
}

HRESULT ScopeHelper::FindScopes(ScopeArray& result)
{
    STrace(L"FindScopes() start ...");
    RETURN_IF_FAILED(ReadPrincipals());
    if (m_principals.IsEmpty())
        return S_OK;
    RETURN_IF_FAILED(ReadExcludedPrincipals());
    RETURN_IF_FAILED(GetProfilesInUse());
    RETURN_IF_FAILED(ResolveRecipients(result));
    STrace(L"FindScopes() end");
    return S_OK;
}

// The values come with the users and groups that the resolution reads, so that it reads none of the principals
// that hold a value but lead to no recipient, and each principal's face is asked once for both.
Result<std::vector<LONG>> ScopeHelper::GetParentGroupIDs(LONG id, ISInfoObject* principal)
{
    Result<PrincipalFacts> facts = GetPrincipalFacts(principal, m_profiles);
    if (!facts)
        return {facts.hr};
    LoadProfileValues(id, facts.Value().values);
    return Result<std::vector<LONG>>::Of(facts.hr, std::move(facts.Value().groups));
}

void ScopeHelper::LoadProfileValues(LONG id, const ProfileTexts& own)
{
    if (!m_profiles.IsEmpty())
        m_tree.SetOwnValues(id, own);
}

HRESULT ScopeHelper::ResolveRecipients(ScopeArray& result)
{
    const SWCharString principals = BuildIDList();
    if (principals.empty())
        return S_OK;
    ScopeBuilder builder(m_combinations, m_profiles, m_resolutionType, result);
    return ReadPages(RecipientUserQuery(principals, !m_profiles.IsEmpty()),
                     [&](ISObjectCollection* page) { return ResolveUserPage(page, builder); });
}

HRESULT ScopeHelper::ResolveUserPage(ISObjectCollection* page, ScopeBuilder& builder)
{
    struct User {
        LONG id;
        std::vector<LONG> groups;
    };
    std::vector<User> users;
    std::vector<LONG> allGroups;
    RETURN_IF_FAILED(ForEachObject(page, [&](LONG id, ISInfoObject* user) {
        if (m_excludedPrincipals.Lookup(id))
            return S_OK;
        Result<std::vector<LONG>> groups = GetParentGroupIDs(id, user);
        if (!groups)
            return groups.hr;
        allGroups.insert(allGroups.end(), groups.Value().begin(), groups.Value().end());
        users.push_back({id, std::move(groups.Value())});
        return groups.hr;
    }));

    // Earlier pages brought their groups with all above them, so only those never asked for are new. A repository
    // may refuse an empty list of IDs, and then nothing is lost.
    std::erase_if(allGroups, [&](LONG group) { return m_groupsAsked.contains(group); });
    MakeAscending(allGroups);
    m_groupsAsked.insert(allGroups.begin(), allGroups.end());
    if (const HRESULT hr = LoadGroupObjects(allGroups); FAILED(hr) && !allGroups.empty())
        return hr;

    for (const User& user : users)
        builder.ApplyResolutionType(user.id, m_tree.WalkTree(user.id, user.groups));
    return S_OK;
}

HRESULT ScopeHelper::LoadGroupObjects(const std::vector<LONG>& groups)
{
    return ReadObjects(GroupQuery(JoinIDs(groups), !m_profiles.IsEmpty()), [&](LONG id, ISInfoObject* group) {
        m_groupsAsked.insert(id);
        if (m_tree.HasGroup(id))
            return S_OK;
        Result<std::vector<LONG>> parents = GetParentGroupIDs(id, group);
        if (parents)
            m_tree.AddGroup(id, std::move(parents.Value()));
        return parents.hr;
    });
}
