// How the console judges what a form sent, beyond what the repository judges itself: each form has a key, a form
// that acts is answered once for that key, and a form that is refused, because someone else changed what it changed
// or because its session had ended, is handed back to its user with what they typed. Threads may share these
// functions; FormRecords keeps what they remember.
#pragma once

#include "console/FormRecords.h"
#include "console/Visit.h"
#include "vklib/FunctionRef.h"

namespace console {

/// Serves a request anew, as the console's routing does.
using Render = FunctionRef<Response(const Request&)>;

/// The key that the request's form sent: every form that is posted to a page behind the logon must name its page's
/// version and its key, and a request without them is refused with E_INVALIDARG naming the field. A page that is not
/// posted gets a new key for the forms that it carries.
std::wstring FormKeyOf(const Request& request);
/// A key that no other form has.
std::wstring NewFormKey();

/// The request as its user asked when they took the stored values of the fields that were in conflict: those fields
/// hold what the page that handed the form back showed as stored.
Request WithStoredValuesTaken(const Request& request, const FormRecords& forms);

/// Notes what the forms of the visit's page show, under the key that they carry; for a page that a request for a
/// page answered, which is the visit's key, it also keeps what the visit read as the page shows it.
void NoteServed(const Visit& visit, const std::wstring& key, const Response& response, FormRecords& forms);

/// The answer to a form that has acted already, as its first sending was answered: nothing when it has not. Its second
/// sending leads to what it made, or back to the page that it was sent from.
std::optional<Response> ActedAlready(const Visit& visit);

/// The answer to a posted form, once the page has answered it: a save that another commit came between is handed
/// back with the user's values, a save of an object that is gone says so, and a form that has acted already leads to
/// what it did.
Response JudgedSave(const Visit& visit, Response response, const FormRecords& forms, Render render);

/// The page of a form that arrived after its session had ended, holding what its user typed: nothing is saved until
/// they send it again. Null when the console has not kept it, or it is another user's.
std::optional<Response> ResumeTyped(const Visit& visit, FormRecords& forms, Render render);

/// The page of a form whose texts the console refused, holding what was typed, with the reason beside the field that
/// it names, with status 400. Null when the console cannot show it: the form is none that it served to this user.
std::optional<Response> HandedBackRefused(const Visit& visit, const FormRecords& forms, Render render,
                                          std::wstring_view field, std::wstring_view reason);

/// Where a form that the console kept for the logon is handed back.
inline constexpr wchar_t RESUME_PATH[] = L"/admin/resume";

} // namespace console
