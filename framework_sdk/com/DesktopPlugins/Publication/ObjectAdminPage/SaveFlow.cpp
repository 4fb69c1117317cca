#include "BasicPage/ConsoleUrls.h"
#include "ObjectAdminPage/ObjectAdminPage.h"

#include "api/Publication.h"

void CObjectAdminPage::DoCommitHelper(const PageContext& page, ISObjectRepository* repository,
                                      ISObjectCollection* objects)
{
    DoPreCommitChecks(page, repository, objects);
    page.Check(repository->Schedule(objects), OnFailure::CommitPage);
}

void CObjectAdminPage::DoPreCommitChecks(const PageContext& page, ISObjectRepository* repository,
                                         ISObjectCollection* objects)
{
    const auto object = page.Require(GetItemAt(objects, 1));
    if (page.Require(Get(object, &ISInfoObject::get_Kind)) != KIND_PUBLICATION)
        return;
    const auto publication = page.Require(GetInterface<ISPublication>(object));
    CheckPublicationPrincipals(page, publication);
    CheckPublicationDocuments(page, repository, publication);
}

void CObjectAdminPage::CheckPublicationPrincipals(const PageContext& page, ISPublication* publication)
{
    if (page.Require(GetCount(page.Require(Get(publication, &ISPublication::get_Principals)))) < 1)
        page.FailWithText(LoadMessage(MSG_NO_PRINCIPALS), E_ABORT);
}

void CObjectAdminPage::CheckPublicationDocuments(const PageContext& page, ISObjectRepository* repository,
                                                 ISPublication* publication)
{
    const auto documents = page.Require(Get(publication, &ISPublication::get_Documents));
    if (page.Require(GetCount(documents)) < 1)
        page.FailWithText(LoadMessage(MSG_NO_DOCUMENT), E_ABORT);

    const SWCharString id = SWCharStringConv::ToString(page.Require(GetItemAt(documents, 1)));
    const auto found =
        page.Require(RunQuery(repository, L"select PX_ID, PX_PROCESSINFO from DX_INFOOBJECTS where PX_ID = " + id));
    if (page.Require(GetCount(found)) < 1)
        page.FailWithText(Concat({LoadMessage(MSG_NO_DOCUMENT), L"  ", LoadMessage(MSG_DOCUMENT_NOT_FOUND)}));

    const auto processing = page.Require(Then(GetItemAt(found, 1), &ISInfoObject::get_ProcessingInfo));
    page.Check(publication->RefreshProcessingInfo(processing));
}

void CObjectAdminPage::DoRescheduleHelper(const PageContext& page, ISObjectRepository* repository,
                                          ISObjectCollection* objects) const
{
    // A copy is scheduled in the instance's place, and the instance deleted, in one commit: refused for any reason,
    // and so also when the instance changed after the page was shown, it leaves both as they were.
    DoPreCommitChecks(page, repository, objects);
    const LONG id = page.Require(Get(m_pInfoObj, &ISInfoObject::get_ID), OnFailure::GenericErrorPage);
    page.Check(objects->Copy(m_pInfoObj, qvCopyKeepID, nullptr), OnFailure::GenericErrorPage);
    const HRESULT hr = CatchAll([&] { return objects->Delete(CComVariant(L"#" + SWCharStringConv::ToString(id))); });
    page.Check(hr, OnFailure::GenericErrorPage);
    page.Check(repository->Schedule(objects), OnFailure::CommitPage);
}

bool CObjectAdminPage::IsWaiting(const PageContext& page) const
{
    const auto schedule = page.Require(Get(m_pInfoObj, &ISInfoObject::get_SchedulingInfo));
    const QvScheduleStatus status = page.Require(Get(schedule, &ISScheduleSettings::get_Status));
    return status == qvStatusPending || status == qvStatusPaused;
}

BOOL CObjectAdminPage::GoToInstancePageHelper(const PageContext& page)
{
    const LONG id = Described(Get(m_pInfoObj, IsInstance() ? &ISInfoObject::get_ParentID : &ISInfoObject::get_ID));
    return HandleOpenObject(page, id, ACTION_INSTANCES);
}

BOOL CObjectAdminPage::FinishSchedulingSubmit(const PageContext& page, FunctionRef<BOOL()> showAgain)
{
    const auto objects = page.Require(Get(m_pInfoObj, &ISInfoObject::get_ParentInfoObjects));
    const auto repository = page.Require(Get(objects, &ISObjectCollection::get_InfoStore));
    const SWCharString nextPage = page.Posted(L"qschedulenextpage").value_or(L"");

    if (page.Parameter(L"qschedrun")) {
        DoCommitHelper(page, repository, objects);
        return GoToInstancePageHelper(page);
    }
    if (!nextPage.empty()) {
        const Result<OwnUrl> next = OwnUrl::Checked(nextPage);
        if (!next)
            page.FailInvalidValue(LoadMessage(MSG_INVALID_PARAMETER, L"qschedulenextpage"));
        return page.Redirect(next.Value());
    }
    if (page.Parameter(L"reschedmod")) {
        // An instance that ran, or is running, stays in the history with the schedule that it ran with.
        if (RequireInstance(page) && IsWaiting(page))
            DoRescheduleHelper(page, repository, objects);
        else
            DoCommitHelper(page, repository, objects);
        return GoToInstancePageHelper(page);
    }
    page.Check(repository->Commit(objects), OnFailure::CommitPage);
    return showAgain();
}
