#include "BasicPage/BasicPage.h"
#include "BasicPage/ConsoleUrls.h"
#include "BasicPage/RequestText.h"
#include "common/QueryPager.h"

namespace {

constexpr std::pair<std::wstring_view, LONG> KIND_BITS[] = {
    {PROGID_FOLDER_W, KIND_MASK_FOLDER},     {PROGID_OBJECT_PACKAGE_W, KIND_MASK_OBJECT_PACKAGE},
    {PROGID_SHORTCUT_W, KIND_MASK_SHORTCUT}, {PROGID_REPORT_W, KIND_MASK_REPORT},
    {PROGID_PROGRAM_W, KIND_MASK_REPORT},    {PROGID_PELM_W, KIND_MASK_REPORT},
    {PROGID_FULLCLIENT_T, KIND_MASK_REPORT},
};

LONG KindBit(std::wstring_view progId)
{
    for (const auto& [kind, bit] : KIND_BITS) {
        if (kind == progId)
            return bit;
    }
    return KIND_MASK_OTHER;
}

Result<CComPtr<IWASSessionData>> SessionData(const PageContext& page)
{
    auto session = GetInterface<IWASSessionData>(page.Request());
    if (!session)
        page.Report(LoadMessage(MSG_INTERFACE_FAILURE));
    return session;
}

OwnUrl IconURL(const PageContext& page, std::wstring_view progId)
{
    return BuildAdminPageURL(page, L"report", UrlQuery().With(L"cmd", L"getgif").With(L"obtype", progId));
}

} // namespace

Result<LONG> CBasicPage::GetObjectKindMask(ISObjectRepository* repository, std::wstring_view ids)
{
    const SWCharString list = JoinIDs(ReadIDs(ids, L'*'));
    if (list.empty())
        return Success(LONG{0});

    LONG mask = 0;
    const QueryByID query{Concat({L"Select PX_PROGID from DX_INFOOBJECTS where PX_ID IN (", list, L")"})};
    const HRESULT hr = ForEachPage(query, repository, [&](ISObjectCollection* objects) {
        return ForEachItem(objects, [&](ISInfoObject* object) {
            const Result<SWCharString> progId = Get(object, &ISInfoObject::get_ProgID);
            mask |= KindBit(progId.Or({}));
            return progId.hr;
        });
    });
    return Result<LONG>::Of(hr, mask);
}

HRESULT CBasicPage::StoreObjectGIF(const PageContext& caller, ISInfoObject* object)
{
    const PageContext page = caller.For("CBasicPage::StoreObjectGIF");
    const auto session = SessionData(page);
    RETURN_IF_FAILED(session.hr);
    const Result<SWCharString> progId = Get(object, &ISInfoObject::get_ProgID);
    if (!SVERIFY(progId))
        return progId.hr;
    const Result<CComVariant> picture = Get(object, &ISInfoObject::get_Picture, qvPictureGif);
    if (!picture) {
        page.ReportResult(picture.hr);
        return picture.hr;
    }
    return session.Value()->SetValue(CComBSTR(progId.Value()), picture.Value());
}

Result<CComVariant> CBasicPage::RetrieveObjectGIF(const PageContext& page, std::wstring_view progId)
{
    return Then(SessionData(page.For("CBasicPage::RetrieveObjectGIF")), &IWASSessionData::GetValue, CComBSTR(progId));
}

HRESULT CBasicPage::StoreKindGIF(const PageContext& page, ISObjectRepository* repository, std::wstring_view progId)
{
    const auto neverCommitted = Get(repository, &ISObjectRepository::NewCollection);
    RETURN_IF_FAILED(neverCommitted.hr);
    const auto object = AddNewObject(neverCommitted.Value(), progId);
    RETURN_IF_FAILED(object.hr);
    return StoreObjectGIF(page, object.Value());
}

Tolerated<OwnUrl> CBasicPage::GetObjectGIFURL(const PageContext& page, ISObjectRepository* repository,
                                              std::wstring_view progId)
{
    const auto session = GetInterface<IWASSessionData>(page.Request());
    if (!session)
        return {{}, session.hr};
    HRESULT hr = Get(session.Value(), &IWASSessionData::GetValue, CComBSTR(progId)).hr;
    if (FAILED(hr))
        hr = StoreKindGIF(page, repository, progId);
    return {IconURL(page, progId), hr};
}

OwnUrl BuildObjectGIFURL(const PageContext& page, std::wstring_view progId)
{
    const auto icon = Then(GetInterface<IWASSessionData>(page.Request()), &IWASSessionData::GetValue, CComBSTR(progId));
    return icon ? IconURL(page, progId) : OwnUrl();
}

BOOL CBasicPage::HandleGetGIF(IWASRequest* request, IWASErrorLog* log)
{
    return ServePage(request, log, "CBasicPage::HandleGetGIF", [](const PageContext& page) -> BOOL {
        const auto header = page.Facet<IWASResponseHeader>();
        const std::optional<SWCharString> progId = page.Parameter(L"obtype");
        if (!progId)
            page.FailMissingParameter(LoadMessage(MSG_MISSING_VARIABLE) + L"obtype");

        // The request names any value of the session, and only pictures are meant to leave it.
        const Result<CComVariant> picture = RetrieveObjectGIF(page, *progId);
        if (!picture || !BytesOf(picture.Value()))
            return FALSE;
        SVERIFY(SUCCEEDED(header->SetMimeType(CComBSTR(L"image/gif"))));
        return SUCCEEDED(page.Writer()->WriteBinary(picture.Value()));
    });
}
