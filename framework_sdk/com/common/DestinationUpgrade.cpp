#include "common/DestinationUpgrade.h"

#include "api/Access.h"
#include "api/Messages.h"
#include "api/Scheduling.h"
#include "common/propbagutil.h"
#include "vklib/ErrorReporter.h"
#include "vklib/Scrambler.h"

#include <mutex>

namespace {

constexpr LONG FIRST_VERSION_WITH_SCRAMBLED_PASSWORD = 801;
constexpr LONG LAST_VERSION_WITH_SCRAMBLED_PASSWORD = 999;
constexpr wchar_t MASKED_PASSWORD[] = L"********";

bool ScramblesPasswords(LONG version) noexcept
{
    return version >= FIRST_VERSION_WITH_SCRAMBLED_PASSWORD && version <= LAST_VERSION_WITH_SCRAMBLED_PASSWORD;
}

/// The number of destinations in a list; none when it has no count yet.
Result<LONG> CountOf(ISPropertyCollection* list)
{
    const auto total = GetValue(list, WP_PX_TOTAL_W);
    if (total.hr == E_ITEM_NOT_FOUND)
        return Success(LONG{0});
    if (!total)
        return {total.hr};
    CComVariant count = total.Value();
    const HRESULT hr = count.ChangeType(VT_I4);
    return Result<LONG>::Of(hr, count.lVal);
}

/// Appends `destination` to the schedule's list of destinations, which it makes when there is none, and removes the
/// single one. What the list held stays in front.
HRESULT MoveIntoList(ISPropertyCollection* schedule, ISPropertyItem* destination)
{
    // A destination that holds no settings cannot be one of the list's.
    const HRESULT settings = Get(destination, &ISPropertyItem::get_Properties).hr;
    if (settings == E_NOINTERFACE)
        return ReportBrenlowError(GUID_NULL, ISVersionedInfoObject::iid, MSG_DESTINATION_INCOMPLETE, {}, E_INVALIDARG);
    RETURN_IF_FAILED(settings);
    const auto value = Get(destination, &ISPropertyItem::get_Value);
    RETURN_IF_FAILED(value.hr);
    const auto flags = Get(destination, &ISPropertyItem::get_Flags);
    RETURN_IF_FAILED(flags.hr);

    const BagResult list = OpenNestedBag(schedule, WP_PX_DESTINATIONS_W, true);
    RETURN_IF_FAILED(list.hr);
    const Result<LONG> count = CountOf(list.Value());
    RETURN_IF_FAILED(count.hr);
    const LONG position = count.Value() + 1;
    RETURN_IF_FAILED(
        list.Value()->Add(CComBSTR(SWCharStringConv::ToString(position)), value.Value(), flags.Value(), nullptr));
    RETURN_IF_FAILED(list.Value()->Add(CComBSTR(WP_PX_TOTAL_W), CComVariant(position), qvPropFlagNone, nullptr));
    // Kept, the old destination would go on holding the password in its old form.
    return schedule->Delete(CComVariant(WP_PX_DESTINATION_W));
}

constexpr QvPropFlags KEPT_SECRET = CWireObject::ePropHidden | qvPropFlagEncrypted;

/// Sees to it that a credential that an old version stored is kept encrypted and hidden.
HRESULT KeepEncrypted(ISPropertyCollection* options, const Result<CComPtr<ISPropertyItem>>& credential)
{
    RETURN_IF_FAILED(credential.hr);
    const auto flags = Get(credential.Value(), &ISPropertyItem::get_Flags);
    RETURN_IF_FAILED(flags.hr);
    if ((flags.Value() & KEPT_SECRET) == KEPT_SECRET)
        return S_OK;
    const auto value = Get(credential.Value(), &ISPropertyItem::get_Value);
    RETURN_IF_FAILED(value.hr);
    return options->Add(CComBSTR(WP_PX_CRED_KEY_W), value.Value(), flags.Value() | KEPT_SECRET, nullptr);
}

/// Moves a destination's password into its encrypted credential, and leaves the mask in its place. A destination
/// without options or without a password has nothing to move. One that holds a credential has been moved already,
/// whatever its password reads: the mask is a password that anybody may choose.
HRESULT MovePasswordIntoCredential(ISPropertyCollection* destination, LONG version)
{
    const BagResult options = GetNestedBag(destination, WP_PX_DEST_SCHEDULEOPTIONS_W);
    if (!options)
        return UnlessMissing(options.hr);
    const auto password = GetItem(options.Value(), WP_PX_PASSWORD_W);
    if (!password)
        return UnlessMissing(password.hr);
    if (const auto existing = GetItem(options.Value(), WP_PX_CRED_KEY_W); existing.hr != E_ITEM_NOT_FOUND) {
        RETURN_IF_FAILED(KeepEncrypted(options.Value(), existing));
        // Whatever stayed beside the credential is not the password, and no clear text may stay in the store.
        return password.Value()->put_Value(CComVariant(MASKED_PASSWORD));
    }

    auto stored = Then(password, &ISPropertyItem::get_Value);
    RETURN_IF_FAILED(stored.hr);
    RETURN_IF_FAILED(stored.Value().ChangeType(VT_BSTR));
    const std::wstring_view text = BstrView(stored.Value().bstrVal);
    const auto flags = Get(password.Value(), &ISPropertyItem::get_Flags);
    RETURN_IF_FAILED(flags.hr);

    // Older versions kept the password as it was typed, and newer ones only the credential.
    SWCharString credential(text);
    if (ScramblesPasswords(version))
        SScrambler::DecryptPasswordDB(text, credential);
    RETURN_IF_FAILED(options.Value()->Add(CComBSTR(WP_PX_CRED_KEY_W), CComVariant(credential),
                                          flags.Value() | KEPT_SECRET, nullptr));
    // The password is masked only once the credential is safe, so that a failure cannot lose it.
    RETURN_IF_FAILED(password.Value()->put_Value(CComVariant(MASKED_PASSWORD)));

    if (!ScramblesPasswords(version))
        return S_OK;
    if (const HRESULT found = GetItem(options.Value(), WP_PX_SMTP_ENABLEATTACHMENTS_W).hr; found != E_ITEM_NOT_FOUND)
        return found;
    return options.Value()->Add(CComBSTR(WP_PX_SMTP_ENABLEATTACHMENTS_W), CComVariant(true), qvPropFlagNone, nullptr);
}

} // namespace

