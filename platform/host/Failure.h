// Puts a failure into words for the person at the command line.
#pragma once

#include "com/Boundary.h"

#include <string>

namespace host {

/// The error's own description, or else what GetCOMError says of its code.
std::wstring Describe(const ComError& error);

} // namespace host
