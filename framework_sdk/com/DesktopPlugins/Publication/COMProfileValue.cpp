#include "COMProfileValue.h"

#include "vklib/ErrorReporter.h"

namespace {

HRESULT ReportReadOnly() noexcept
{
    return ReportBrenlowError(CLSID_ObjectRelativeIDs, IID_ISObjectRelativeIDs, MSG_PROPERTY_READ_ONLY, {},
                              E_PROPERTY_READ_ONLY);
}

} // namespace

void CComProfileValue::Init(LONG profileId, CSmartRefCountPtr<ProfileValue> value, LCID locale) noexcept
{
    m_ObjectLocale = locale;
    m_ProfileID = profileId;
    m_pValue = std::move(value);
}

HRESULT CComProfileValue::get_ProfileID(LONG* id) noexcept
{
    return GuardedCall("CComProfileValue::get_ProfileID", Traced(Out(TraceLongPtr, id)), [&](Call& call) {
        if (!id)
            return call.NullPointer(L"Invalid pointer pVal", CLSID_Publication);
        *id = m_ProfileID;
        return S_OK;
    });
}

HRESULT CComProfileValue::put_ProfileID(LONG /*id*/) noexcept
{
    return ReportReadOnly();
}

HRESULT CComProfileValue::get_Formula(BSTR* formula) noexcept
{
    return GuardedCall("CComProfileValue::get_Formula", Traced(In(TracePointer, formula)), [&](Call& call) {
        if (!formula)
            return call.NullPointer(L"Invalid pointer pVal", CLSID_Publication);
        return CopyToBstr(m_pValue->formula, formula);
    });
}

HRESULT CComProfileValue::put_Formula(BSTR /*formula*/) noexcept
{
    return ReportReadOnly();
}

HRESULT CComProfileValues::Init(CSmartRefCountPtr<Scope> scope, LCID locale)
{
    m_pScope = std::move(scope);
    return Fill(m_pScope->profileValues.size(), locale);
}

HRESULT CComProfileValues::Add(LONG /*profileId*/, ISProfileValue** /*value*/) noexcept
{
    return ReportReadOnly();
}

HRESULT CComProfileValues::Delete(VARIANT /*index*/) noexcept
{
    return ReportReadOnly();
}

HRESULT CComProfileValues::Clear() noexcept
{
    return ReportReadOnly();
}

HRESULT CComProfileValues::CreateElementObject(std::size_t index, CComPtr<ISProfileValue>& element) const
{
    const auto& [profileId, value] = m_pScope->profileValues[index];
    return MakeElement<CComProfileValue>(element, profileId, value);
}

void CComProfileValues::CopyDataTo(CComProfileValues& copy) const
{
    copy.m_pScope = m_pScope;
}
