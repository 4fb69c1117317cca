// The module's type library, through which scripting clients find and call its members. It never changes.
#pragma once

#include "com/TypeLibrary.h"

/// Built on the first call, which may throw std::bad_alloc.
const TypeLibrary& QuarlinPublicationLib();
