#include "FindScopes/Principals.h"

#include "api/Access.h"
#include "api/Directory.h"
#include "vklib/Trace.h"

#include <algorithm>

namespace {

/// A list that users and groups both have, each through its own interface. Success and null for any other kind.
template <class List>
Result<CComPtr<List>> GetList(ISInfoObject* principal, HRESULT (ISUserObject::*ofUser)(List**) noexcept,
                              HRESULT (ISUserGroupObject::*ofGroup)(List**) noexcept)
{
    const Result<LONG> kind = GetPrincipalKind(principal);
    if (kind.Or({}) == OBTYPE_USER)
        return Then(GetInterface<ISUserObject>(principal), ofUser);
    if (kind.Or({}) == OBTYPE_USER_GROUP)
        return Then(GetInterface<ISUserGroupObject>(principal), ofGroup);
    return {kind.hr};
}

Result<std::vector<LONG>> GetIDs(const Result<CComPtr<ISIdList>>& list)
{
    return list && list.Value() ? GetItems(list.Value()) : Result<std::vector<LONG>>{list.hr};
}

} // namespace

void MakeAscending(std::vector<LONG>& ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

Result<LONG> GetPrincipalKind(ISInfoObject* principal)
{
    const Result<LONG> kind = Get(principal, &ISInfoObject::get_ObjectType);
    if (kind && kind.Value() != OBTYPE_USER && kind.Value() != OBTYPE_USER_GROUP)
        SAssertFailed("false", L"Return object should be users or groups, but return obtype is: %1", kind.Value());
    return kind;
}

Result<std::vector<LONG>> GetParentGroupIDs(ISInfoObject* principal)
{
    auto groups = GetIDs(GetList(principal, &ISUserObject::get_Groups, &ISUserGroupObject::get_ParentGroups));
    if (groups)
        MakeAscending(groups.Value());
    return groups;
}

Result<ProfileTexts> GetOwnValues(ISInfoObject* principal, const PXSet<LONG>& profiles)
{
    const auto list = GetList(principal, &ISUserObject::get_ProfileValues, &ISUserGroupObject::get_ProfileValues);
    if (!list || !list.Value())
        return {list.hr};

    ProfileTexts texts;
    const HRESULT hr = ForEachItem(list.Value(), [&](ISPrincipalProfileValue* value) {
        const Result<LONG> profile = Get(value, &ISPrincipalProfileValue::get_ProfileID);
        if (!profile || !profiles.Lookup(profile.Value()))
            return profile.hr;
        Result<SWCharString> text = Get(value, &ISPrincipalProfileValue::get_Formula);
        const HRESULT read = text.hr;
        texts[profile.Value()] = std::move(text).Or({});
        return read;
    });
    return {hr, SUCCEEDED(hr) ? std::move(texts) : ProfileTexts()};
}

Result<std::vector<LONG>> GetMemberIDs(ISInfoObject* group)
{
    return GetIDs(Then(GetInterface<ISUserGroupObject>(group), &ISUserGroupObject::get_Users));
}
