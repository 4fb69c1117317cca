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
    if (kind.value == OBTYPE_USER)
        return Then(GetInterface<ISUserObject>(principal), ofUser);
    if (kind.value == OBTYPE_USER_GROUP)
        return Then(GetInterface<ISUserGroupObject>(principal), ofGroup);
    return {kind.hr};
}

Result<std::vector<LONG>> GetIDs(const Result<CComPtr<ISIdList>>& list)
{
    return list.value ? GetItems(list.value) : Result<std::vector<LONG>>{list.hr};
}

} // namespace

void MakeAscending(std::vector<LONG>& ids)
{
    // Lists mostly come in that order already.
    if (!std::is_sorted(ids.begin(), ids.end()))
        std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

Result<LONG> GetPrincipalKind(ISInfoObject* principal)
{
    const Result<LONG> kind = Get(principal, &ISInfoObject::get_ObjectType);
    if (kind && kind.value != OBTYPE_USER && kind.value != OBTYPE_USER_GROUP)
        SAssertFailed("false", L"Return object should be users or groups, but return obtype is: %1", kind.value);
    return kind;
}

Result<std::vector<LONG>> GetParentGroupIDs(ISInfoObject* principal)
{
    auto groups = GetIDs(GetList(principal, &ISUserObject::get_Groups, &ISUserGroupObject::get_ParentGroups));
    MakeAscending(groups.value);
    return groups;
}

Result<ProfileTexts> GetOwnValues(ISInfoObject* principal, const PXSet<LONG>& profiles)
{
    const auto list = GetList(principal, &ISUserObject::get_ProfileValues, &ISUserGroupObject::get_ProfileValues);
    if (!list.value)
        return {list.hr};

    ProfileTexts texts;
    const HRESULT hr = ForEachItem(list.value, [&](ISPrincipalProfileValue* value) {
        const Result<LONG> profile = Get(value, &ISPrincipalProfileValue::get_ProfileID);
        if (!profile || !profiles.Lookup(profile.value))
            return profile.hr;
        Result<SWCharString> text = Get(value, &ISPrincipalProfileValue::get_Formula);
        texts[profile.value] = std::move(text.value);
        return text.hr;
    });
    return {hr, SUCCEEDED(hr) ? std::move(texts) : ProfileTexts()};
}

Result<std::vector<LONG>> GetMemberIDs(ISInfoObject* group)
{
    return GetIDs(Then(GetInterface<ISUserGroupObject>(group), &ISUserGroupObject::get_Users));
}
