/*
 * Reads the direct groups and the profile values of a user or group object into plain C++
 * containers. GetPrincipalFacts picks the interface by the object's kind, and the ReadFacts
 * template then does the same work for both, given the getter that lists the groups. Platform
 * failures travel as the HRESULT inside each Result, so a caller must look at it before using the
 * value.
 */
#include "FindScopes/Principals.h"

#include "api/Access.h"
#include "api/Directory.h"
#include "vklib/Trace.h"

#include <algorithm>

namespace {

Result<std::vector<LONG>> GetIDs(const Result<CComPtr<ISIdList>>& list)
{
    // A getter that succeeds with a null list gives no IDs and keeps its success code, so having
    // no list is not a failure.
    return list && list.Value() ? GetItems(list.Value()) : Result<std::vector<LONG>>{list.hr};
}

/// Adds to `texts`, which the caller drops after a failure.
HRESULT ReadOwnValues(const Result<CComPtr<ISPrincipalProfileValues>>& list, const PXSet<LONG>& profiles,
                      ProfileTexts& texts)
{
    RETURN_IF_FAILED(list.hr);
    return ForEachItem(list.Value(), [&](ISPrincipalProfileValue* value) {
        const Result<LONG> profile = Get(value, &ISPrincipalProfileValue::get_ProfileID);
        // One return serves two cases: a failed read hands back its failure, while a profile that
        // is not in use hands back a success code and is skipped before its formula is read.
        if (!profile || !profiles.Lookup(profile.Value()))
            return profile.hr;
        Result<SWCharString> text = Get(value, &ISPrincipalProfileValue::get_Formula);
        // Taken before the next line moves from `text`. A failed read still leaves an entry with
        // an empty text.
        const HRESULT read = text.hr;
        texts[profile.Value()] = std::move(text).Or({});
        return read;
    });
}

/// Users and groups have both lists, each through its own interface.
template <class Principal>
Result<PrincipalFacts> ReadFacts(const Result<CComPtr<Principal>>& principal,
                                 HRESULT (Principal::*getGroups)(ISIdList**) noexcept, const PXSet<LONG>& profiles)
{
    if (!principal)
        return {principal.hr};
    PrincipalFacts facts;
    if (!profiles.IsEmpty()) {
        const HRESULT hr = ReadOwnValues(Get(principal.Value(), &Principal::get_ProfileValues), profiles, facts.values);
        if (FAILED(hr))
            return {hr};
    }
    Result<std::vector<LONG>> groups = GetIDs(Get(principal.Value(), getGroups));
    if (!groups)
        return {groups.hr};
    const HRESULT hr = groups.hr;
    MakeAscending(groups.Value());
    facts.groups = std::move(groups.Value());
    return Result<PrincipalFacts>::Of(hr, std::move(facts));
}

} // namespace

void MakeAscending(std::vector<LONG>& ids)
{
    // Lists mostly come in that order already.
    if (!std::is_sorted(ids.begin(), ids.end()))
        std::sort(ids.begin(), ids.end());
    // std::unique drops only neighbouring repeats, so the order must come first: 7, 3, 7 becomes
    // 3, 7, 7 and then 3, 7.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

Result<LONG> GetPrincipalKind(ISInfoObject* principal)
{
    const Result<LONG> kind = Get(principal, &ISInfoObject::get_ObjectType);
    if (kind && kind.Value() != OBTYPE_USER && kind.Value() != OBTYPE_USER_GROUP)
        SAssertFailed("false", L"Return object should be users or groups, but return obtype is: %1", kind.Value());
    return kind;
}

Result<PrincipalFacts> GetPrincipalFacts(ISInfoObject* principal, const PXSet<LONG>& profiles)
{
    const Result<LONG> kind = GetPrincipalKind(principal);
    if (kind.Or({}) == OBTYPE_USER)
        return ReadFacts(GetInterface<ISUserObject>(principal), &ISUserObject::get_Groups, profiles);
    if (kind.Or({}) == OBTYPE_USER_GROUP)
        return ReadFacts(GetInterface<ISUserGroupObject>(principal), &ISUserGroupObject::get_ParentGroups, profiles);
    // Carries the failure when the kind could not be read. An object of another kind gets a
    // success code with empty facts.
    return {kind.hr};
}

Result<std::vector<LONG>> GetMemberIDs(ISInfoObject* group)
{
    // The IDs stay in the list's own order, unlike PrincipalFacts::groups.
    return GetIDs(Then(GetInterface<ISUserGroupObject>(group), &ISUserGroupObject::get_Users));
}
