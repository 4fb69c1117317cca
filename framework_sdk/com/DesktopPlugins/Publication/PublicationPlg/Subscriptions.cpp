// One user's subscription, which is an edit of the principals and the excluded principals.
#include "PublicationPlg/PublicationPlg.h"

#include "api/Access.h"
#include "common/PendingEdits.h"
#include "common/QueryPager.h"
#include "common/propbagutil.h"

namespace {

Result<bool> Holds(ISObjectRelativeIDs* list, LONG userId)
{
    const Result<LONG> found = Get(list, &ISObjectRelativeIDs::get_Item, CComVariant(MakeIDName(userId)));
    if (found && found.Value() != userId)
        SAssertFailed("retID == userID", L"The return id should equal to principal id, %1, %2", userId, found.Value());
    return Result<bool>::Of(UnlessMissing(found.hr), SUCCEEDED(found.hr));
}

Result<bool> IsInListedGroup(ISInfoObject* publication, ISObjectRelativeIDs* principals, LONG userId)
{
    const auto snapshot = Get(principals, &ISObjectRelativeIDs::Clone);
    if (!snapshot)
        return {snapshot.hr};
    const auto ids = GetItems(snapshot.Value());
    if (!ids)
        return {ids.hr};
    const SWCharString query = Concat(
        {L"select top 1 px_id from dx_systemobjs where px_kind = 'UserGroup' and px_id in (", JoinIDs(ids.Value()),
         L") and Ancestors(\"PX_NAME = 'UserGroup-User'\", \"PX_ID = ", SWCharStringConv::ToString(userId), L"\")"});
    const auto groups = Then(GetRepository(publication), &ISObjectRepository::Query, CComBSTR(query));
    const Result<LONG> count = Then(groups, &ISObjectCollection::get_Count);
    return Result<bool>::Of(count.hr, count.Or({}) > 0);
}

Result<bool> Receives(ISPublication* publication, ISObjectRelativeIDs* principals, LONG userId)
{
    const auto excluded = Get(publication, &ISPublication::get_ExcludedPrincipals);
    if (!excluded)
        return {excluded.hr};
    if (const Result<bool> isExcluded = Holds(excluded.Value(), userId); !isExcluded || isExcluded.Value())
        return Result<bool>::Of(isExcluded.hr, false);
    if (const Result<bool> isListed = Holds(principals, userId); !isListed || isListed.Value())
        return isListed;
    return IsInListedGroup(publication, principals, userId);
}

} // namespace

HRESULT CPublicationPlg::Subscribe(LONG userId) noexcept
{
    return MoveUser("CPublicationPlg::Subscribe", userId,
                    {&ISPublication::get_ExcludedPrincipals, WP_PX_EXCLUDED_PRINCIPALS_W},
                    {&ISPublication::get_Principals, WP_PX_PRINCIPALS_W});
}

HRESULT CPublicationPlg::Unsubscribe(LONG userId) noexcept
{
    return MoveUser("CPublicationPlg::Unsubscribe", userId, {&ISPublication::get_Principals, WP_PX_PRINCIPALS_W},
                    {&ISPublication::get_ExcludedPrincipals, WP_PX_EXCLUDED_PRINCIPALS_W});
}

HRESULT CPublicationPlg::MoveUser(const char* method, LONG userId, Audience from, Audience to) noexcept
{
    return GuardedCall(method, Traced(userId), [&](Call& call) {
        if (!HasInfoObject())
            return call.WithoutExitLine(E_FAIL);
        const auto lock = Lock();

        const auto source = Get(PublicationFace(), from.getter);
        RETURN_IF_FAILED(source.hr);
        const Result<bool> inSource = Holds(source.Value(), userId);
        RETURN_IF_FAILED(inSource.hr);
        if (inSource.Value())
            RETURN_IF_FAILED(source.Value()->Delete(CComVariant(MakeIDName(userId))));
        RETURN_IF_FAILED(NotePendingEdit(from.name, false, userId));

        const auto target = Get(PublicationFace(), to.getter);
        RETURN_IF_FAILED(target.hr);
        const Result<bool> inTarget = Holds(target.Value(), userId);
        RETURN_IF_FAILED(inTarget.hr);
        if (!inTarget.Value())
            RETURN_IF_FAILED(target.Value()->Add(userId));
        return NotePendingEdit(to.name, true, userId);
    });
}

HRESULT CPublicationPlg::NotePendingEdit(std::wstring_view list, bool add, LONG userId)
{
    const BagResult bag = Get(InfoObjectFace(), &ISInfoObject::get_Properties);
    RETURN_IF_FAILED(bag.hr);
    CComPtr<ISPropertyList> opposite;
    const HRESULT found = GetListBag(bag.Value(), GetEditListName(list, {}, !add), opposite, false, false);
    if (found != E_ITEM_NOT_FOUND) {
        RETURN_IF_FAILED(found);
        RETURN_IF_FAILED(UnlessMissing(opposite->Delete(CComVariant(SWCharStringConv::ToString(userId)))));
    }

    CComPtr<ISPropertyList> pending;
    RETURN_IF_FAILED(GetListBag(bag.Value(), GetEditListName(list, {}, add), pending, true, false));
    const CComVariant user(userId);
    return AppendMissingItems(pending, {&user, 1});
}

HRESULT CPublicationPlg::IsSubscribed(LONG userId, VARIANT_BOOL* subscribed) noexcept
{
    const auto shown = Traced(userId, Out(TraceVariantBoolPtr, subscribed));
    return GuardedCall("CPublicationPlg::IsSubscribed", shown, [&](Call& call) {
        RETURN_IF_FAILED(CheckCall(call, subscribed, L"Invalid pointer pisSubscribed"));
        const auto principals = Get(PublicationFace(), &ISPublication::get_Principals);
        RETURN_IF_FAILED(principals.hr);
        const Result<LONG> count = GetCount(principals.Value());
        if (!count)
            return call.WithoutExitLine(count.hr);
        if (count.Value() == 0)
            return AnswerBool(false, subscribed);

        const Result<bool> receives = Receives(PublicationFace(), principals.Value(), userId);
        RETURN_IF_FAILED(receives.hr);
        return AnswerBool(receives.Value(), subscribed);
    });
}