HRESULT UpgradeDestination(ISInfoObject* object, LONG version)
{
    if (!object)
        return E_FAIL;
    const BagResult schedule =
        Then(Get(object, &ISInfoObject::get_SchedulingInfo), &ISScheduleSettings::get_Properties);
    RETURN_IF_FAILED(schedule.hr);

    // The single destination joins the list, and then every destination of the list has its password moved: the
    // list may be all that an old layout holds.
    const auto destination = GetItem(schedule.Value(), WP_PX_DESTINATION_W);
    RETURN_IF_FAILED(UnlessMissing(destination.hr));
    if (destination)
        RETURN_IF_FAILED(MoveIntoList(schedule.Value(), destination.Value()));

    const BagResult list = GetNestedBag(schedule.Value(), WP_PX_DESTINATIONS_W);
    if (!list)
        return UnlessMissing(list.hr);
    const Result<LONG> count = CountOf(list.Value());
    RETURN_IF_FAILED(count.hr);
    for (LONG position = 1; position <= count.Value(); ++position) {
        const BagResult item = GetNestedBag(list.Value(), SWCharStringConv::ToString(position));
        RETURN_IF_FAILED(UnlessMissing(item.hr));
        if (item)
            RETURN_IF_FAILED(MovePasswordIntoCredential(item.Value(), version));
    }
    return S_OK;
}

void UpgradeRecord::Note(LONG version, HRESULT hr)
{
    std::optional<Failure> failure;
    if (FAILED(hr))
        failure = Failure{version, hr, GetCOMError(hr)};
    const std::scoped_lock lock(m_lock);
    m_failure = std::move(failure);
}

std::optional<UpgradeRecord::Failure> UpgradeRecord::Failed() const
{
    const std::scoped_lock lock(m_lock);
    return m_failure;
}

SWCharString UpgradeRecord::Refusal() const
{
    const std::optional<Failure> failure = Failed();
    return failure ? LoadMessage(MSG_NOT_UPGRADED, SWCharStringConv::ToString(failure->version), failure->reason)
                   : SWCharString();
}

HRESULT UpgradeRecord::CheckSave() const noexcept
{
    return CatchAll([&] {
        const std::optional<Failure> failure = Failed();
        if (!failure)
            return S_OK;
        PXArray<SWCharString> inserts;
        inserts.Add(SWCharStringConv::ToString(failure->version));
        inserts.Add(failure->reason);
        return ReportBrenlowError(GUID_NULL, ISVersionedInfoObject::iid, MSG_NOT_UPGRADED.number, inserts,
                                  E_UNEXPECTED);
    });
}
