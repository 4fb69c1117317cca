// The profile values of one scope as clients see them: read-only. Any thread may call these objects.
#pragma once

#include "FindScopes/Scope.h"
#include "api/Publication.h"
#include "common/enumimpl.h"

class CComProfileValue : public DualObject<ISProfileValue> {
public:
    void Init(LONG profileId, CSmartRefCountPtr<ProfileValue> value, LCID locale) noexcept;

    HRESULT get_ProfileID(LONG* id) noexcept override;
    HRESULT put_ProfileID(LONG id) noexcept override;
    HRESULT get_Formula(BSTR* formula) noexcept override;
    HRESULT put_Formula(BSTR formula) noexcept override;

private:
    LONG m_ProfileID = 0;
    CSmartRefCountPtr<ProfileValue> m_pValue;
};

/// By ascending profile ID. It keeps the scope alive.
class CComProfileValues : public IEnumImpl<CComProfileValues, ISProfileValues, ISProfileValue, CLSID_ProfileValues> {
public:
    HRESULT Init(CSmartRefCountPtr<Scope> scope, LCID locale);

    HRESULT Add(LONG profileId, ISProfileValue** value) noexcept override;
    HRESULT Delete(VARIANT index) noexcept override;
    HRESULT Clear() noexcept override;

private:
    HRESULT CreateElementObject(std::size_t index, CComPtr<ISProfileValue>& element) const override;
    void CopyDataTo(CComProfileValues& copy) const override;

    CSmartRefCountPtr<Scope> m_pScope;
};
