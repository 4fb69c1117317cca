// The process's one logger: trace lines and assertions, switched per source file. Any thread may use it.
//
// Both are off unless the environment variable VANTOR_TRACE turns them on. It holds rules separated by commas, each
// `unit[:level]`: assertions, and trace lines up to that level (3 by default), are on for every source file that is
// named `unit` or lies in a folder of that name. The unit `*` is every file.
//
//     VANTOR_TRACE=PublicationPlg,FindScopes:0
#pragma once

#include "vklib/Strings.h"

#include <functional>
#include <span>

inline namespace VKLib301 {

/// A place in the source. As a default argument, Current() is the place of the call.
struct SourceLocation {
    const char* file;
    int line;

    static constexpr SourceLocation Current(const char* file = __builtin_FILE(), int line = __builtin_LINE()) noexcept
    {
        return {file, line};
    }
};

/// Warnings and progress.
inline constexpr int TRACE_LEVEL_NOTICE = 0;
/// The entry and exit lines of calls.
inline constexpr int TRACE_LEVEL_CALLS = 3;

struct LogRecord {
    enum class Kind { Trace, Assertion };

    Kind kind;
    int level;
    SourceLocation where;
    /// The trace line, or the text of the failed condition.
    SWCharString text;
    /// An assertion's message, when it has one.
    SWCharString message;
};

class SLogger {
public:
    /// The first Initialize reads VANTOR_TRACE; the Terminate that matches it switches everything off.
    static void Initialize() noexcept;
    static void Terminate() noexcept;

    /// Replaces the rules.
    static void Configure(std::string_view rules);
    /// Sends the records to `sink`, one at a time; an empty one restores standard error.
    static void SetSink(std::function<void(const LogRecord&)> sink);

    /// The first, cheap gate: whether any rule reaches that level.
    static bool ShouldTrace(int level, const char* file) noexcept;
};

/// The second gate: whether a rule for that file reaches that level. Neither gate allocates.
bool ShouldTrace(int level, const char* file) noexcept;
bool ShouldAssert(const char* file) noexcept;

/// One value of a trace line.
class STraceParameter {
public:
    STraceParameter() = default;
    STraceParameter(LONG value) : m_text(std::to_wstring(value)) {}
    STraceParameter(ULONG value) : m_text(std::to_wstring(value)) {}
    STraceParameter(std::size_t value) : m_text(std::to_wstring(value)) {}
    STraceParameter(bool value) : m_text(value ? L"true" : L"false") {}
    STraceParameter(const wchar_t* text) : m_text(text) {}
    STraceParameter(std::wstring_view text) : m_text(text) {}
    STraceParameter(SWCharString text) noexcept : m_text(std::move(text)) {}

    const SWCharString& Text() const noexcept { return m_text; }

private:
    SWCharString m_text;
};

/// The format with %1 to %12 replaced in one pass; a slot without a parameter is empty.
SWCharString STraceHelper(std::wstring_view format, std::span<const STraceParameter> parameters);

/// Write one record, without asking the gates.
void STraceMsg(int level, SourceLocation where, std::wstring_view text) noexcept;
void SAssert(SourceLocation where, std::string_view condition, std::wstring_view message = {}) noexcept;

/// A format for STrace or SAssertFailed, together with the place where it is written.
struct TraceFormat {
    const wchar_t* text;
    SourceLocation where;

    TraceFormat(const wchar_t* format, SourceLocation place = SourceLocation::Current()) noexcept
        : text(format), where(place)
    {
    }

    /// The filled format; empty when memory is short, for tracing never makes a call fail.
    template <class... Parameters>
    SWCharString Fill(const Parameters&... parameters) const noexcept
    {
        try {
            return STraceHelper(text, std::initializer_list<STraceParameter>{STraceParameter(parameters)...});
        } catch (...) {
            return {};
        }
    }
};

/// Writes a free text at the notice level. The text is built only when it is wanted.
template <class... Parameters>
void STrace(TraceFormat format, const Parameters&... parameters) noexcept
{
    if (ShouldTrace(TRACE_LEVEL_NOTICE, format.where.file))
        STraceMsg(TRACE_LEVEL_NOTICE, format.where, format.Fill(parameters...));
}

/// Asserts a condition that is known to be broken, with a message. The code goes on.
template <class... Parameters>
void SAssertFailed(std::string_view condition, TraceFormat message, const Parameters&... parameters) noexcept
{
    if (ShouldAssert(message.where.file))
        SAssert(message.where, condition, message.Fill(parameters...));
}

/// Asserts `condition` unless it `holds`, and answers `holds`.
inline bool SVerify(bool holds, std::string_view condition, SourceLocation where = SourceLocation::Current()) noexcept
{
    if (!holds && ShouldAssert(where.file))
        SAssert(where, condition);
    return holds;
}

} // namespace VKLib301

/// Always evaluates the condition, asserts its source text when it is false, and answers it.
#define SVERIFY(...) ::VKLib301::SVerify(static_cast<bool>(__VA_ARGS__), #__VA_ARGS__)
