/*
 * Sets up the publication over its wrapped repository object and decides which interface a caller
 * gets. Initialize comes first, since the other methods need the wrapped object, and it gives a
 * new publication its defaults. get_PluginInterface records the name it is asked for, and
 * QueryDispatch reads that record back to choose the face that answers IDispatch. Names and
 * interfaces that are not handled here go on to the wrapped object.
 */
#include "PublicationPlg/PublicationPlg.h"

#include "vklib/ErrorReporter.h"

namespace {

/// Whether `name` is the interface's name, with or without its "IS".
bool Names(std::wstring_view name, std::wstring_view interfaceName) noexcept
{
    // Cutting two characters lets "Publication" match "ISPublication". The interface name needs at
    // least two, or substr would throw out of a noexcept function.
    return EqualsNoCase(name, interfaceName) || EqualsNoCase(name, interfaceName.substr(2));
}

// On failure the HRESULT is passed on and `face` is not written.
template <class Interface>
HRESULT QueryFace(IUnknown* object, IDispatch** face) noexcept
{
    const auto found = GetInterface<Interface>(object);
    return found ? found.Value().CopyTo(face) : found.hr;
}

/// A default that the object refuses is a failure, or the publication would be stored without it.
HRESULT WriteDefaults(ISInfoObject* object)
{
    // All four writes run, in this order, while the array is being filled. A refused parent folder
    // therefore does not keep the title from being written; the loop below then answers the first
    // failure. The texts are what the assertion shows.
    const std::pair<HRESULT, const char*> writes[] = {
        {object->put_Property(CComBSTR(WP_PX_PARENTID_W), CComVariant(SEC_ID_ROOT_FOLDER)),
         "SUCCEEDED(m_pInfoObject->put_Property(CComBSTR(WP_PX_PARENTID_W),CComVariant((long)SEC_ID_ROOT_FOLDER)))"},
        {object->put_Title(CComBSTR(L"")), "SUCCEEDED(m_pInfoObject->put_Title(CComBSTR(L\"\")))"},
        {object->put_Property(CComBSTR(WP_PX_TYPE_W), CComVariant(LONG{qvTreeWalk})),
         "SUCCEEDED(m_pInfoObject->put_Property(CComBSTR(WP_PX_TYPE_W), CComVariant((long)qvTreeWalk)))"},
        {object->put_Property(CComBSTR(WP_PX_PROGID_MACHINE), CComVariant(PROGID_FULLCLIENT_T)),
         "SUCCEEDED(m_pInfoObject->put_Property(CComBSTR(WP_PX_PROGID_MACHINE), "
         "CComVariant(CComBSTR(PROGID_FULLCLIENT_T))))"},
    };
    for (const auto& [hr, condition] : writes) {
        if (!SVerify(SUCCEEDED(hr), condition))
            return hr;
    }
    return S_OK;
}

} // namespace

HRESULT CPublicationPlg::Initialize(ISInfoObject* object, VARIANT_BOOL isNew) noexcept
{
    const auto shown = Traced(In(TracePointer, object), In(TraceVariantBool, isNew));
    return TracedCall("CPublicationPlg::Initialize", shown, [&](Call&) {
        RETURN_IF_FAILED(ICategoryContent::Initialize(object, isNew));
        // The base class has to succeed first, as the defaults are written to m_pInfoObject. A
        // publication that is not new keeps the values it has.
        return isNew ? WriteDefaults(m_pInfoObject) : S_OK;
    });
}

HRESULT CPublicationPlg::get_PluginInterface(BSTR name, IDispatch** face) noexcept
{
    const auto shown = Traced(In(TraceBstr, name), OnExit(TracePointerPtr, face));
    return GuardedCall("CPublicationPlg::get_PluginInterface", shown, [&](Call& call) {
        if (!HasInfoObject())
            return call.WithoutExitLine(E_FAIL);
        // Recorded before the name is compared, so that names passed on to the wrapped object are
        // remembered too. A failure stops the call, because a later request for IDispatch would
        // otherwise be answered by an outdated name.
        RETURN_IF_FAILED(SetLastInterface(BstrView(name)));
        if (Names(BstrView(name), L"ISPublication"))
            return QueryFace<ISPublication>(PublicationFace(), face);
        if (Names(BstrView(name), L"ISCategoryContent"))
            return QueryFace<ISCategoryContent>(PublicationFace(), face);
        return m_pInfoObject->get_PluginInterface(name, face);
    });
}

HRESULT CPublicationPlg::QueryOtherInterface(REFIID riid, void** ppv) noexcept
{
    // Must not reach the wrapped object: its marshaler would give the other side a proxy for that
    // object instead of the publication.
    if (riid == IMarshal::iid)
        return SComObjectBase::QueryOtherInterface(riid, ppv);
    if (riid == IDispatch::iid)
        return QueryDispatch(ppv);
    if (!m_pInfoObject)
        return E_NOINTERFACE;
    const HRESULT hr = m_pInfoObject->QueryInterface(riid, ppv);
    // Callers see only two failures, out of memory and E_NOINTERFACE; any other error of the
    // wrapped object becomes the latter.
    return SUCCEEDED(hr) || hr == E_OUTOFMEMORY ? hr : E_NOINTERFACE;
}

HRESULT CPublicationPlg::QueryDispatch(void** ppv) noexcept
{
    SWCharString name;
    // Without a recorded name there is no telling which face is meant, so this fails instead of
    // guessing.
    if (const HRESULT hr = GetLastInterface(name); FAILED(hr)) {
        SAssertFailed("false", L"Should have an interface");
        return hr;
    }

    // The class inherits IDispatch through several interfaces, so each face has to be named by a
    // cast. ISPublication answers for every name but the two below, and Detach hands its reference
    // to the caller.
    CComPtr<IDispatch> face = PublicationFace();
    if (Names(name, L"ISDesktopPluginInfo"))
        face = static_cast<ISDesktopPluginInfo*>(this);
    else if (Names(name, L"ISCategoryContent"))
        face = static_cast<ISCategoryContent*>(this);
    *ppv = face.Detach();
    return S_OK;
}

HRESULT CPublicationPlg::ReportError(HRESULT hr, ULONG message, REFIID interfaceId) noexcept
{
    return ReportBrenlowError(CLSID_Publication, interfaceId, message, {}, hr);
}

HRESULT CPublicationPlg::CheckCall(Call& call, const void* pointer, const wchar_t* message,
                                   SourceLocation where) const noexcept
{
    // The wrapped object is checked before the pointer, so a call that lacks both is answered
    // E_FAIL.
    if (!HasInfoObject(where))
        return call.WithoutExitLine(E_FAIL);
    return pointer ? S_OK : call.NullPointer(message, CLSID_Publication, where);
}
