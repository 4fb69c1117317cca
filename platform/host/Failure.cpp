#include "host/Failure.h"

#include "com/ErrorInfo.h"

#include <sstream>

namespace host {

std::wstring Describe(const ComError& error)
{
    if (!error.Description().empty())
        return error.Description();

    const std::optional<ErrorInfo> info = GetErrorInfo();
    if (info && info->result == error.Code() && !info->description.empty())
        return info->description;

    std::wostringstream text;
    text << L"The operation failed with the code 0x" << std::hex << std::uppercase << static_cast<ULONG>(error.Code())
         << L'.';
    return text.str();
}

} // namespace host
