#include "common/DestinationUpgrade.h"

#include "api/Access.h"
#include "api/Scheduling.h"
#include "common/propbagutil.h"
#include "vklib/Scrambler.h"

namespace {

constexpr LONG FIRST_VERSION_WITH_SCRAMBLED_PASSWORD = 801;
constexpr LONG LAST_VERSION_WITH_SCRAMBLED_PASSWORD = 999;
constexpr wchar_t FIRST_ITEM[] = L"1";
constexpr wchar_t MASKED_PASSWORD[] = L"********";

/// Makes `destination` the only item of the schedule's new list of destinations, and answers that list.
BagResult MoveIntoList(ISPropertyCollection* schedule, ISPropertyItem* destination)
{
    if (const auto settings = Get(destination, &ISPropertyItem::get_Properties); !settings)
        return {settings.hr};
    BagResult list = AddNestedBag(schedule, WP_PX_DESTINATIONS_W);
    if (!list)
        return list;

    const auto fill = [&] {
        RETURN_IF_FAILED(list.value->Add(CComBSTR(WP_PX_TOTAL_W), CComVariant(1), qvPropFlagNone, nullptr));
        const auto value = Get(destination, &ISPropertyItem::get_Value);
        RETURN_IF_FAILED(value.hr);
        const auto flags = Get(destination, &ISPropertyItem::get_Flags);
        RETURN_IF_FAILED(flags.hr);
        return list.value->Add(CComBSTR(FIRST_ITEM), value.value, flags.value, nullptr);
    };
    if (const HRESULT hr = fill(); FAILED(hr))
        return {hr};
    // Kept, the old destination would go on holding the password in its old form.
    if (const HRESULT hr = schedule->Delete(CComVariant(WP_PX_DESTINATION_W)); FAILED(hr))
        return {hr};
    return list;
}

HRESULT MovePasswordIntoCredential(ISPropertyCollection* destinations)
{
    const BagResult destination = GetNestedBag(destinations, FIRST_ITEM);
    RETURN_IF_FAILED(destination.hr);
    const BagResult options = GetNestedBag(destination.value, WP_PX_DEST_SCHEDULEOPTIONS_W);
    RETURN_IF_FAILED(options.hr);
    const auto password = GetItem(options.value, WP_PX_PASSWORD_W);
    if (password.hr == E_ITEM_NOT_FOUND)
        return S_OK;

    auto scrambled = Then(password, &ISPropertyItem::get_Value);
    RETURN_IF_FAILED(scrambled.hr);
    RETURN_IF_FAILED(scrambled.value.ChangeType(VT_BSTR));
    const auto flags = Get(password.value, &ISPropertyItem::get_Flags);
    RETURN_IF_FAILED(flags.hr);
    SWCharString credential;
    SScrambler::DecryptPasswordDB(BstrView(scrambled.value.bstrVal), credential);

    // The password is masked only once the credential is safe, so that a failure cannot lose it.
    RETURN_IF_FAILED(options.value->Add(CComBSTR(WP_PX_CRED_KEY_W), CComVariant(credential),
                                        flags.value | CWireObject::ePropHidden | qvPropFlagEncrypted, nullptr));
    RETURN_IF_FAILED(password.value->put_Value(CComVariant(MASKED_PASSWORD)));

    if (const HRESULT found = GetItem(options.value, WP_PX_SMTP_ENABLEATTACHMENTS_W).hr; found != E_ITEM_NOT_FOUND)
        return found;
    return options.value->Add(CComBSTR(WP_PX_SMTP_ENABLEATTACHMENTS_W), CComVariant(true), qvPropFlagNone, nullptr);
}

} // namespace

HRESULT UpgradeDestination(ISInfoObject* object, LONG version)
{
    if (!object)
        return E_FAIL;
    const BagResult schedule =
        Then(Get(object, &ISInfoObject::get_SchedulingInfo), &ISScheduleSettings::get_Properties);
    RETURN_IF_FAILED(schedule.hr);

    const auto destination = GetItem(schedule.value, WP_PX_DESTINATION_W);
    if (!destination)
        return UnlessMissing(destination.hr);
    const BagResult destinations = MoveIntoList(schedule.value, destination.value);
    RETURN_IF_FAILED(destinations.hr);

    if (version < FIRST_VERSION_WITH_SCRAMBLED_PASSWORD || version > LAST_VERSION_WITH_SCRAMBLED_PASSWORD)
        return S_OK;
    return MovePasswordIntoCredential(destinations.value);
}
