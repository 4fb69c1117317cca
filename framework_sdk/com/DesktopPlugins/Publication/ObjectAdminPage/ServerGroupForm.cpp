#include "ObjectAdminPage/ObjectAdminPage.h"

#include "adminhelper/CompleteCollection.h"
#include "adminhelper/ListedObjects.h"

#include <algorithm>

namespace {

struct Choice {
    QvServerGroupChoice choice;
    /// A value of "serverPref", compared exactly.
    std::wstring_view value;
};

/// The form shows the first row of a choice. A stored value that is none of them shows as the first row, and a posted
/// value that is none of them means the preferred group. The specified group has a short name as well, which a form
/// may post.
constexpr Choice CHOICES[] = {{qvGroupFirstAvailable, L"first"},
                              {qvGroupPreferred, L"pref"},
                              {qvGroupSpecified, L"only"},
                              {qvGroupSpecified, L"spec"}};

Html ChoiceText(QvServerGroupChoice choice)
{
    const Choice* found = std::ranges::find(CHOICES, choice, &Choice::choice);
    return Html(found == std::end(CHOICES) ? CHOICES[0].value : found->value);
}

QvServerGroupChoice ChoiceOf(std::wstring_view posted)
{
    const Choice* found = std::ranges::find(CHOICES, posted, &Choice::value);
    return found == std::end(CHOICES) ? qvGroupPreferred : found->choice;
}

/// A stored group that no longer exists comes last, so that the form can still show it.
Markup BuildGroupOptions(const PageContext& page, ISObjectRepository* repository, LONG storedGroup)
{
    Markup options;
    bool storedIsListed = false;
    for (const auto& group : GetSystemObjects(page, repository, PROGID_SERVER_GROUP_W)) {
        const LONG id = Described(Get(group, &ISInfoObject::get_ID));
        options += FillTemplate(HTML_OPTION_ROW, id, Html(Described(Get(group, &ISInfoObject::get_Title))), Markup());
        storedIsListed = storedIsListed || id == storedGroup;
    }
    if (storedGroup > 0 && !storedIsListed)
        options += FillTemplate(HTML_OPTION_ROW, storedGroup, Html(MSG_DELETED_SERVER_GROUP), Markup());
    return options;
}

} // namespace

BOOL CObjectAdminPage::HandleGetProcessingInfo(IWASRequest* request, IWASErrorLog* log)
{
    return ServePage(request, log, "CObjectAdminPage::HandleGetProcessingInfo", [&](const PageContext& page) {
        page.PreventCaching();
        const Url directory(page.Directory());
        const SchedulingMode mode = ReadSchedulingMode(page);
        const auto repository = page.Require(GetRepository(m_pInfoObj));
        const auto schedule = page.Require(Get(m_pInfoObj, &ISInfoObject::get_SchedulingInfo), OnFailure::NoPage);

        const bool inPackage =
            IsObjectPackage(page, repository, Described(Get(m_pInfoObj, &ISInfoObject::get_ParentID)));
        const bool isPackage =
            !inPackage && IsObjectPackage(page, repository, Described(Get(m_pInfoObj, &ISInfoObject::get_ID)));
        const ScheduleButtons buttons =
            BuildScheduleButtons(page, mode, inPackage ? page.ParameterOr(L"objpkgid", L"") : L"", isPackage);

        // The form posts what it shows, so a choice that could not be read must not show as another.
        const QvServerGroupChoice choice = page.Require(Get(schedule, &ISScheduleSettings::get_ServerGroupChoice));
        const LONG group =
            choice == qvGroupFirstAvailable ? 0 : page.Require(Get(schedule, &ISScheduleSettings::get_ServerGroup));
        return page.Write(FillTemplate(HTML_SERVER_GROUP_PAGE, Url(BuildCommandURL(page, L"set_proc", mode.Query())),
                                       directory, directory, directory, ChoiceText(choice), group,
                                       BuildGroupOptions(page, repository, group), mode.Access().Disabled(),
                                       Flag(mode.editable), buttons.schedule, buttons.update, buttons.reset,
                                       buttons.cancel, Flag(mode.reschedule)));
    });
}

BOOL CObjectAdminPage::HandleSetProcessingInfo(IWASRequest* request, IWASErrorLog* log)
{
    return ServePage(request, log, "CObjectAdminPage::HandleSetProcessingInfo", [&](const PageContext& page) {
        page.RequiredParameter(L"id");
        const auto schedule = page.Require(Get(m_pInfoObj, &ISInfoObject::get_SchedulingInfo), OnFailure::NoPage);

        const QvServerGroupChoice choice = ChoiceOf(page.RequiredPosted(L"serverPref"));
        if (choice == qvGroupFirstAvailable) {
            page.Check(schedule->put_ServerGroupChoice(qvGroupFirstAvailable));
        } else {
            const std::optional<LONG> group = SWCharStringConv::FromString(page.RequiredPosted(L"group"));
            if (!group)
                page.FailInvalidValue(LoadMessage(MSG_INVALID_PARAMETER, L"group"));
            // The form still offers the stored group when it no longer exists.
            if (*group != page.Require(Get(schedule, &ISScheduleSettings::get_ServerGroup)))
                RequireListed(page, page.Require(GetRepository(m_pInfoObj)), Listed::ServerGroups, L"group", {*group});
            page.Check(schedule->put_ServerGroup(*group));
            page.Check(schedule->put_ServerGroupChoice(choice));
        }
        return FinishSchedulingSubmit(page, [&] { return HandleGetProcessingInfo(request, log); });
    });
}
