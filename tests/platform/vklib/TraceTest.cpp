/*
 * Checks which source files the logger reports on and for how long. LogCapture sets the selection
 * directly in one test, while the other takes it from the environment and reads what reaches
 * stderr.
 */
#include "vklib/Trace.h"

#include "support/Probes.h"

#include <gmock/gmock.h>

#include <cstdlib>

namespace {

TEST(Logger, SwitchesByFileOrFolderAndByLevel)
{
    // An entry without a level enables everything; levels 0 and 1 allow assertions but no call
    // traces. Names match a whole folder or file name, so "Plug" does not cover Plugin.cpp.
    const LogCapture log("Plug, Scopes:0,Pager.h:1");
    const std::tuple<const char*, bool, bool> cases[] = {
        {"a/Plug.cpp", true, true}, {"a/Plug/Commit.cpp", true, true}, {"a/Scopes/Walk.cpp", true, false},
        {"Pager.h", true, false},   {"Pager.cpp", false, false},       {"a/Plugin.cpp", false, false},
    };
    for (const auto& [file, asserts, tracesCalls] : cases) {
        EXPECT_EQ(ShouldAssert(file), asserts) << file;
        EXPECT_EQ(ShouldTrace(TRACE_LEVEL_CALLS, file), tracesCalls) << file;
    }
}

TEST(Logger, FollowsTheEnvironmentFromTheFirstInitializeToTheLastTerminate)
{
    setenv("VANTOR_TRACE", "TraceTest", 1);
    SLogger::Initialize();
    unsetenv("VANTOR_TRACE");
    // Initialize calls are counted and only the first reads the variable, so unsetting it changes
    // nothing. Logging ends with the second Terminate.
    SLogger::Initialize();
    SLogger::Terminate();

    testing::internal::CaptureStderr();
    SAssertFailed("on", L"%1 of %2%3", 1, L"two");
    SLogger::Terminate();
    SAssertFailed("off", L"");
    // The pattern must match the whole output, so the "off" message may leave no trace. %3 has no
    // insert and vanishes.
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::MatchesRegex(".*TraceTest.cpp:[0-9]+: assertion failed: on: 1 of two\n"));
}

} // namespace
