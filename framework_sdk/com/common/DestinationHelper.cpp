#include "common/DestinationHelper.h"

#include "api/Access.h"
#include "api/Messages.h"
#include "common/propbagutil.h"
#include "vklib/ErrorReporter.h"
#include "vklib/Trace.h"

namespace {

HRESULT CopyCredential(ISPropertyItem* fromOptions, ISPropertyItem* toOptions)
{
    const BagResult from = Get(fromOptions, &ISPropertyItem::get_Properties);
    RETURN_IF_FAILED(from.hr);
    const auto credential = GetItem(from.Value(), WP_PX_CRED_KEY_W);
    if (credential.hr == E_ITEM_NOT_FOUND) {
        STrace(L"Encrypted property not exist");
        return S_OK;
    }

    const auto value = Then(credential, &ISPropertyItem::get_Value);
    RETURN_IF_FAILED(value.hr);
    const auto flags = Get(credential.Value(), &ISPropertyItem::get_Flags);
    RETURN_IF_FAILED(flags.hr);
    const BagResult to = Get(toOptions, &ISPropertyItem::get_Properties);
    RETURN_IF_FAILED(to.hr);
    return to.Value()->Add(CComBSTR(WP_PX_CRED_KEY_W), value.Value(), CredentialFlags(flags.Value()), nullptr);
}

/// S_FALSE when the output has another ProgID, or none.
HRESULT CompareProgID(const VARIANT& progId, ISPropertyCollection* output)
{
    const auto own = GetValue(output, WP_PX_PROGID_W);
    RETURN_IF_FAILED(UnlessMissing(own.hr));
    return SameValue(progId, own.Value()) ? S_OK : S_FALSE;
}

} // namespace

HRESULT CopyDestinationProperties(ISPropertyCollection* input, ISPropertyCollection* output, bool checkProgID,
                                  REFIID interfaceId, REFCLSID classId)
{
    if (!output)
        return E_POINTER;
    const auto items = GetItems(input);
    RETURN_IF_FAILED(items.hr);
    output->Delete(CComVariant(WP_PX_DEST_SCHEDULEOPTIONS_W));

    int copied = 0;
    for (const CComPtr<ISPropertyItem>& item : items.Value()) {
        const auto name = Get(item, &ISPropertyItem::get_Name);
        RETURN_IF_FAILED(name.hr);
        const bool isProgID = EqualsNoCase(name.Value(), WP_PX_PROGID_W);
        if (!isProgID && !EqualsNoCase(name.Value(), WP_PX_DEST_SCHEDULEOPTIONS_W))
            continue;
        const auto value = Get(item, &ISPropertyItem::get_Value);
        RETURN_IF_FAILED(value.hr);

        if (isProgID && checkProgID) {
            const HRESULT same = CompareProgID(value.Value(), output);
            RETURN_IF_FAILED(same);
            if (same == S_FALSE)
                return ReportBrenlowError(classId, interfaceId, MSG_DESTINATION_KIND_DIFFERS, {}, E_UNEXPECTED);
            continue;
        }
        const auto copy =
            Get(output, &ISPropertyCollection::Add, CComBSTR(name.Value()), value.Value(), qvPropFlagNone);
        RETURN_IF_FAILED(copy.hr);
        ++copied;
        if (!isProgID)
            RETURN_IF_FAILED(CopyCredential(item, copy.Value()));
    }

    if (copied < 2 && !checkProgID)
        return ReportBrenlowError(classId, interfaceId, MSG_DESTINATION_INCOMPLETE, {}, E_INVALIDARG);
    return S_OK;
}
