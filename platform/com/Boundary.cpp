/*
 * Turns the exception in flight into an HRESULT, with error info beside it, and keeps each
 * thread's chain of call interceptors.
 */
#include "com/Boundary.h"

#include "com/ErrorInfo.h"

#include <new>
#include <stdexcept>
#include <utility>

namespace {

thread_local CallInterceptor* innermostInterceptor = nullptr;

void LeaveErrorInfo(const ComError& error) noexcept
{
    // Copying the description may itself run out of memory; the error info then carries the code
    // alone.
    try {
        SetErrorInfo({.result = error.Code(), .description = error.Description(), .item = error.Item()});
    } catch (const std::bad_alloc&) {
        SetErrorInfo({error.Code()});
    }
}

} // namespace

ComError::ComError(HRESULT hr, std::wstring description, LONG item)
    : m_code(hr), m_description(std::move(description)), m_item(item)
{
}

const char* ComError::what() const noexcept
{
    return "a call to a component failed";
}

HRESULT ResultOfCurrentException() noexcept
{
    try {
        throw;
    } catch (const ComError& error) {
        // ThrowIfFailed throws without a description, so the error info that the failed call left
        // behind stays in place.
        if (!error.Description().empty())
            LeaveErrorInfo(error);
        return error.Code();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::length_error&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

CallInterceptor::CallInterceptor() noexcept : m_outer(std::exchange(innermostInterceptor, this)) {}

CallInterceptor::~CallInterceptor()
{
    // Interceptors of a thread must therefore end in the reverse order of their creation.
    innermostInterceptor = m_outer;
}

HRESULT CallInterceptor::Admit(const char* method) noexcept
{
    // An outer interceptor is not asked until the inner one has ended.
    return innermostInterceptor ? innermostInterceptor->Intercept(method) : S_OK;
}
