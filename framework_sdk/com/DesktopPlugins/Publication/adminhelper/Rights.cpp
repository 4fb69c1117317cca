/*
 * Answers whether the session's user has a right on a system object, either outright or in the
 * form that counts only for its owner. HasRight tries the outright form first, and ownership is
 * looked up only once the owner form has been granted.
 */
#include "adminhelper/Rights.h"

#include "api/Access.h"
#include "vklib/Trace.h"

namespace {

bool IsOwnedBySessionUser(ISInfoObject* object)
{
    const auto session = Then(GetRepository(object), &ISObjectRepository::get_LogonSession);
    const Result<LONG> user = GetUserID(session.value);
    // The owner ID has to be loaded into the object before its properties are read below. An
    // unknown user or owner counts as not owning.
    if (!user || FAILED(object->QueryProperties(CComVariant(WP_PX_OWNERID_W))))
        return false;

    const auto properties = Get(object, &ISInfoObject::get_Properties);
    const Result<CComVariant> owner = GetValue(properties.value, WP_PX_OWNERID_W);
    if (!owner)
        return false;
    SVerify(owner.value.vt == VT_I4, "VV_VT(value) == VT_I4");
    return AsLong(owner.value) == user.value;
}

} // namespace

bool CheckObjectRight(ISInfoObject* object, LONG right, bool ownerOnly)
{
    const auto granted = Then(Get(object, &ISInfoObject::get_SecurityInfo), &ISSecuritySettings::CheckRight, right);
    return granted.value != VARIANT_FALSE && (!ownerOnly || IsOwnedBySessionUser(object));
}

bool HasRight(ISInfoObject* object, LONG right)
{
    return CheckObjectRight(object, right, false) || CheckObjectRight(object, right | RIGHT_OWNER_FORM, true);
}
