#include "DesktopPlugins/common/ProfileTargetsImpl.h"

namespace {

/// A text value cut at its first NUL character.
CComVariant TerminatedText(BSTR text)
{
    if (text)
        return CComVariant(std::wstring_view(text));
    CComVariant null;
    null.vt = VT_BSTR;
    return null;
}

} // namespace

HRESULT IProfileTargetImpl::Init(VARIANT item, LCID locale) noexcept
{
    m_ObjectLocale = locale;
    if (item.vt == VT_DISPATCH)
        m_ItemBag = InterfaceOf<ISPropertyCollection>(item.pdispVal);
    return m_ItemBag ? S_OK : E_FAIL;
}

HRESULT IProfileTargetImpl::get_ProfileID(LONG* id) noexcept
{
    return GetID("IProfileTargetImpl::get_ProfileID", Traced(id != nullptr), WP_PX_ID_W, id);
}

HRESULT IProfileTargetImpl::put_ProfileID(LONG id) noexcept
{
    return PutID("IProfileTargetImpl::put_ProfileID", WP_PX_ID_W, id);
}

HRESULT IProfileTargetImpl::get_TargetID(LONG* documentId) noexcept
{
    return GetID("IProfileTargetImpl::get_TargetID", Traced(Out(TraceLongPtr, documentId)), WP_PX_OBJID_W, documentId);
}

HRESULT IProfileTargetImpl::put_TargetID(LONG documentId) noexcept
{
    return PutID("IProfileTargetImpl::put_TargetID", WP_PX_OBJID_W, documentId);
}

HRESULT IProfileTargetImpl::get_Variable(BSTR* variable) noexcept
{
    return GetText("IProfileTargetImpl::get_Variable", WP_PX_VARIABLE_W, variable);
}

HRESULT IProfileTargetImpl::put_Variable(BSTR variable) noexcept
{
    return PutText("IProfileTargetImpl::put_Variable", WP_PX_VARIABLE_W, variable);
}

HRESULT IProfileTargetImpl::get_UniverseClass(BSTR* universeClass) noexcept
{
    return GetText("IProfileTargetImpl::get_UniverseClass", WP_PX_CLASS_W, universeClass);
}

HRESULT IProfileTargetImpl::put_UniverseClass(BSTR universeClass) noexcept
{
    return PutText("IProfileTargetImpl::put_UniverseClass", WP_PX_CLASS_W, universeClass);
}

HRESULT IProfileTargetImpl::GetID(const char* method, TraceArguments arguments, std::wstring_view property,
                                  LONG* id) const noexcept
{
    return GuardedCall(method, arguments, [&](Call& call) {
        if (!id)
            return call.NullPointer(L"Invalid pointer pVal", CLSID_Publication);
        const Result<CComVariant> stored = Read(property, VT_I4);
        RETURN_IF_FAILED(stored.hr);
        *id = stored.Value().lVal;
        return S_OK;
    });
}

HRESULT IProfileTargetImpl::PutID(const char* method, std::wstring_view property, LONG id) noexcept
{
    return GuardedCall(method, Traced(id), [&](Call&) { return Write(property, CComVariant(id)); });
}

HRESULT IProfileTargetImpl::GetText(const char* method, std::wstring_view property, BSTR* text) const noexcept
{
    return GuardedCall(method, Traced(Out(TraceBstrPtr, text)), [&](Call& call) {
        if (!text)
            return call.NullPointer(L"Invalid pointer pVal", CLSID_Publication);
        const Result<CComVariant> stored = Read(property, VT_BSTR);
        RETURN_IF_FAILED(stored.hr);
        *text = TerminatedText(stored.Value().bstrVal).Detach().bstrVal;
        return S_OK;
    });
}

HRESULT IProfileTargetImpl::PutText(const char* method, std::wstring_view property, BSTR text) noexcept
{
    return GuardedCall(method, Traced(In(TraceBstr, text)),
                       [&](Call&) { return Write(property, TerminatedText(text)); });
}

Result<CComVariant> IProfileTargetImpl::Read(std::wstring_view property, VARTYPE type) const
{
    if (!m_ItemBag)
        return {E_FAIL};
    Result<CComVariant> stored = GetValue(m_ItemBag, property);
    if (stored)
        stored.hr = stored.Value().ChangeType(type);
    return stored;
}

HRESULT IProfileTargetImpl::Write(std::wstring_view property, const CComVariant& value)
{
    return m_ItemBag ? m_ItemBag->Add(CComBSTR(property), value, qvPropFlagNone, nullptr) : E_FAIL;
}
