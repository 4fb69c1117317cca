// The values that the console keeps in each form that it serves, beside the page's own: the version of the repository
// that the page showed, by which the form's save is judged, and the run of the quick schedule that the form belongs
// to. The functions keep no state, so threads may share them.
#pragma once

#include "console/Http.h"

namespace console {

/// The field in which a form carries the version of the repository that its page showed.
inline constexpr wchar_t PAGE_VERSION_FIELD[] = L"pageversion";

/// The version that the request's form was sent from; nothing when it names none. Throws ComError with E_INVALIDARG
/// when the field holds anything but a number of zero or more.
std::optional<LONG> PostedVersion(const Request& request);

/// Adds the response's form values, as hidden fields, to each form of its page that is posted. A page in another
/// format than HTML is left as it is.
void StampForms(Response& response);

} // namespace console
