// The style sheet, the scripts and the pictures: the files of the resources' folder `static`.
#pragma once

#include "console/Http.h"

namespace console {

/// Nothing unless `name` is the plain name of such a file.
std::optional<Response> ReadStaticFile(std::string_view name);

} // namespace console
