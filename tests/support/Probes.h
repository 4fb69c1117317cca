// Ways to watch the code under test and to make the platform fail it.
#pragma once

#include "com/Boundary.h"
#include "vklib/Trace.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#define ASSERT_OK(...) ASSERT_EQ((__VA_ARGS__), S_OK)
#define EXPECT_OK(...) EXPECT_EQ((__VA_ARGS__), S_OK)

/// Switches tracing and assertions on by the given rules and keeps what is logged.
class LogCapture {
public:
    explicit LogCapture(std::string_view rules = "*")
    {
        SLogger::SetSink([this](const LogRecord& record) { m_records.push_back(record); });
        SLogger::Configure(rules);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture()
    {
        SLogger::Configure("");
        SLogger::SetSink({});
    }

    const std::vector<LogRecord>& Records() const noexcept { return m_records; }
    std::vector<SWCharString> Lines() const { return Texts(LogRecord::Kind::Trace); }
    /// The conditions that failed.
    std::vector<SWCharString> Assertions() const { return Texts(LogRecord::Kind::Assertion); }

private:
    std::vector<SWCharString> Texts(LogRecord::Kind kind) const
    {
        std::vector<SWCharString> texts;
        for (const LogRecord& record : m_records) {
            if (record.kind == kind)
                texts.push_back(record.text);
        }
        return texts;
    }

    std::vector<LogRecord> m_records;
};

/// The answer of a call that FailNthCall fails; nothing else gives it.
inline constexpr HRESULT E_INJECTED = MakeResult(0x8004FFFF);

/// Fails the thread's Nth call, counted from 1, into the platform, or into its methods of one name.
class FailNthCall : public CallInterceptor {
public:
    explicit FailNthCall(int n, std::string_view method = {}) noexcept : m_remaining(n), m_method(method) {}

    /// False when fewer calls were made, which ends a sweep over N.
    bool Fired() const noexcept { return m_failed != nullptr; }
    const char* FailedMethod() const noexcept { return m_failed; }

private:
    HRESULT Intercept(const char* method) noexcept override
    {
        if (Fired() || (!m_method.empty() && m_method != method) || --m_remaining != 0)
            return S_OK;
        m_failed = method;
        return E_INJECTED;
    }

    int m_remaining;
    std::string_view m_method;
    const char* m_failed = nullptr;
};

/// Fails the first platform call of an operation, in the next round the second, and so on. In the last, none fails.
///
///     for (CallSweep sweep; sweep.Next();) {
///         const HRESULT hr = sweep.Run([&] { return object->Save(); });
///         EXPECT_EQ(hr, sweep.Expected());
///     }
class CallSweep {
public:
    bool Next() noexcept
    {
        ++m_round;
        return std::exchange(m_fired, false);
    }

    template <class Operation>
    HRESULT Run(const Operation& operation)
    {
        const FailNthCall failure(m_round);
        const HRESULT hr = operation();
        m_fired = failure.Fired();
        return hr;
    }

    int Round() const noexcept { return m_round; }
    /// After Run: what an operation answers that passes every failure on.
    HRESULT Expected() const noexcept { return m_fired ? E_INJECTED : S_OK; }

private:
    int m_round = 0;
    bool m_fired = true;
};
