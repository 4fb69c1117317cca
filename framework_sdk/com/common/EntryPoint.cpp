#include "common/EntryPoint.h"

#include "api/Messages.h"
#include "com/Boundary.h"
#include "vklib/ErrorReporter.h"

SWCharString TracePointer(const void* pointer)
{
    return pointer ? SWCharStringConv::ToString(pointer) : SWCharString();
}

SWCharString TraceBstr(BSTR text)
{
    return SWCharString(BstrView(text));
}

SWCharString TraceBstrPtr(const BSTR* text)
{
    return text ? TraceBstr(*text) : SWCharString();
}

SWCharString TraceLongPtr(const LONG* number)
{
    return number ? SWCharStringConv::ToString(*number) : SWCharString();
}

SWCharString TraceVariant(const VARIANT* value)
{
    CComVariant plain;
    if (!value || FAILED(VariantCopyInd(&plain, value)))
        return {};
    if (plain.vt == VT_I4)
        return TraceLongPtr(&plain.lVal);
    return plain.vt == VT_BSTR ? TraceBstr(plain.bstrVal) : SWCharString();
}

SWCharString TraceOptionalVariant(const VARIANT* value)
{
    return TraceVariant(value);
}

SWCharString TraceVariantBool(VARIANT_BOOL value)
{
    return value == VARIANT_TRUE ? L"true" : L"false";
}

SWCharString TraceVariantBoolPtr(const VARIANT_BOOL* value)
{
    return value ? TraceVariantBool(*value) : SWCharString();
}

Call::Call(const void* object, const char* method, TraceArguments arguments, SourceLocation where) noexcept
    : m_object(object), m_method(method), m_arguments(arguments), m_where(where)
{
}

HRESULT Call::Run(const void* object, const char* method, TraceArguments arguments, FunctionRef<HRESULT(Call&)> body,
                  SourceLocation where) noexcept
{
    Call call(object, method, arguments, where);
    call.WriteLine(TraceMoment::Entry);
    return call.Exit(CatchAll([&] { return body(call); }));
}

HRESULT Call::ExitOnly(const void* object, const char* method, HRESULT hr, SourceLocation where) noexcept
{
    return Call(object, method, Traced(), where).Exit(hr);
}

HRESULT Call::Exit(HRESULT hr) noexcept
{
    if (!std::exchange(m_exited, true))
        WriteLine(SUCCEEDED(hr) ? TraceMoment::Success : TraceMoment::Failure, hr);
    return hr;
}

HRESULT Call::WithoutExitLine(HRESULT hr) noexcept
{
    m_exited = true;
    return hr;
}

void Call::InterimLine(HRESULT hr) const noexcept
{
    WriteLine(TraceMoment::Failure, hr);
}

HRESULT Call::Refuse(HRESULT hr, const char* condition, SourceLocation where) noexcept
{
    SVerify(false, condition, where);
    return WithoutExitLine(hr);
}

HRESULT Call::NullPointer(const wchar_t* message, REFCLSID classId, SourceLocation where) noexcept
{
    return WithoutExitLine(ReportNullPointer(message, classId, where));
}

void Call::WriteLine(TraceMoment moment, HRESULT result) const noexcept
{
    if (!SLogger::ShouldTrace(TRACE_LEVEL_CALLS, m_where.file) || !ShouldTrace(TRACE_LEVEL_CALLS, m_where.file))
        return;

    // A line that cannot be built is lost; it must not change the call's answer.
    CatchAll([&] {
        const bool entry = moment == TraceMoment::Entry;
        TraceLine line{entry ? STraceParameter(L"-") : STraceParameter(result)};
        m_arguments(moment, line);

        SWCharString slots;
        for (std::size_t slot = 2; slot <= line.size(); ++slot)
            AppendSeparated(slots, L" ", Concat({L"[%", std::to_wstring(slot), L"]"}));
        const SWCharString format = Concat({entry ? L"IN" : L"OUT", L":\t[", FromUtf8(m_method), L"]\t[",
                                            TracePointer(m_object), L"]\t[%1]\t", slots});
        STraceMsg(TRACE_LEVEL_CALLS, m_where, STraceHelper(format, line));
    });
}

HRESULT ReportNullPointer(const wchar_t* message, REFCLSID classId, SourceLocation where) noexcept
{
    SAssertFailed("false", {message, where});
    return ReportBrenlowError(classId, GUID_NULL, MSG_NULL_POINTER, {}, E_POINTER);
}
