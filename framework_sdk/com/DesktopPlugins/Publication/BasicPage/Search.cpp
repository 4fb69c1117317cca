#include "BasicPage/BasicPage.h"

namespace {

constexpr wchar_t SEARCH_THRESHOLD_VALUE[] = L"TRVSearchThreshold";

/// Japanese and Korean put what is searched before the word "search".
bool PutsSubjectFirst(std::wstring_view languages)
{
    return languages.starts_with(L"ja") || languages.starts_with(L"ko");
}

Result<LONG> ReadStoredThreshold(ISObjectRepository* repository)
{
    const auto rows = RunQuery(repository, Concat({L"SELECT PX_SEARCH_THRESHOLD FROM DX_APPOBJECTS WHERE PX_PARENTID=",
                                                   SWCharStringConv::ToString(SEC_ID_APPLICATIONS_FOLDER),
                                                   L" AND PX_PROGID='", PROGID_CONSOLE_W, L"'"}));
    const auto object = Then(rows, &ISObjectCollection::get_Item, CComVariant(1));
    if (!object)
        return {object.hr};
    return Then(GetInterface<ISConsoleAppObject>(object.Value()), &ISConsoleAppObject::get_SearchThreshold);
}

} // namespace

SearchTable CBasicPage::BuildSearchTable(const PageContext& caller, std::wstring_view subject, const OwnUrl& formAction,
                                         const Markup& extraFields, Message<> label)
{
    const PageContext page = caller.For("CBasicPage::BuildSearchTable");
    const auto client = page.Facet<IWASClientData>();
    page.Writer();

    const auto posted = [&](std::wstring_view name) {
        std::optional<SWCharString> value = page.Posted(name);
        if (!value)
            page.FailMissingParameter(name);
        return std::move(*value);
    };
    const bool submitted = page.Posted(L"searchnow").has_value();
    const SWCharString field = submitted ? posted(L"field") : L"0";
    const SWCharString condition = submitted ? posted(L"condition") : L"2";
    const SWCharString text = submitted ? posted(L"findthis") : L"";

    const bool subjectFirst = PutsSubjectFirst(Described(Get(client, &IWASClientData::GetAcceptLanguage)));
    const Markup heading = FillTemplate(subjectFirst ? HTML_SEARCH_HEADING_SUBJECT_FIRST : HTML_SEARCH_HEADING,
                                        Html(subject), Html(label));
    return {
        .table = FillTemplate(HTML_SEARCH_TABLE, Url(formAction), heading, Html(field), Html(condition), Html(text),
                              extraFields),
        .hiddenFields = FillTemplate(HTML_SEARCH_FIELDS, Html(field), Html(condition), Html(text)),
        .condition = submitted ? std::optional(BuildSearchCondition(field, condition, text)) : std::nullopt,
    };
}

Result<LONG> CBasicPage::GetSearchThresholdSize(IWASRequest* request, IWASErrorLog* log, ISObjectRepository* repository)
{
    if (!SVerify(log != nullptr, "false"))
        return {E_POINTER};
    const PageContext page(request, log, "CBasicPage::GetSearchThresholdSize");
    const auto session = GetInterface<IWASSessionData>(request);
    if (!session || !repository) {
        page.Report(LoadMessage(MSG_INTERFACE_FAILURE));
        return {request && repository ? session.hr : E_FAIL};
    }

    const CComBSTR name(SEARCH_THRESHOLD_VALUE);
    if (const auto kept = Get(session.Value(), &IWASSessionData::GetValue, name)) {
        SVERIFY(kept.Value().vt == VT_I4);
        return Success(AsLong(kept.Value()).value_or(0));
    }

    const Result<LONG> threshold = ReadStoredThreshold(repository);
    const HRESULT hr = threshold ? session.Value()->SetValue(name, CComVariant(threshold.Value())) : threshold.hr;
    if (FAILED(hr)) {
        page.ReportResult(hr);
        return {hr};
    }
    return Success(threshold.Value());
}
