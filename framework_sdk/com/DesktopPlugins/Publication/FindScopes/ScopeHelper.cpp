// What both resolutions read, and how.
#include "FindScopes/ScopeHelper.h"

#include "FindScopes/RecipientQueries.h"
#include "api/Directory.h"
#include "api/Messages.h"
#include "vklib/ErrorReporter.h"
#include "vklib/Trace.h"

#include <new>

HRESULT ScopeHelper::Run(FunctionRef<HRESULT()> resolution)
{
    // Only these two exceptions become failure codes; any other passes through to the caller.
    try {
        return resolution();
    } catch (const std::bad_alloc&) {
        return ReportBrenlowError(GUID_NULL, GUID_NULL, MSG_OUT_OF_MEMORY, {}, E_OUTOFMEMORY);
    } catch (const GroupTangle& tangle) {
        return ReportBrenlowError(GUID_NULL, GUID_NULL, MSG_GROUPS_TANGLED, {SWCharStringConv::ToString(tangle.group)},
                                  E_FAIL);
    }
}

HRESULT ScopeHelper::ReadIDCollection(ListGetter getList, PXSet<LONG>& ids) const
{
    // A clone stands still. In the list itself, another thread's deletion would move an ID past the walk.
    const auto list = Then(Get(m_publication, getList), &ISObjectRelativeIDs::Clone);
    RETURN_IF_FAILED(list.hr);
    return ForEachItem(list.Value(), [&](LONG id) {
        ids.Add(id);
        return S_OK;
    });
}

HRESULT ScopeHelper::ReadPrincipals()
{
    return ReadIDCollection(&ISPublication::get_Principals, m_principals);
}

HRESULT ScopeHelper::ReadExcludedPrincipals()
{
    return ReadIDCollection(&ISPublication::get_ExcludedPrincipals, m_excludedPrincipals);
}

HRESULT ScopeHelper::ReadTargetedProfiles(PXSet<LONG>& profiles) const
{
    // Cloned for the same reason as the lists in ReadIDCollection.
    const auto targets =
        Then(Get(m_publication, &ISPublication::get_ProfileTargets), &ISPublicationProfileTargets::Clone);
    RETURN_IF_FAILED(targets.hr);
    return ForEachItem(targets.Value(), [&](ISPublicationProfileTarget* target) {
        const Result<LONG> profile = Get(target, &ISPublicationProfileTarget::get_ProfileID);
        if (profile)
            profiles.Add(profile.Value());
        return profile.hr;
    });
}

HRESULT ScopeHelper::GetProfilesInUse()
{
    PXSet<LONG> listed;
    RETURN_IF_FAILED(ReadIDCollection(&ISPublication::get_Profiles, listed));
    // With no profile listed, the query below would have no IDs to ask for. m_profiles stays
    // empty, and GetPrincipalFacts then reads no values.
    if (listed.IsEmpty())
        return S_OK;
    PXSet<LONG> targeted;
    RETURN_IF_FAILED(ReadTargetedProfiles(targeted));

    // One paged query covers all the listed profiles, and the publication's own targets are
    // gathered beforehand so that each visit needs just a lookup. If 4, 7 and 9 are listed, 4 has
    // targets of its own and the publication has one for 7, then 4 and 7 are in use. A listed
    // profile that the query does not return is left out, even when the publication has a target
    // for it.
    return ReadObjects(ProfileQuery(JoinIDs(listed)), [&](LONG id, ISInfoObject* profile) {
        const auto targets = Then(GetInterface<ISProfileObject>(profile), &ISProfileObject::get_ProfileTargets);
        // Then hands an earlier failure on, so the one check below covers the interface, the
        // target list and the count.
        const Result<LONG> ownTargets = Then(targets, &ISPropertyList::get_Count);
        RETURN_IF_FAILED(ownTargets.hr);
        if (ownTargets.Value() > 0 || targeted.Lookup(id))
            m_profiles.Add(id);
        return S_OK;
    });
}

// Needs both ReadPrincipals and ReadExcludedPrincipals to have run. With principals 3, 5 and 8,
// and 5 excluded, it lists 3 and 8 and asserts on 5. When every principal is excluded there is
// nothing to list, which a caller must allow for before putting the result into a query.
SWCharString ScopeHelper::BuildIDList() const
{
    std::vector<LONG> included;
    for (const LONG id : m_principals) {
        if (m_excludedPrincipals.Lookup(id))
            SAssertFailed("false", L"The ID %1 is in both lists", id);
        else
            included.push_back(id);
    }
    return JoinIDs(included);
}

Result<CComPtr<ISObjectCollection>> ScopeHelper::QueryInfoObjects(const SWCharString& query) const
{
    STrace(L"ScopeHelper::QueryInfoObjects: query clause = %1", query);
    auto page = Then(GetRepository(m_publication.Get()), &ISObjectRepository::Query, CComBSTR(query));
    // A failed query is returned without this trace, so a start without an end in the trace marks
    // a failure.
    if (page)
        STrace(L"ScopeHelper::QueryInfoObjects() end");
    return page;
}

HRESULT ScopeHelper::ReadPages(const QueryByID& query, PageVisitor visit) const
{
    // Runs the text of a single page; ForEachPage supplies that text from the parts of `query`.
    const auto run = [this](const SWCharString& text) { return QueryInfoObjects(text); };
    return ForEachPage(query, run, visit);
}

HRESULT ScopeHelper::ReadObjects(const QueryByID& query, ObjectVisitor visit) const
{
    return ReadPages(query, [&](ISObjectCollection* page) { return ForEachObject(page, visit); });
}

HRESULT ScopeHelper::ForEachObject(ISObjectCollection* page, ObjectVisitor visit)
{
    return ForEachItem(page, [&](ISInfoObject* object) {
        const Result<LONG> id = Get(object, &ISInfoObject::get_ID);
        // An object whose ID cannot be read is not visited, and its failure goes back in place of
        // the visitor's result.
        return id ? visit(id.Value(), object) : id.hr;
    });
}
