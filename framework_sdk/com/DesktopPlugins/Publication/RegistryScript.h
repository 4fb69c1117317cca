// The registry entries of the class Publication. Both functions throw std::bad_alloc when memory is short.
#pragma once

#include <string_view>

/// Replaces whatever was under the class's key.
void RegisterPublicationClass(std::wstring_view modulePath);
void UnregisterPublicationClass();
