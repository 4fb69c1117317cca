// The border between C++ code, which may throw, and interface methods, which answer an HRESULT.
#pragma once

#include "com/Types.h"

#include <exception>
#include <string>
#include <type_traits>

/// A failed HRESULT on its way to the nearest interface method.
class ComError : public std::exception {
public:
    /// A `description` becomes the thread's error info when the error is turned back into its HRESULT. `item` is
    /// the object that the failure is about.
    explicit ComError(HRESULT hr, std::wstring description = {}, LONG item = 0);

    HRESULT Code() const noexcept { return m_code; }
    const std::wstring& Description() const noexcept { return m_description; }
    LONG Item() const noexcept { return m_item; }
    const char* what() const noexcept override;

private:
    HRESULT m_code;
    std::wstring m_description;
    LONG m_item;
};

/// Passes a success code through.
inline HRESULT ThrowIfFailed(HRESULT hr)
{
    if (FAILED(hr))
        throw ComError(hr);
    return hr;
}

/// The HRESULT of the exception being handled: a ComError's own, E_OUTOFMEMORY for a failed allocation or an
/// overlong container, E_UNEXPECTED for anything else. Call it only inside a handler.
HRESULT ResultOfCurrentException() noexcept;

/// Runs `body` and lets no exception out. A body that returns nothing answers S_OK.
template <class Body>
HRESULT CatchAll(Body&& body) noexcept
{
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            return S_OK;
        } else {
            return body();
        }
    } catch (...) {
        return ResultOfCurrentException();
    }
}

/// While it lives, it sees every call that its thread makes into the platform and may fail the call in its place.
/// This is how a plug-in's error paths are exercised on the real platform objects. Interceptors nest.
class CallInterceptor {
public:
    CallInterceptor() noexcept;
    CallInterceptor(const CallInterceptor&) = delete;
    CallInterceptor& operator=(const CallInterceptor&) = delete;
    virtual ~CallInterceptor();

    /// What the thread's innermost interceptor says to a call of `method`; S_OK without one.
    static HRESULT Admit(const char* method) noexcept;

private:
    /// A failure is answered in place of the call.
    virtual HRESULT Intercept(const char* method) noexcept = 0;

    CallInterceptor* m_outer;
};

/// The body of every method of the platform's own objects.
template <class Body>
HRESULT PlatformCall(Body&& body, const char* method = __builtin_FUNCTION()) noexcept
{
    RETURN_IF_FAILED(CallInterceptor::Admit(method));
    return CatchAll(body);
}
