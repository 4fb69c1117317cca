// Secrets that nobody can guess. Any thread may make one.
#pragma once

#include <string>

namespace console {

/// That many random bytes as hexadecimal digits.
std::wstring RandomToken(std::size_t bytes);

} // namespace console
