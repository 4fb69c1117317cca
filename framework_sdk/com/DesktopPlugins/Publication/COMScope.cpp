/*
 * Wraps resolved scopes in COM objects for clients. CComScopes keeps the scope array and passes
 * the scope at a given index to MakeElement, which yields a CComScope. Both getters of CComScope
 * go through HandOut, which builds a collection once and keeps it. Init must run before the
 * getters, because get_Principals reads through m_pScope.
 */
#include "COMScope.h"

#include "COMProfileValue.h"
#include "vklib/ErrorReporter.h"

void CComScope::Init(CSmartRefCountPtr<Scope> scope, LCID locale) noexcept
{
    m_ObjectLocale = locale;
    m_pScope = std::move(scope);
}

template <class Collection, class Interface, class Content>
HRESULT CComScope::HandOut(Call& call, CComPtr<Interface>& kept, const Content& content, Interface** out)
{
    if (!out)
        return call.NullPointer(L"Invalid pointer ppVal", CLSID_Publication);

    // The lock covers both the test and the creation, so two threads that ask at once still
    // receive the same collection.
    const auto lock = Lock();
    if (!kept) {
        ObjectPtr<Collection> collection;
        if (FAILED(CComObject<Collection>::CreateInstance(collection)))
            return ReportBrenlowError(CLSID_PublicationScope, IID_ISScope, MSG_SUBOBJECT_NOT_CREATED, {},
                                      call.Exit(E_OUTOFMEMORY));
        RETURN_IF_FAILED(collection->Init(content, GetObjectLocale()));
        // Kept only after Init has succeeded: a failed Init leaves `kept` null, and the next
        // request starts afresh.
        kept = std::move(collection);
    }
    return kept.CopyTo(out);
}

HRESULT CComScope::get_Principals(ISScopePrincipals** users) noexcept
{
    return GuardedCall("CComScope::get_Principals", Traced(In(TracePointer, users)), [&](Call& call) {
        return HandOut<CComScopePrincipals>(call, m_pPrincipals, m_pScope->principals, users);
    });
}

HRESULT CComScope::get_ProfileValues(ISProfileValues** values) noexcept
{
    const auto arguments = Traced(OnSuccess(TraceImplPtr<CComProfileValues>, values));
    return GuardedCall("CComScope::get_ProfileValues", arguments, [&](Call& call) {
        return HandOut<CComProfileValues>(call, m_pProfileValues, m_pScope, values);
    });
}

HRESULT CComScopes::Init(ScopeArray scopes, LCID locale)
{
    m_Scopes = std::move(scopes);
    // The count comes from the member, since the parameter has just been moved from.
    return Fill(m_Scopes.GetCount(), locale);
}

HRESULT CComScopes::CreateElementObject(std::size_t index, CComPtr<ISScope>& element) const
{
    return MakeElement<CComScope>(element, m_Scopes[index]);
}

void CComScopes::CopyDataTo(CComScopes& copy) const
{
    copy.m_Scopes = m_Scopes;
}
