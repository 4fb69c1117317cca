// A call's answer together with the error report that it left, so that a test compares both at once.
#pragma once

#include "com/ErrorInfo.h"
#include "vklib/Strings.h"

#include <ostream>

struct Report {
    HRESULT result;
    /// 0 when nothing was reported.
    ULONG message = 0;
    CLSID classId;
    IID interfaceId;

    friend bool operator==(const Report&, const Report&) = default;

    friend std::ostream& operator<<(std::ostream& out, const Report& report)
    {
        return out << std::hex << report.result << std::dec << ", message " << report.message << ", class "
                   << ToUtf8(GuidToString(report.classId)) << ", interface "
                   << ToUtf8(GuidToString(report.interfaceId));
    }
};

/// Uses up the thread's error info.
inline Report Reported(HRESULT hr)
{
    const std::optional<ErrorInfo> info = GetErrorInfo();
    return info && info->result == hr ? Report{hr, info->message, info->classId, info->interfaceId} : Report{hr};
}
