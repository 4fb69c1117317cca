// Who receives what: the profile targets, and the two results of resolving the recipients.
#include "PublicationPlg/PublicationPlg.h"

#include "COMScope.h"
#include "FindScopes/ScopeHelper.h"
#include "PublicationProfileTargets.h"

HRESULT CPublicationPlg::get_ProfileTargets(ISPublicationProfileTargets** targets) noexcept
{
    const auto shown = Traced(OnSuccess(TraceImplPtr<CComPublicationProfileTargets>, targets));
    return GuardedCall("CPublicationPlg::get_ProfileTargets", shown, [&](Call& call) {
        RETURN_IF_FAILED(CheckCall(call, targets, L"Invalid pointer ppVal"));
        return EnsureProfileTargets(targets);
    });
}

HRESULT CPublicationPlg::EnsureProfileTargets(ISPublicationProfileTargets** targets)
{
    const auto lock = Lock();
    if (!m_pProfileTargets) {
        ObjectPtr<CComPublicationProfileTargets> collection;
        if (FAILED(CComObject<CComPublicationProfileTargets>::CreateInstance(collection)))
            return ReportError(E_OUTOFMEMORY, MSG_SUBOBJECT_NOT_CREATED, IID_ISPublication);
        const auto bag = GetPropertySubBag(WP_PX_PROFILE_TARGETS_W, eObjectProperties, true);
        RETURN_IF_FAILED(bag.hr);
        RETURN_IF_FAILED(collection->Init(bag.Value(), GetObjectLocale()));
        m_pProfileTargets = std::move(collection);
    }
    return m_pProfileTargets.CopyTo(targets);
}

template <class Collection, class Elements, class Interface, class Find>
HRESULT CPublicationPlg::Resolve(Call& call, Find find, ULONG notCreated, Interface** result)
{
    ObjectPtr<Collection> collection;
    if (FAILED(CComObject<Collection>::CreateInstance(collection)))
        return ReportError(call.Exit(E_OUTOFMEMORY), notCreated, IID_ISPublication);
    Elements elements;
    RETURN_IF_FAILED(find(elements));
    RETURN_IF_FAILED(collection->Init(std::move(elements), GetObjectLocale()));
    return collection.CopyTo(result);
}

HRESULT CPublicationPlg::get_Scopes(ISScopes** scopes) noexcept
{
    const auto shown = Traced(OnSuccess(TraceImplPtr<CComScopes>, scopes));
    return GuardedCall("CPublicationPlg::get_Scopes", shown, [&](Call& call) {
        RETURN_IF_FAILED(CheckCall(call, scopes, L"Invalid pointer ppVal"));
        const auto type = Get(PublicationFace(), &ISPublication::get_ProfileResolutionType);
        RETURN_IF_FAILED(type.hr);
        const auto find = [&](ScopeArray& found) {
            return ScopeHelper::FindScopes(PublicationFace(), type.Value(), found);
        };
        return Resolve<CComScopes, ScopeArray>(call, find, MSG_OUT_OF_MEMORY, scopes);
    });
}

HRESULT CPublicationPlg::get_NoProfileUsers(ISNoProfileUsers** users) noexcept
{
    const auto shown = Traced(OnSuccess(TraceImplPtr<CComNoProfileUsers>, users));
    return GuardedCall("CPublicationPlg::get_NoProfileUsers", shown, [&](Call& call) {
        RETURN_IF_FAILED(CheckCall(call, users, L"Invalid pointer ppVal"));
        const auto find = [&](std::vector<LONG>& found) {
            return ScopeHelper::FindNoProfileUsers(PublicationFace(), found);
        };
        return Resolve<CComNoProfileUsers, std::vector<LONG>>(call, find, MSG_SUBOBJECT_NOT_CREATED, users);
    });
}
