#include "ObjectAdminPage/ObjectAdminPage.h"

#include "ObjectAdminPage/ListEdits.h"
#include "adminhelper/Recipients.h"
#include "common/QueryPager.h"

namespace {

CComPtr<ISObjectRelativeIDs> RequirePrincipals(const PageContext& page, ISInfoObject* object)
{
    return page.Require(
        Then(Get(object, &ISInfoObject::get_SchedulingInfo), &ISScheduleSettings::get_MultiPassObjects));
}

} // namespace

RecipientPages CObjectAdminPage::BuildRecipientPages(const PageContext& page, RecipientMode mode, const UrlQuery& query)
{
    const bool inbox = mode == RecipientMode::Inbox;
    return {mode, BuildCommandURL(page, inbox ? L"dest" : L"schedulefor", query),
            BuildCommandURL(page, inbox ? L"inboxlist" : L"schedfor_list", query)};
}

BOOL CObjectAdminPage::HandleGetScheduleFor(IWASRequest* request, IWASErrorLog* log)
{
    return ServePage(request, log, "CObjectAdminPage::HandleGetScheduleFor", [&](const PageContext& page) {
        const std::optional<SWCharString> posted = page.Posted(L"sched_for_others");
        page.PreventCaching();
        const Url directory(page.Directory());
        const SchedulingMode mode = ReadSchedulingMode(page);
        const auto repository = page.Require(GetRepository(m_pInfoObj));

        const SWCharString stored = posted ? L"" : JoinIDs(page.Require(GetItems(RequirePrincipals(page, m_pInfoObj))));
        const bool forOthers = posted ? EqualsNoCase(*posted, L"true") : !stored.empty();

        const bool isPackage = IsObjectPackage(page, repository, Described(Get(m_pInfoObj, &ISInfoObject::get_ID)));
        const ScheduleButtons buttons = BuildScheduleButtons(page, mode, {}, isPackage);
        const RecipientPages pages = BuildRecipientPages(page, RecipientMode::ScheduleFor, mode.FullQuery());
        return page.Write(FillTemplate(
            HTML_SCHEDULE_FOR_PAGE, directory, LoadDestManagedPropertiesHTML(page, repository, pages, nullptr, stored),
            Html(pages.form.Text()), Url(BuildCommandURL(page, L"set_schedulefor", mode.FullQuery())),
            Flag(mode.editable), mode.Access().Disabled(), Flag(forOthers), buttons.schedule, buttons.update,
            buttons.reset, buttons.cancel, Flag(mode.reschedule)));
    });
}

BOOL CObjectAdminPage::HandleSetScheduleFor(IWASRequest* request, IWASErrorLog* log)
{
    return ServePage(request, log, "CObjectAdminPage::HandleSetScheduleFor", [&](const PageContext& page) {
        const bool forOthers = EqualsNoCase(page.Posted(L"sched_for_others").value_or(L""), L"true");
        page.RequiredParameter(L"id");

        std::vector<LONG> chosen;
        if (forOthers) {
            PostedPrincipals posted = ReadPostedPrincipals(page, page.Require(GetRepository(m_pInfoObj)));
            chosen = std::move(posted.users);
            std::ranges::copy(posted.groups, std::back_inserter(chosen));
        }
        const auto principals = RequirePrincipals(page, m_pInfoObj);
        page.Check(principals->Clear());
        page.Check(AddIDs(principals, chosen));
        return FinishSchedulingSubmit(page, [&] { return HandleGetScheduleFor(request, log); });
    });
}

BOOL CObjectAdminPage::WriteAddRemoveUserListPage(IWASRequest* request, IWASErrorLog* log, RecipientMode recipients)
{
    return ServePage(request, log, "CObjectAdminPage::WriteAddRemoveUserListPage", [&](const PageContext& page) {
        page.PreventCaching();
        const SchedulingMode mode = ReadSchedulingMode(page);
        const UrlQuery query = UrlQuery()
                                   .With(L"id", mode.id)
                                   .WithOptional(L"dest", page.Parameter(L"dest"))
                                   .With(mode.QuickQuery())
                                   .WithOptional(L"sreturn", page.Parameter(L"sreturn"));
        return page.Write(LoadDestManagedAddRemoveHTML(page, page.Require(GetRepository(m_pInfoObj)),
                                                       BuildRecipientPages(page, recipients, query),
                                                       LoadMessage(MSG_RECIPIENT_PICKER_TITLE), true));
    });
}

BOOL CObjectAdminPage::HandleGetInboxList(IWASRequest* request, IWASErrorLog* log)
{
    return WriteAddRemoveUserListPage(request, log, RecipientMode::Inbox);
}

BOOL CObjectAdminPage::HandleGetScheduleForList(IWASRequest* request, IWASErrorLog* log)
{
    return WriteAddRemoveUserListPage(request, log, RecipientMode::ScheduleFor);
}
