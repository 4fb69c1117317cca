#include "ObjectAdminPage/ObjectAdminPage.h"

#include "BasicPage/ConsoleUrls.h"
#include "BasicPage/RequestText.h"
#include "common/QueryPager.h"
#include "vklib/DateTime.h"

#include <set>

namespace {

constexpr wchar_t INSTANCE_PROPERTIES[] =
    L"PX_ID, PX_NAME, PX_RECURRING, PX_SCHEDULE_STATUS, PX_FILES, PX_SCHEDULEINFO, PX_STATUSINFO, PX_STARTTIME, "
    L"PX_ENDTIME, PX_MACHINE_USED, PX_NEXTRUNTIME, PX_OWNER,PX_PROCESSINFO";

/// A query that came with the request. It keeps its parameters and what is encoded already, and can be nothing more.
UrlQuery AsQuery(std::wstring_view text)
{
    SWCharString encoded;
    for (const wchar_t& character : text) {
        const std::wstring_view one(&character, 1);
        encoded += one.find_first_of(L"&=%+") == 0 ? SWCharString(one) : SWebEncode::URLEncodeSimple(one);
    }
    return UrlQuery().WithText(encoded);
}

Html TimeOf(ISInfoObject* instance, std::wstring_view property)
{
    return Html(sicVariantDateToSString(GetProperty(instance, property).Or({})));
}

/// What only an instance that has run to its end can tell.
struct Outcome {
    Markup detail;
    Markup machine;
};

Outcome BuildOutcome(const PageContext& page, ISInfoObject* instance, Message<> status)
{
    if (status != MSG_STATUS_SUCCESS && status != MSG_STATUS_FAILED)
        return {};
    const auto schedule = page.Require(Get(instance, &ISInfoObject::get_SchedulingInfo), OnFailure::NoPage);
    const Markup detail =
        status == MSG_STATUS_FAILED
            ? FillTemplate(HTML_INSTANCE_ERROR, Html(Described(Get(schedule, &ISScheduleSettings::get_ErrorMessage))))
            : FillTemplate(HTML_INSTANCE_FILE, Html(Described(CObjectAdminPage::GetObjectFileName(instance))));
    const CComVariant machine =
        Described(Get(schedule, &ISScheduleSettings::get_Property, CComBSTR(WP_PX_MACHINE_USED_W)));
    return {detail, FillTemplate(HTML_INSTANCE_MACHINE, Html(AsText(machine).value_or(L"")))};
}

} // namespace

CComPtr<ISObjectCollection> CObjectAdminPage::FindOwnInstances(const PageContext& page, ISObjectRepository* repository,
                                                               std::wstring_view properties,
                                                               const std::vector<LONG>& ids) const
{
    const std::set<LONG> wanted(ids.begin(), ids.end());
    const LONG own = page.Require(Get(m_pInfoObj, &ISInfoObject::get_ID));
    auto found = page.Require(
        RunQuery(repository, Concat({L"SELECT TOP ", std::to_wstring(wanted.size()), L" ", properties,
                                     L" FROM DX_INFOOBJECTS WHERE PX_ID IN (", JoinIDs(wanted),
                                     L") AND PX_INSTANCE = 1 AND PX_PARENTID = ", SWCharStringConv::ToString(own)})));
    std::set<LONG> instances;
    for (const auto& instance : page.Require(GetItems(found)))
        instances.insert(page.Require(Get(instance, &ISInfoObject::get_ID)));
    for (const LONG id : wanted) {
        if (!instances.contains(id))
            page.End(WriteErrorPageBSTR(page.Writer(), CComBSTR(SWCharStringConv::ToString(id))));
    }
    return found;
}

CComPtr<ISInfoObject> CObjectAdminPage::RequireOwnInstance(const PageContext& page, ISObjectRepository* repository,
                                                           std::wstring_view properties) const
{
    const std::optional<LONG> id = SWCharStringConv::FromString(page.ParameterOr(L"iid", L""));
    if (!id) {
        page.Report(LoadMessage(MSG_MISSING_PARAMETER, L"iid"));
        page.FailMissingParameter(L"iid");
    }
    CComPtr<ISInfoObject> instance = GetItemAt(FindOwnInstances(page, repository, properties, {*id}), 1).Or({});
    if (!SVerify(instance != nullptr, "false"))
        page.FailGeneric(LoadMessage(MSG_INTERFACE_FAILURE));
    return instance;
}

