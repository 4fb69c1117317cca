// What a run of the publication needs and leaves: its processing information, its files and the text of its error.
#include "PublicationPlg/PublicationPlg.h"

#include "api/Access.h"
#include "common/propbagutil.h"

// Replaces the publication's processing information with that of `processing`, but keeps its own
// output format. The source, the format and the target bag are all fetched before anything is
// changed, so a failure up to there leaves the publication as it was.
HRESULT CPublicationPlg::RefreshProcessingInfo(ISProcessingSettings* processing) noexcept
{
    return GuardedCall("CPublicationPlg::RefreshProcessingInfo", Traced(), [&](Call& call) {
        RETURN_IF_FAILED(CheckCall(call, processing, L"Invalid parameter pVal"));
        const BagResult source = Get(processing, &ISProcessingSettings::get_Properties);
        RETURN_IF_FAILED(source.hr);
        // Has to be read before the copy, which empties the target bag first. put_OutputFormat
        // then writes it over whatever format came in.
        const auto format = Get(PublicationFace(), &ISPublication::get_OutputFormat);
        RETURN_IF_FAILED(format.hr);
        const BagResult own = GetProcessingInfoProperties();
        RETURN_IF_FAILED(own.hr);

        RETURN_IF_FAILED(CopyPropertyBag(own.Value(), source.Value(), false, CopyInto::Emptied));
        RETURN_IF_FAILED(put_OutputFormat(format.Value()));

        const auto files = GetItem(own.Value(), WP_PX_FILES_W);
        RETURN_IF_FAILED(files.hr);
        const BagResult properties = Get(m_pInfoObject, &ISInfoObject::get_Properties);
        RETURN_IF_FAILED(properties.hr);
        const CComVariant item(static_cast<IUnknown*>(files.Value().Get()));
        // The files are also entered among the object's own properties, under the name that
        // CheckFileCount looks up.
        RETURN_IF_FAILED(properties.Value()->Add(CComBSTR(WP_PX_FILES_W), item, qvPropFlagNone, nullptr));
        return S_OK;
    });
}

HRESULT CPublicationPlg::get_Files(ISFiles** files) noexcept
{
    return TracedCall("CPublicationPlg::get_Files", Traced(OnSuccess(TracePointerPtr, files)), [&](Call& call) {
        if (!files)
            return call.NullPointer(L"Invalid pointer ppFiles", CLSID_Publication);
        if (!m_pInfoObject)
            return E_FAIL;
        // Success with a null pointer: callers have to test the pointer as well as the HRESULT.
        if (!IsInstance()) {
            *files = nullptr;
            return S_OK;
        }

        // Covers both the test and the fetch, so that two threads with a first request do not each
        // fetch the files. Later calls hand out the kept object with a reference of its own for
        // the caller.
        const auto lock = Lock();
        if (!m_pFiles)
            RETURN_IF_FAILED(m_pInfoObject->get_Files(m_pFiles.Out()));
        return m_pFiles.CopyTo(files);
    });
}

// Builds the text from a message number and optional inserts in the error's bag. The number is
// required: if it is missing or cannot be converted to an integer, the call fails and no text is
// written.
HRESULT CPublicationPlg::FormatJobServerError(ISPropertyCollection* error, BSTR* text) noexcept
{
    const auto shown = Traced(In(TracePointer, error), OnExit(TraceBstrPtr, text));
    return GuardedCall("CPublicationPlg::FormatJobServerError", shown, [&](Call& call) {
        if (!error)
            return call.NullPointer(L"Invalid parameter bagProps", CLSID_Publication);
        if (!text)
            return call.NullPointer(L"Invalid pointer pVal", CLSID_Publication);

        auto number = GetValue(error, WP_PX_RESOURCEID_W);
        RETURN_IF_FAILED(number.hr);
        RETURN_IF_FAILED(number.Value().ChangeType(VT_I4));
        // The bag holds a signed number, while message numbers are unsigned. A number with the top
        // bit set arrives negative, and the cast restores it: -1 becomes 0xFFFFFFFF.
        SResString message(SResManager::LoadStringW(static_cast<ULONG>(number.Value().lVal)));

        // A message without inserts is normal and is used as loaded.
        if (const auto item = GetItem(error, WP_PX_SUBST_STRINGS_W)) {
            const BagResult bag = Get(item.Value(), &ISPropertyItem::get_Properties);
            RETURN_IF_FAILED(bag.hr);
            const auto inserts = GetListView(bag.Value());
            if (inserts.hr == E_NOINTERFACE)
                return ReportError(call.Exit(E_NOINTERFACE), MSG_NO_LIST_VIEW, IID_ISPublication);
            RETURN_IF_FAILED(inserts.hr);
            RETURN_IF_FAILED(ForEachItem(inserts.Value(), [&](const CComVariant& insert) {
                // An insert without text still goes in as an empty string, so that the ones after
                // it keep their places: of "a", nothing and "c", the last stays the third.
                message << AsText(insert).value_or(L"");
                return S_OK;
            }));
        }
        return CopyToBstr(message.Text(), text);
    });
}
