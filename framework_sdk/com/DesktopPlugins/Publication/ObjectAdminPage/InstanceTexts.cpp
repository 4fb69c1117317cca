#include "ObjectAdminPage/ObjectAdminPage.h"

#include "common/QueryPager.h"

#include <algorithm>

namespace {

using SWCharStringConv::ToString;

/// No more recipients than this are named.
constexpr LONG MAX_NAMED_IDS = 1000;

struct StatusText {
    QvScheduleStatus status;
    Message<> message;
};

constexpr StatusText STATUS_TEXTS[] = {
    {qvStatusRunning, MSG_STATUS_RUNNING}, {qvStatusSuccess, MSG_STATUS_SUCCESS}, {qvStatusFailure, MSG_STATUS_FAILED},
    {qvStatusPaused, MSG_STATUS_PAUSED},   {qvStatusPending, MSG_STATUS_PENDING},
};

SWCharString TitleOf(ISInfoObject* object)
{
    return Described(Get(object, &ISInfoObject::get_Title));
}

/// Tells the log that the instance refers to something that no longer exists.
void LogDangling(const PageContext& page, Message<> message, ISInfoObject* instance)
{
    LogPageMessage(page.Log(), LoadMessage(message) + TitleOf(instance));
}

Markup BuildEventText(ISInfoObject* event, bool withLink)
{
    Markup title = Html(TitleOf(event));
    if (!withLink)
        return title;
    const Html id(ToString(Described(Get(event, &ISInfoObject::get_ID))));
    return Markup(L"<a href=javascript:window.top.goEvent(") + id + L");>" + title + L"</a>";
}

} // namespace

Message<> CObjectAdminPage::GetInstanceStatusTextID(ISInfoObject* instance)
{
    const auto status = Then(Get(instance, &ISInfoObject::get_SchedulingInfo), &ISScheduleSettings::get_Status);
    const StatusText* text = std::ranges::find(STATUS_TEXTS, status.Or({}), &StatusText::status);
    if (!SVERIFY(SUCCEEDED(status.hr)) || text == std::end(STATUS_TEXTS))
        return MSG_STATUS_UNKNOWN;
    if (status.Value() == qvStatusPending &&
        AsBool(Described(GetProperty(instance, WP_PX_RECURRING_W))).value_or(false))
        return MSG_STATUS_RECURRING;
    return text->message;
}

Result<SWCharString> CObjectAdminPage::GetObjectFileName(ISInfoObject* object)
{
    if (!SVerify(object != nullptr, "!( pObj == NULL)"))
        return {E_POINTER};
    const auto file = Then(Get(object, &ISInfoObject::get_Files), &ISFiles::get_Item, CComVariant(1));
    return file.hr == E_ITEM_NOT_FOUND ? Result<SWCharString>{E_POINTER} : Then(file, &ISFile::get_Name);
}

CComPtr<ISInfoObject> CObjectAdminPage::FindSystemObject(const PageContext& page, ISObjectRepository* repository,
                                                         LONG id)
{
    const auto found = page.Require(GetItems(page.Require(
        RunQuery(repository, L"SELECT PX_ID, PX_NAME FROM DX_SYSTEMOBJECTS WHERE PX_ID = " + ToString(id)))));
    return found.empty() ? CComPtr<ISInfoObject>() : found.front();
}

Markup CObjectAdminPage::HandleInstanceGetServerGroupInfo(const PageContext& caller, ISObjectRepository* repository,
                                                          ISInfoObject* instance)
{
    const PageContext page = caller.For("CObjectAdminPage::HandleInstanceGetServerGroupInfo");
    const auto schedule = page.Require(Get(instance, &ISInfoObject::get_SchedulingInfo));
    const QvServerGroupChoice choice = Described(Get(schedule, &ISScheduleSettings::get_ServerGroupChoice));
    if (choice != qvGroupPreferred && choice != qvGroupSpecified)
        return FillTemplate(HTML_ANY_SERVER);

    const LONG id = Described(Get(schedule, &ISScheduleSettings::get_ServerGroup));
    const auto group = FindSystemObject(page, repository, id);
    if (!group)
        LogDangling(page, MSG_LOG_SERVER_GROUP_MISSING, instance);
    const Markup name =
        group ? FillTemplate(HTML_SERVER_GROUP_NAME, id, Html(TitleOf(group))) : Html(MSG_SERVER_GROUP_MISSING);
    return FillTemplate(choice == qvGroupPreferred ? HTML_PREFERRED_SERVERS : HTML_SPECIFIED_SERVERS, name);
}

Markup CObjectAdminPage::HandleInstanceGetEventInfo(const PageContext& caller, ISObjectRepository* repository,
                                                    ISInfoObject* instance, bool withLinks)
{
    const PageContext page = caller.For("CObjectAdminPage::HandleInstanceGetEventInfo");
    const std::vector<LONG> ids = Described(GetItems(
        page.Require(Then(Get(instance, &ISInfoObject::get_SchedulingInfo), &ISScheduleSettings::get_Dependencies))));
    if (ids.empty())
        return {};

    const SWCharString query = Concat({L"SELECT TOP ", ToString(static_cast<LONG>(ids.size())),
                                       L" PX_ID, PX_NAME FROM DX_SYSTEMOBJECTS WHERE PX_ID IN (", JoinIDs(ids), L")"});
    const auto events = page.Require(GetItems(page.Require(RunQuery(repository, query))));

    Markup list;
    const auto append = [&](const Markup& entry) { list += Mark(!list.IsEmpty(), L" , ") + entry; };
    for (const auto& event : events)
        append(BuildEventText(event, withLinks));
    if (events.size() < ids.size()) {
        LogDangling(page, MSG_LOG_EVENTS_MISSING, instance);
        append(Html(MSG_EVENTS_MISSING));
    }
    return FillTemplate(HTML_AWAITED_EVENTS, list);
}

HRESULT CObjectAdminPage::GetIDCollectionNames(ISIdList* ids, ISObjectRepository* repository, SWCharString& names)
{
    const Result<LONG> count = GetCount(ids);
    RETURN_IF_FAILED(count.hr);
    std::vector<LONG> readable;
    for (LONG position = 1; position <= std::min(count.Value(), MAX_NAMED_IDS); ++position) {
        if (const Result<LONG> id = GetItemAt(ids, position)) {
            SVerify(id.Value() != 0, "id != 0");
            readable.push_back(id.Value());
        }
    }
    return GetSystemObjectNames(repository, readable, names);
}

HRESULT CObjectAdminPage::GetSystemObjectNames(ISObjectRepository* repository, const std::vector<LONG>& ids,
                                               SWCharString& names)
{
    if (ids.empty())
        return S_OK;
    const auto found =
        RunQuery(repository, Concat({L"SELECT PX_NAME FROM DX_SYSTEMOBJECTS WHERE PX_ID IN (", JoinIDs(ids), L")"}));
    RETURN_IF_FAILED(found.hr);
    return ForEachItem(found.Value(), [&](const CComPtr<ISInfoObject>& object) {
        AppendSeparated(names, L", ", TitleOf(object));
        return S_OK;
    });
}
