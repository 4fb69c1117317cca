/*
 * Chooses the words in which a failure is reported.
 */
#include "host/Failure.h"

#include "vklib/ErrorReporter.h"

namespace host {

std::wstring Describe(const ComError& error)
{
    return error.Description().empty() ? GetCOMError(error.Code()) : error.Description();
}

} // namespace host
