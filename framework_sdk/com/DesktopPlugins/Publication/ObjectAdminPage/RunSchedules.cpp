#include "ObjectAdminPage/ObjectAdminPage.h"

#include "BasicPage/ConsoleUrls.h"
#include "BasicPage/RequestText.h"

namespace {

[[noreturn]] void RefuseChange(const PageContext& page, LONG publication)
{
    const OwnUrl history = BuildInfoObjectActionURL(ACTION_INSTANCES, UrlQuery().With(L"id", publication));
    page.End(WriteInstanceHasRunPage(page.Writer(), history), E_ACCESSDENIED);
}

} // namespace

bool CObjectAdminPage::HasRun(const PageContext& page, ISInfoObject* instance)
{
    const auto schedule = page.Require(Get(instance, &ISInfoObject::get_SchedulingInfo), OnFailure::NoPage);
    const QvScheduleStatus status = page.Require(Get(schedule, &ISScheduleSettings::get_Status));
    return status != qvStatusPending && status != qvStatusPaused;
}

void CObjectAdminPage::KeepRunSchedules(const PageContext& page, ScheduleChange changes) const
{
    if (changes == ScheduleChange::PageObject) {
        if (!page.Parameter(L"reschedmod") && RequireInstance(page) && HasRun(page, m_pInfoObj))
            RefuseChange(page, page.Require(Get(m_pInfoObj, &ISInfoObject::get_ParentID)));
    } else if (changes == ScheduleChange::CheckedInstances) {
        const std::vector<LONG> ids = ReadIDs(page.Posted(L"checkedItems").value_or(L""), L'*');
        if (ids.empty())
            return;
        const auto instances =
            FindOwnInstances(page, page.Require(GetRepository(m_pInfoObj)), WP_PX_SCHEDULEINFO_W, ids);
        for (const auto& instance : page.Require(GetItems(instances))) {
            if (HasRun(page, instance))
                RefuseChange(page, page.Require(Get(m_pInfoObj, &ISInfoObject::get_ID)));
        }
    }
}
