// The rights that can be granted on an object. They are the same for every kind.
#pragma once

#include "api/Repository.h"

namespace repository {

CComPtr<ISRightDefinitions> MakeRightDefinitions();

} // namespace repository
