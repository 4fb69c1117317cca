#include "console/ObjectActions.h"

#include "api/Messages.h"
#include "api/Templates.h"
#include "console/PluginRequest.h"
#include "console/Responses.h"
#include "console/pages/Pages.h"
#include "console/pages/Parts.h"

namespace console {
namespace {

constexpr std::wstring_view TAB_STRIP_SUFFIX = L"_tab";
/// The hidden field in which the forms of a quick schedule's steps name its run.
constexpr wchar_t QUICK_SCHEDULE_RUN[] = L"qschedkey";

Response HandToPlugin(const Visit& visit, ISInfoObject* object, LONG action)
{
    const auto request = MakeObject<PluginRequest>(visit.request, visit.session);
    const HRESULT hr = object->DoHTMLAction(request, action, nullptr);

    Response response = std::move(request->Output());
    if (FAILED(hr) && response.body.empty()) {
        const bool unknownCommand = hr == E_FAIL && response.errorLog.empty();
        response.body =
            (unknownCommand ? ErrorPage(StatusOf(hr), LoadMessage(MSG_CONSOLE_NO_SUCH_COMMAND)) : FailurePage(hr)).body;
        response.headers.clear();
    }
    // A page that the plug-in wrote has set its own status.
    if (FAILED(hr))
        response.status = StatusOf(hr);
    response.result = hr;
    // Whichever page said so, a save that came too late leads back to the tab that it was sent from.
    if (hr == E_OBJECT_CHANGED || response.outcome == "Changed") {
        response = FailurePage(E_OBJECT_CHANGED, &visit.request);
        response.outcome = "Changed";
    }
    return response;
}

/// A step of a quick schedule that finds nothing kept has lost what the steps before it chose.
Response WizardEnded(const Visit& visit, LONG id)
{
    const UrlQuery again =
        visit.request.query.Has(L"reschedmod") ? UrlQuery().With(L"reschedmod", L"true") : UrlQuery();
    return Page(FillTemplate(HTML_CONSOLE_WIZARD_ENDED, Html(MSG_CONSOLE_WIZARD_ENDED),
                             Url(OwnUrl(L"/admin/") + CommandUrl(id, L"quickschedframe", again))),
                Status::Conflict);
}

CComPtr<ISInfoObject> NewObject(const Visit& visit)
{
    const Values& query = visit.request.query;
    const LONG folder = query.OptionalNumber(L"id").value_or(0);
    const auto collection = Get(visit.Repository(), &ISObjectRepository::NewCollection).OrThrow();
    auto added = AddNewObject(collection, query.Text(L"obtype"));
    if (added.hr == E_ITEM_NOT_FOUND)
        throw ComError(E_INVALIDARG, LoadMessage(MSG_INVALID_PARAMETER, L"obtype"));

    CComPtr<ISInfoObject> object = std::move(added).OrThrow();
    if (folder != 0)
        ThrowIfFailed(object->put_ParentID(folder));
    return object;
}

/// A form that makes an object makes it once: sent again, with Back or a second click, its commit is refused, and the
/// console leads to what the first sending made.
Response ServeCreation(const Visit& visit)
{
    const CComPtr<ISInfoObject> object = NewObject(visit);
    return HandToPlugin(visit, object, ACTION_NEW_OBJECT);
}

bool LeadsToNextStep(const Request& request) noexcept
{
    return !request.form.Text(L"qschedulenextpage").empty();
}

/// The wizard's forms are posted without "qsched", so each way of leaving a step has to count. A form that
/// schedules from outside the wizard says so, or it would pick up the edits of a wizard that was abandoned.
bool BelongsToQuickSchedule(const Request& request) noexcept
{
    const Values& query = request.query;
    if (query.Text(L"qschedrun") == L"direct")
        return false;
    return query.Has(L"qsched") || query.Has(L"qschedrun") || query.Has(L"reschedmod") || LeadsToNextStep(request);
}

/// Whether the request tried to schedule the object, with or without success. A form that was sent back for
/// correction has not touched the object, and what the earlier steps set must still be there for the next try.
bool EndsQuickSchedule(const Request& request, const Response& response) noexcept
{
    const Values& query = request.query;
    const bool lastStep = query.Has(L"qschedrun") || (query.Has(L"reschedmod") && !LeadsToNextStep(request));
    return lastStep && ChangesObjects(query.Text(L"cmd")) && response.outcome != "Invalid";
}

/// A step that ends in an error notice, whatever it had changed by then, leaves the kept object as it was before it.
/// So each step works on a copy, which replaces the kept object once the step has succeeded.
Response TryStep(const Visit& visit, QuickSchedules::Kept& kept, LONG action)
{
    const auto collection = Get(visit.Repository(), &ISObjectRepository::NewCollection).OrThrow();
    CComPtr<ISInfoObject> attempt = Get(collection, &ISObjectCollection::Copy, kept.object, qvCopyWorking).OrThrow();
    Response response = HandToPlugin(visit, attempt, action);
    // HandToPlugin has judged the answer: a failure, or a page that says that the step was refused, is 400 or above.
    if (response.status < Status::BadRequest)
        kept.object = std::move(attempt);
    return response;
}

Response ServeQuickSchedule(const Visit& visit, LONG id, LONG action)
{
    QuickSchedules& wizards = visit.session->Wizards();
    std::shared_ptr<QuickSchedules::Kept> kept = wizards.Find(id);
    // Every form of a step names its run; one that names another, or none that is kept, has lost its earlier steps.
    const std::optional<std::wstring_view> run =
        visit.request.method == Method::Post ? visit.request.form.Find(QUICK_SCHEDULE_RUN) : std::nullopt;
    if (run && (!kept || kept->run != *run))
        return WizardEnded(visit, id);
    if (!kept) {
        const CComPtr<ISInfoObject> object = visit.Open(id);
        if (!IsPublication(object))
            return ServeOtherObject(object);
        kept = wizards.Keep(id, IsInstance(object) ? Get(object, &ISInfoObject::get_ParentID).OrThrow() : id, object);
    }

    const std::lock_guard turn(kept->turn);
    Response response = TryStep(visit, *kept, action);
    if (EndsQuickSchedule(visit.request, response))
        wizards.Drop(id);
    else
        response.formValues.push_back({ToUtf8(QUICK_SCHEDULE_RUN), ToUtf8(kept->run)});
    return response;
}

} // namespace

Response ServeObjectAction(const Visit& visit)
{
    const Values& query = visit.request.query;
    const std::wstring_view command = query.Text(L"cmd");
    if (ChangesObjects(command) && visit.request.method != Method::Post)
        return PostOnlyPage();

    const LONG action = query.Number(L"action");
    if (action == ACTION_NEW_OBJECT)
        return ServeCreation(visit);

    const LONG id = query.Number(L"id");
    if (IsRootFolder(id))
        return Redirect(FolderUrl(id));
    if (command == L"prop")
        return ServeProperties(visit);
    if (command.ends_with(TAB_STRIP_SUFFIX))
        return ServeTabStrip(id, command.substr(0, command.size() - TAB_STRIP_SUFFIX.size()));

    if (command == L"quickschedframe")
        visit.session->Wizards().Drop(id);
    else if (BelongsToQuickSchedule(visit.request))
        return ServeQuickSchedule(visit, id, action);
    else if (!query.Has(L"cmd")) // Where the wizard's Close button leads.
        visit.session->Wizards().DropOpenedFrom(id);

    const CComPtr<ISInfoObject> object = visit.Open(id);
    return IsPublication(object) ? HandToPlugin(visit, object, action) : ServeOtherObject(object);
}

Response ServeAdminCommand(const Visit& visit)
{
    const Values& query = visit.request.query;
    if (query.Text(L"cmd") != L"getgif")
        return UnavailablePage();

    const CComVariant icon = visit.session->Value(query.Text(L"obtype")).value_or(CComVariant());
    const auto bytes = BytesOf(icon);
    if (!bytes)
        return ErrorPage(Status::NotFound, LoadMessage(MSG_CONSOLE_NO_SUCH_PAGE));
    Response response{Status::Ok, std::string(bytes->begin(), bytes->end())};
    response.headers.push_back({"Content-Type", "image/gif"});
    return response;
}

} // namespace console
