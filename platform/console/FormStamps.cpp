#include "console/FormStamps.h"

#include "api/Messages.h"
#include "com/Boundary.h"
#include "vklib/Strings.h"

namespace console {

std::optional<LONG> PostedVersion(const Request& request)
{
    const std::optional<std::wstring_view> posted = request.form.Find(PAGE_VERSION_FIELD);
    if (request.method != Method::Post || !posted)
        return std::nullopt;
    const std::optional<LONG> version = SWCharStringConv::FromString(*posted);
    if (!version || *version < 0)
        throw ComError(E_INVALIDARG, LoadMessage(MSG_INVALID_PARAMETER, PAGE_VERSION_FIELD));
    return version;
}

} // namespace console
