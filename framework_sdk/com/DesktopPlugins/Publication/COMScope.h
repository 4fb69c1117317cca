// The results of resolving a publication's recipients as clients see them: read-only snapshots, each of which may
// outlive the others. Any thread may call these objects.
#pragma once

#include "FindScopes/Scope.h"
#include "api/Publication.h"
#include "common/enumimpl.h"
#include "common/enumtypesimpl.h"

class CComScopePrincipals : public IEnumTypesImpl<CComScopePrincipals, ISScopePrincipals, CLSID_ScopePrincipals> {
public:
    HRESULT Init(const std::vector<LONG>& principals, LCID locale) { return Fill(principals, locale); }
};

class CComNoProfileUsers : public IEnumTypesImpl<CComNoProfileUsers, ISNoProfileUsers, CLSID_NoProfileUsers> {
public:
    HRESULT Init(const std::vector<LONG>& users, LCID locale) { return Fill(users, locale); }
};

/// Makes each of its two collections on the first request, and hands the same one out afterwards. It goes without
/// the free-threaded marshaler.
class CComScope : public DualObject<ISScope> {
public:
    void Init(CSmartRefCountPtr<Scope> scope, LCID locale) noexcept;

    HRESULT get_Principals(ISScopePrincipals** users) noexcept override;
    HRESULT get_ProfileValues(ISProfileValues** values) noexcept override;

protected:
    HRESULT FinalConstruct() noexcept override { return S_OK; }

private:
    template <class Collection, class Interface, class Content>
    HRESULT HandOut(Call& call, CComPtr<Interface>& kept, const Content& content, Interface** out);

    CSmartRefCountPtr<Scope> m_pScope;
    CComPtr<ISScopePrincipals> m_pPrincipals;
    CComPtr<ISProfileValues> m_pProfileValues;
};

/// In the order of the resolution. It goes without the free-threaded marshaler.
class CComScopes : public IEnumImpl<CComScopes, ISScopes, ISScope, CLSID_PublicationScopes> {
public:
    HRESULT Init(ScopeArray scopes, LCID locale);

protected:
    HRESULT FinalConstruct() noexcept override { return S_OK; }

private:
    HRESULT CreateElementObject(std::size_t index, CComPtr<ISScope>& element) const override;
    void CopyDataTo(CComScopes& copy) const override;

    ScopeArray m_Scopes;
};
