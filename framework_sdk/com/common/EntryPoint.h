// What every entry point of the module does around its work: the entry and exit lines, the assertions and reports
// of its first checks, and turning an exception into an HRESULT. SComObjectBase::GuardedCall and TracedCall put a
// method's body inside it. With tracing off, none of it builds a text or allocates.
#pragma once

#include "com/Variant.h"
#include "vklib/FunctionRef.h"
#include "vklib/Trace.h"

#include <vector>

// The converters from an argument to its text in a trace line. A null pointer gives the empty text.

SWCharString TracePointer(const void* pointer);
SWCharString TraceBstr(BSTR text);
SWCharString TraceBstrPtr(const BSTR* text);
SWCharString TraceLongPtr(const LONG* number);
/// An integer or a text, also behind a reference; the empty text for every other type.
SWCharString TraceVariant(const VARIANT* value);
SWCharString TraceOptionalVariant(const VARIANT* value);
SWCharString TraceVariantBool(VARIANT_BOOL value);
SWCharString TraceVariantBoolPtr(const VARIANT_BOOL* value);

/// The pointer that an out-argument holds.
inline constexpr auto TracePointerPtr = [](auto* const* pointer) { return TracePointer(pointer ? *pointer : nullptr); };

/// The address of the whole object behind an interface out-argument, when it is an `Implementation`.
template <class Implementation>
inline constexpr auto TraceImplPtr = [](auto* const* pointer) -> SWCharString {
    try {
        const auto* object = pointer ? dynamic_cast<const Implementation*>(*pointer) : nullptr;
        return TracePointer(dynamic_cast<const void*>(object));
    } catch (...) {
        return L"**sdktrace Exception**";
    }
};

enum class TraceMoment { Entry, Success, Failure };

/// The values of one trace line, after the HRESULT.
using TraceLine = std::vector<STraceParameter>;

// The ways to show an argument. An out-argument is read only after the call has succeeded, since until then it
// holds whatever the caller left in it. Each takes a converter and what to convert.

/// On every line.
template <class Converter, class Value>
auto In(Converter convert, Value value) noexcept
{
    return [=](TraceMoment, TraceLine& line) { line.emplace_back(convert(value)); };
}

/// A place on every line, empty until the call has succeeded.
template <class Converter, class Value>
auto Out(Converter convert, Value value) noexcept
{
    return [=](TraceMoment moment, TraceLine& line) {
        line.push_back(moment == TraceMoment::Success ? STraceParameter(convert(value)) : STraceParameter());
    };
}

/// As Out, but not on the entry line.
template <class Converter, class Value>
auto OnExit(Converter convert, Value value) noexcept
{
    return [=](TraceMoment moment, TraceLine& line) {
        if (moment != TraceMoment::Entry)
            Out(convert, value)(moment, line);
    };
}

/// Only on the exit line of a call that succeeded.
template <class Converter, class Value>
auto OnSuccess(Converter convert, Value value) noexcept
{
    return [=](TraceMoment moment, TraceLine& line) {
        if (moment == TraceMoment::Success)
            line.emplace_back(convert(value));
    };
}

/// The arguments that an entry point shows: integers and enumerations as they are, the others through In, Out, OnExit
/// or OnSuccess, or any function of a TraceMoment and the TraceLine to append to.
template <class... Arguments>
auto Traced(Arguments... arguments) noexcept
{
    return [=]([[maybe_unused]] TraceMoment moment, [[maybe_unused]] TraceLine& line) {
        [[maybe_unused]] const auto show = [&]<class Argument>(const Argument& argument) {
            if constexpr (std::is_enum_v<Argument>)
                line.emplace_back(static_cast<LONG>(argument));
            else if constexpr (std::is_integral_v<Argument>)
                line.emplace_back(argument);
            else
                argument(moment, line);
        };
        (show(arguments), ...);
    };
}

using TraceArguments = FunctionRef<void(TraceMoment, TraceLine&)>;

/// One call of an entry point. It writes the exit line at most once: when the body returns, or earlier on request.
class Call {
public:
    /// Writes the entry line, runs `body`, and writes the exit line unless the body has dealt with it.
    static HRESULT Run(const void* object, const char* method, TraceArguments arguments,
                       FunctionRef<HRESULT(Call&)> body, SourceLocation where) noexcept;

    /// Writes an exit line, without arguments, for a step that has no entry line. Answers `hr`.
    static HRESULT ExitOnly(const void* object, const char* method, HRESULT hr,
                            SourceLocation where = SourceLocation::Current()) noexcept;

    /// Writes the exit line now, so that it comes before an error report: `ReportError(call.Exit(E_FAIL), ...)`.
    HRESULT Exit(HRESULT hr) noexcept;

    HRESULT WithoutExitLine(HRESULT hr) noexcept;

    /// Writes a further exit line, without the results, ahead of the real one.
    void InterimLine(HRESULT hr) const noexcept;

    /// A failed first check that is not reported: asserts `condition` and answers `hr` without an exit line.
    HRESULT Refuse(HRESULT hr, const char* condition, SourceLocation where = SourceLocation::Current()) noexcept;

    /// A null argument: asserts "false" with `message` and reports E_POINTER for the class, without an exit line.
    HRESULT NullPointer(const wchar_t* message, REFCLSID classId,
                        SourceLocation where = SourceLocation::Current()) noexcept;

private:
    Call(const void* object, const char* method, TraceArguments arguments, SourceLocation where) noexcept;

    /// The entry line shows no result.
    void WriteLine(TraceMoment moment, HRESULT result = S_OK) const noexcept;

    const void* m_object;
    const char* m_method;
    TraceArguments m_arguments;
    SourceLocation m_where;
    bool m_exited = false;
};

/// Asserts and reports a null argument, for an entry point that is not traced. Answers the reporter's HRESULT.
HRESULT ReportNullPointer(const wchar_t* message, REFCLSID classId,
                          SourceLocation where = SourceLocation::Current()) noexcept;
