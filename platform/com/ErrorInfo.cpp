/*
 * Keeps at most one error info per thread, which reading removes.
 */
#include "com/ErrorInfo.h"

namespace {

thread_local std::optional<ErrorInfo> threadErrorInfo;

} // namespace

void SetErrorInfo(ErrorInfo info) noexcept
{
    threadErrorInfo = std::move(info);
}

std::optional<ErrorInfo> GetErrorInfo() noexcept
{
    std::optional<ErrorInfo> taken;
    // The swap leaves the slot empty; moving from it would leave a hollow value behind.
    taken.swap(threadErrorInfo);
    return taken;
}
