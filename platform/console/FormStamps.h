// The version of the repository that a page showed, which the console keeps in each form that it posts (see
// console/PageFinish.h), and by which the form's save is judged. The functions keep no state, so threads may share
// them.
#pragma once

#include "console/Http.h"

namespace console {

/// The field in which a form carries the version of the repository that its page showed.
inline constexpr wchar_t PAGE_VERSION_FIELD[] = L"pageversion";

/// The version that the request's form was sent from; nothing when it names none. Throws ComError with E_INVALIDARG
/// when the field holds anything but a number of zero or more.
std::optional<LONG> PostedVersion(const Request& request);

} // namespace console
