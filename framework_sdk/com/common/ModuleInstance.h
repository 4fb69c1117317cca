// How shared code finds the resources of the module that it is built into. Any thread may ask.
#pragma once

#include "com/Module.h"

/// Each module defines this once.
HINSTANCE GetModuleInstance() noexcept;
