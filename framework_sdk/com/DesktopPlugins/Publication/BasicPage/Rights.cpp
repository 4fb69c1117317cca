#include "BasicPage/Rights.h"

#include "api/Access.h"
#include "vklib/Trace.h"

namespace {

bool IsOwnedBySessionUser(ISInfoObject* object)
{
    const auto session = Then(GetRepository(object), &ISObjectRepository::get_LogonSession);
    if (!session)
        return false;
    const Result<LONG> user = GetUserID(session.Value());
    if (!user || FAILED(object->QueryProperties(CComVariant(WP_PX_OWNERID_W))))
        return false;

    const auto properties = Get(object, &ISInfoObject::get_Properties);
    if (!properties)
        return false;
    const Result<CComVariant> owner = GetValue(properties.Value(), WP_PX_OWNERID_W);
    if (!owner)
        return false;
    SVerify(owner.Value().vt == VT_I4, "VV_VT(value) == VT_I4");
    return AsLong(owner.Value()) == user.Value();
}

} // namespace

bool CheckObjectRight(ISInfoObject* object, LONG right, bool ownerOnly)
{
    const auto granted = Then(Get(object, &ISInfoObject::get_SecurityInfo), &ISSecuritySettings::CheckRight, right);
    if (!granted)
        return false;
    return granted.Value() != VARIANT_FALSE && (!ownerOnly || IsOwnedBySessionUser(object));
}

bool MayEdit(ISInfoObject* object)
{
    return CheckObjectRight(object, RIGHT_EDIT, false) || CheckObjectRight(object, RIGHT_EDIT | RIGHT_OWNER_FORM, true);
}

HRESULT FindRightIdWithResourceId(ISLogonSession* session, std::wstring_view kind, LONG resourceId, LONG& rightId)
{
    const auto plugin =
        Then(Get(session, &ISLogonSession::get_PluginManager), &ISPluginManager::get_PluginInfo, CComVariant(kind));
    const auto rights = Then(plugin, &ISPluginInfo::get_Rights);
    if (!rights)
        return rights.hr == E_POINTER ? E_FAIL : rights.hr;

    for (;;) {
        CComPtr<ISRightDefinition> right;
        if (const HRESULT hr = rights.Value()->Next(1, right.Out(), nullptr); hr != S_OK)
            return hr;
        const Result<LONG> resource = Get(right, &ISRightDefinition::get_ResourceID);
        RETURN_IF_FAILED(resource.hr);
        if (resource.Value() == resourceId) {
            const Result<LONG> id = Get(right, &ISRightDefinition::get_RightID);
            if (id)
                rightId = id.Value();
            return id.hr;
        }
    }
}
