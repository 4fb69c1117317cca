// Resolves a publication's recipients: it reads the publication and the repository, and leaves the computation to
// GroupTree and ScopeBuilder. Each resolution runs on a helper of its own, on the calling thread, and nothing of the
// helper outlives the call: what it has worked out refers into the caller's result, and would be wrong for another.
//
// Every failure of the platform fails the resolution: a result that lacked a group or a value would send somebody a
// document with the wrong filter.
#pragma once

#include "FindScopes/GroupTree.h"
#include "FindScopes/ScopeBuilder.h"
#include "api/Publication.h"
#include "common/QueryPager.h"

#include <unordered_set>

class ScopeHelper {
public:
    /// Appends the scopes in the order in which the recipients, by ascending ID, first receive them. After a failure
    /// `result` is incomplete and must be discarded. `resolutionType` is a QvProfileResolutionType. Groups that are
    /// each other's members in more ways than GroupTree may walk fail it with MSG_GROUPS_TANGLED.
    static HRESULT FindScopes(ISPublication* publication, LONG resolutionType, ScopeArray& result);

    /// Appends, ascending, the recipients who hold no value of a profile in use. A failure appends nothing.
    static HRESULT FindNoProfileUsers(ISPublication* publication, std::vector<LONG>& users);

private:
    explicit ScopeHelper(ISPublication* publication, LONG resolutionType = qvTreeWalk)
        : m_publication(publication), m_resolutionType(resolutionType)
    {
    }
    ScopeHelper(const ScopeHelper&) = delete;
    ScopeHelper& operator=(const ScopeHelper&) = delete;

    /// Runs `resolution`, which makes its own helper, and reports what it throws: a failed allocation, or a tangle of
    /// groups past the bound of the walk.
    static HRESULT Run(FunctionRef<HRESULT()> resolution);
    HRESULT FindScopes(ScopeArray& result);
    HRESULT FindNoProfileUsers(std::vector<LONG>& users);

    using ObjectVisitor = FunctionRef<HRESULT(LONG id, ISInfoObject* object)>;
    using ListGetter = HRESULT (ISPublication::*)(ISObjectRelativeIDs**) noexcept;

    // Reading the publication.

    HRESULT ReadIDCollection(ListGetter getList, PXSet<LONG>& ids) const;
    HRESULT ReadPrincipals();
    HRESULT ReadExcludedPrincipals();
    HRESULT ReadTargetedProfiles(PXSet<LONG>& profiles) const;
    /// A profile of the publication is in use when it has targets of its own or the publication has one for it.
    HRESULT GetProfilesInUse();
    /// The principals that are not excluded, as a query lists them. The members of an excluded group are still
    /// recipients when another principal leads to them.
    SWCharString BuildIDList() const;

    // Reading the repository.

    Result<CComPtr<ISObjectCollection>> QueryInfoObjects(const SWCharString& query) const;
    HRESULT ReadPages(const QueryByID& query, PageVisitor visit) const;
    HRESULT ReadObjects(const QueryByID& query, ObjectVisitor visit) const;
    static HRESULT ForEachObject(ISObjectCollection* page, ObjectVisitor visit);

    // The scopes.

    /// The groups that the user or group belongs to directly, ascending. The same read gives the values that it
    /// holds itself of the profiles in use, which go to LoadProfileValues.
    Result<std::vector<LONG>> GetParentGroupIDs(LONG id, ISInfoObject* principal);
    /// Gives the tree the values of the profiles in use that a user or group holds itself.
    void LoadProfileValues(LONG id, const ProfileTexts& own);
    HRESULT ResolveRecipients(ScopeArray& result);
    HRESULT ResolveUserPage(ISObjectCollection* page, ScopeBuilder& builder);
    HRESULT LoadGroupObjects(const std::vector<LONG>& groups);

    // The users without values. Both lists come out ascending.

    HRESULT GetRecipientIDs(std::vector<LONG>& users) const;
    HRESULT GetUsersWithProfileValues(std::vector<LONG>& users) const;
    /// Appends, in any order, the group's own users who are not excluded.
    HRESULT AddGroupMembers(ISInfoObject* group, std::vector<LONG>& users) const;

    CComPtr<ISPublication> m_publication;
    PXSet<LONG> m_principals;
    PXSet<LONG> m_excludedPrincipals;
    /// The profiles in use.
    PXSet<LONG> m_profiles;
    LONG m_resolutionType;
    /// The groups that have been asked for, found or not. A group's ancestors come with it.
    std::unordered_set<LONG> m_groupsAsked;
    CombinationTable m_combinations;
    GroupTree m_tree{m_combinations};
};
