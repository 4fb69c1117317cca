#include "ObjectAdminPage/ObjectAdminPage.h"

#include "BasicPage/ConsoleUrls.h"
#include "BasicPage/Rights.h"

UrlQuery SchedulingMode::Query() const
{
    const UrlQuery object = UrlQuery().With(L"id", id);
    return reschedule ? object.With(L"reschedmod", L"true") : object;
}

UrlQuery SchedulingMode::FullQuery() const
{
    return UrlQuery().With(L"id", id).With(QuickQuery());
}

UrlQuery SchedulingMode::QuickQuery() const
{
    const UrlQuery step = quick ? UrlQuery().With(L"qsched", L"true") : UrlQuery();
    return reschedule ? step.With(L"reschedmod", L"true") : step;
}

SchedulingMode CObjectAdminPage::ReadSchedulingMode(const PageContext& page) const
{
    SchedulingMode mode{page.RequiredParameter(L"id")};
    mode.quick = page.Parameter(L"qsched").has_value();
    mode.reschedule = mode.quick && page.Parameter(L"reschedmod");
    mode.editable = mode.quick || MayEdit(m_pInfoObj);
    return mode;
}

bool CObjectAdminPage::IsObjectPackage(const PageContext& page, ISObjectRepository* repository, LONG id)
{
    const Result<LONG> kinds = GetObjectKindMask(repository, SWCharStringConv::ToString(id));
    if (!kinds) {
        WriteErrorPage(page.Writer(), page.ReportResult(kinds.hr));
        page.EndUnanswered(kinds.hr);
    }
    return (kinds.Value() & KIND_MASK_OBJECT_PACKAGE) != 0;
}

namespace {

Result<bool> ReadIsInstance(ISInfoObject* object)
{
    const Result<VARIANT_BOOL> read = Get(object, &ISInfoObject::get_Instance);
    return Result<bool>::Of(read.hr, read.Or({}) != VARIANT_FALSE);
}

} // namespace

bool CObjectAdminPage::IsInstance() const
{
    return Described(ReadIsInstance(m_pInfoObj));
}

bool CObjectAdminPage::RequireInstance(const PageContext& page) const
{
    return page.Require(ReadIsInstance(m_pInfoObj));
}

bool CObjectAdminPage::MaySchedule() const
{
    return CheckObjectRight(m_pInfoObj, RIGHT_SCHEDULE, false);
}

Markup CObjectAdminPage::BuildButton(const PageContext& page, HtmlTemplate<"- value"> button, bool enabled)
{
    return FillTemplate(button, Url(page.Directory()), Mark(!enabled, L"d"));
}

Markup CObjectAdminPage::BuildScheduleButton(const PageContext& page, HtmlTemplate<"- value"> button, bool allowed)
{
    return allowed ? BuildButton(page, button, true) : FillTemplate(HTML_SCHEDULE_REFUSED, Url(page.Directory()));
}

Markup CObjectAdminPage::BuildCloseButton(const PageContext& page, const UrlQuery& object) const
{
    const UrlQuery opened =
        IsInstance() ? UrlQuery().With(L"id", Described(Get(m_pInfoObj, &ISInfoObject::get_ParentID))) : object;
    return FillTemplate(HTML_CANCEL_BUTTON, Url(page.Directory()),
                        Url(BuildInfoObjectActionURL(ACTION_COMMAND, opened)), Flag(true));
}

ScheduleButtons CObjectAdminPage::BuildScheduleButtons(const PageContext& page, const SchedulingMode& mode,
                                                       std::wstring_view packageId, bool isPackage) const
{
    ScheduleButtons buttons;
    if (!mode.quick) {
        buttons.update = BuildButton(page, HTML_UPDATE_BUTTON, mode.editable);
        buttons.reset = BuildButton(page, HTML_RESET_BUTTON, mode.editable);
        return buttons;
    }

    if (!isPackage && !packageId.empty()) {
        const UrlQuery package = UrlQuery().With(L"id", packageId).With(L"qsched", L"true").With(L"item", L"objects");
        const auto backToPackage = [&](std::wstring_view request) {
            return Url(BuildCommandURL(page, L"quickschedframe", package.With(request, L"true")));
        };
        const Url directory(page.Directory());
        buttons.update = FillTemplate(HTML_UPDATE_MEMBER_BUTTON, directory, backToPackage(L"qschedupdatecomps"));
        buttons.cancel = FillTemplate(HTML_CANCEL_BUTTON, directory, backToPackage(L"qschedpurgecomp"), Flag(false));
        return buttons;
    }

    if (!mode.reschedule) {
        buttons.schedule =
            BuildScheduleButton(page, isPackage ? HTML_SCHEDULE_PACKAGE_BUTTON : HTML_SCHEDULE_BUTTON, MaySchedule());
    } else if (IsInstance()) {
        buttons.update = BuildButton(page, HTML_UPDATE_BUTTON, true);
    }
    buttons.cancel = BuildCloseButton(page, UrlQuery().With(L"id", mode.id));
    return buttons;
}
