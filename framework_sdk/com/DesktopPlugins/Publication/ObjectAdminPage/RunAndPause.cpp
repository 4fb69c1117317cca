#include "ObjectAdminPage/ObjectAdminPage.h"

#include "BasicPage/RequestText.h"
#include "ObjectAdminPage/ListEdits.h"
#include "ObjectAdminPage/Recurrence.h"

BOOL CObjectAdminPage::HandleScheduleNow(IWASRequest* request, IWASErrorLog* log)
{
    return ServePage(request, log, "CObjectAdminPage::HandleScheduleNow", [&](const PageContext& page) -> BOOL {
        page.RequiredParameter(L"id");
        const auto repository = page.Require(GetRepository(m_pInfoObj));

        // A copy is scheduled, so that the object keeps its own recurrence.
        const auto run = page.Require(Get(repository, &ISObjectRepository::NewCollection), OnFailure::GenericErrorPage);
        const auto copy =
            page.Require(Get(run, &ISObjectCollection::Copy, m_pInfoObj, qvCopyKeepID), OnFailure::GenericErrorPage);
        const auto schedule = page.Require(Get(copy, &ISInfoObject::get_SchedulingInfo), OnFailure::NoPage);
        page.Check(schedule->put_Type(qvScheduleTypeOnce));
        page.Check(schedule->put_RightNow(VARIANT_TRUE));
        page.Check(schedule->put_EndDate(EndOfImmediateRun(SDate::Today())));
        page.Check(DeleteAllItems(page.Require(Get(schedule, &ISScheduleSettings::get_Dependencies))));
        DoCommitHelper(page, repository, run);

        const UrlQuery object = UrlQuery().With(L"id", Described(Get(m_pInfoObj, &ISInfoObject::get_ID)));
        return SUCCEEDED(SendRedirect(request, log, BuildCommandURL(page, L"inst", object)));
    });
}

BOOL CObjectAdminPage::HandlePauseInstances(IWASRequest* request, IWASErrorLog* log)
{
    return HandlePauseResumeInstancesImpl(request, log, qvScheduleFlagPaused);
}

BOOL CObjectAdminPage::HandleResumeInstances(IWASRequest* request, IWASErrorLog* log)
{
    return HandlePauseResumeInstancesImpl(request, log, 0);
}

BOOL CObjectAdminPage::HandlePauseResumeInstancesImpl(IWASRequest* request, IWASErrorLog* log, LONG flags)
{
    return ServePage(request, log, "CObjectAdminPage::HandlePauseResumeInstancesImpl", [&](const PageContext& page) {
        const std::vector<LONG> ids = ReadIDs(page.RequiredPosted(L"checkedItems"), L'*');
        if (!SVerify(!ids.empty(), "list_first == false"))
            return HandleGetInstances(request, log);

        const auto repository = page.Require(GetRepository(m_pInfoObj));
        const auto instances = FindOwnInstances(page, repository, WP_PX_SCHEDULEINFO_W, ids);
        for (const auto& instance : page.Require(GetItems(instances))) {
            const auto schedule = page.Require(Get(instance, &ISInfoObject::get_SchedulingInfo), OnFailure::NoPage);
            page.Check(schedule->put_Flags(flags));
        }
        page.Check(repository->Commit(instances), OnFailure::CommitPage);
        return HandleGetInstances(request, log);
    });
}
