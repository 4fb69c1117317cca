/*
 * Numbers threads from one process-wide counter, starting at 1 on a thread's first request, and
 * keeps a separate count of open adoption scopes per thread.
 */
#include "vklib/Threads.h"

#include <atomic>

namespace {

std::atomic<ULONG> lastThreadId = 0;
thread_local int adoptions = 0;

} // namespace

ULONG CPXProcess::GetCurrentThreadID() noexcept
{
    thread_local const ULONG id = ++lastThreadId;
    return id;
}

JTCAdoptCurrentThread::JTCAdoptCurrentThread() noexcept
{
    ++adoptions;
}

JTCAdoptCurrentThread::~JTCAdoptCurrentThread()
{
    --adoptions;
}

bool JTCAdoptCurrentThread::IsAdopted() noexcept
{
    return adoptions > 0;
}