SWCharString CObjectAdminPage::OwnCheckedInstances(const PageContext& page, std::wstring_view checked) const
{
    const std::vector<LONG> ids = ReadIDs(checked, L'*');
    if (ids.empty())
        page.FailInvalidValue(LoadMessage(MSG_UNLISTED_ID, L"checkedItems"));
    FindOwnInstances(page, page.Require(GetRepository(m_pInfoObj)), WP_PX_ID_W, ids);
    SWCharString kept;
    for (const LONG id : ids)
        AppendSeparated(kept, L"*", SWCharStringConv::ToString(id));
    return kept;
}

BOOL CObjectAdminPage::HandleGetInstancePropertyFrameSet(IWASRequest* request, IWASErrorLog* log)
{
    return ServePage(request, log, "CObjectAdminPage::HandleGetInstancePropertyFrameSet", [&](const PageContext& page) {
        page.PreventCaching();
        UrlQuery query;
        for (const std::wstring_view name : {L"iid", L"id"})
            query = query.With(name, page.RequiredParameter(name, LoadMessage(MSG_MISSING_PARAMETER, name)));
        RequireOwnInstance(page, page.Require(GetRepository(m_pInfoObj)), WP_PX_ID_W);
        const UrlQuery crumb = query.With(L"bc", L"inst_limit_bc").With(L"bcreturn", L"inst");
        return page.Write(FillTemplate(HTML_OBJECT_FRAMESET, Url(BuildCommandURL(page, L"path2", crumb)),
                                       Url(BuildCommandURL(page, L"tmpinstprop", query))));
    });
}

BOOL CObjectAdminPage::HandleGetInstanceProperty(IWASRequest* request, IWASErrorLog* log)
{
    return ServePage(request, log, "CObjectAdminPage::HandleGetInstanceProperty", [&](const PageContext& page) {
        page.PreventCaching();
        const Url directory(page.Directory());
        const auto repository = page.Require(GetRepository(m_pInfoObj));
        const CComPtr<ISInfoObject> instance = RequireOwnInstance(page, repository, INSTANCE_PROPERTIES);

        const Message<> status = GetInstanceStatusTextID(instance);
        const Outcome outcome = BuildOutcome(page, instance, status);
        const bool isToRun = status == MSG_STATUS_RECURRING || status == MSG_STATUS_PENDING;
        const Markup recurrence = isToRun ? GetRecurrInfoFromInst(page, repository, instance) : Markup();

        const std::optional<SWCharString> asked = page.Parameter(L"sreturn");
        const UrlQuery back =
            asked ? AsQuery(*asked)
                  : UrlQuery().With(L"id", Described(Get(m_pInfoObj, &ISInfoObject::get_ID))).With(L"tab", L"inst");
        return page.Write(FillTemplate(
            HTML_INSTANCE_PAGE, Html(status), TimeOf(instance, WP_PX_STARTTIME_W), TimeOf(instance, WP_PX_ENDTIME_W),
            outcome.detail, recurrence, directory, Url(BuildInfoObjectActionURL(ACTION_COMMAND, back)), outcome.machine,
            BuildDestinationInformation(page, instance, status), Flag(false),
            Described(Get(instance, &ISInfoObject::get_ID)), Markup(), Markup(), Flag(false), Markup()));
    });
}

BOOL CObjectAdminPage::HandleSendToFrmset(IWASRequest* request, IWASErrorLog* log)
{
    return ServePage(request, log, "CObjectAdminPage::HandleSendToFrmset", [&](const PageContext& page) -> BOOL {
        page.PreventCaching();
        const UrlQuery object =
            UrlQuery().With(L"id", page.RequiredParameter(L"id", LoadMessage(MSG_INTERFACE_FAILURE)));
        const SWCharString instances = OwnCheckedInstances(
            page, page.RequiredParameter(L"checkedItems", LoadMessage(MSG_MISSING_VARIABLE) + L"checkedItems"));

        const UrlQuery crumb = object.With(L"bcreturn", L"inst").With(L"bc", static_cast<LONG>(MSG_SEND_TO.number));
        const OwnUrl back = BuildInfoObjectActionURL(ACTION_COMMAND, object.With(L"tab", L"inst"));
        const OwnUrl send =
            BuildSendCommandURL(page, instances, object.With(L"sreturn", back.Text()).With(L"inst", L"true"));
        const Markup frames =
            FillTemplate(HTML_OBJECT_FRAMESET, Url(BuildCommandURL(page, L"path2", crumb)), Url(send));
        return SUCCEEDED(page.Writer()->Write(CComBSTR(frames.Text())));
    });
}
