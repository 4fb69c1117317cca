// Calls a getter and returns what it gave as an owning value:
//
//     Result<std::wstring> title = Get(object, &ISInfoObject::get_Title);
//     auto rows = Get(repository, &ISObjectRepository::Query, CComBSTR(text)).OrThrow();
#pragma once

#include "com/Boundary.h"
#include "com/Variant.h"

#include <tuple>

/// A value that a call gives with its success code: `return Success(count);`
template <class T>
struct Success {
    /// `code` is a success code.
    Success(T given, HRESULT successCode = S_OK) : value(std::move(given)), code(successCode) {}

    T value;
    HRESULT code;
};

/// A call's value, or its failure: never both. After a failure there is no value: Value throws the failure, and Or
/// names what stands for it. A call that fails and still gives something to go on with answers a Tolerated instead.
template <class T>
class [[nodiscard]] Result {
public:
    HRESULT hr = E_FAIL;

    Result() = default;
    /// A failure, as `return {hr}`. A success code here stands for the type's empty value.
    Result(HRESULT failure) : hr(failure) {}
    template <class From>
    Result(Success<From> success) : hr(success.code)
    {
        if (SUCCEEDED(hr))
            m_value = std::move(success.value);
    }

    /// What a call answered: `value` after a success, and after a failure the failure alone.
    static Result Of(HRESULT hr, T value)
    {
        Result result(hr);
        if (SUCCEEDED(hr))
            result.m_value = std::move(value);
        return result;
    }

    explicit operator bool() const noexcept { return SUCCEEDED(hr); }

    /// Throws ComError with the failure, which the boundary of the call answers.
    const T& Value() const&
    {
        ThrowIfFailed(hr);
        return m_value;
    }

    T& Value() &
    {
        ThrowIfFailed(hr);
        return m_value;
    }

    T OrThrow() &&
    {
        ThrowIfFailed(hr);
        return std::move(m_value);
    }

    /// The value, or `fallback` after a failure.
    T Or(T fallback) const& { return SUCCEEDED(hr) ? m_value : std::move(fallback); }
    T Or(T fallback) && { return SUCCEEDED(hr) ? std::move(m_value) : std::move(fallback); }

private:
    T m_value{};
};

/// A value to go on with, and the failure met on the way to it: S_OK when there was none. For a step that reports a
/// failure and goes on with what it has, so that its caller cannot mistake the value for a failure's or lose either.
template <class T>
struct [[nodiscard]] Tolerated {
    T value;
    HRESULT failure = S_OK;
};

/// Receives an out-argument of the type `Raw*` and turns it into a `Value` that owns what it holds.
template <class Raw>
struct OutSlot {
    using Value = Raw;
    Raw held{};

    Raw* Out() noexcept { return &held; }
    Result<Value> Finish(HRESULT hr) noexcept { return Result<Value>::Of(hr, held); }
};

template <>
struct OutSlot<BSTR> {
    using Value = std::wstring;
    CComBSTR held;

    BSTR* Out() noexcept { return held.Out(); }
    Result<Value> Finish(HRESULT hr) const { return Result<Value>::Of(hr, held.Text()); }
};

template <>
struct OutSlot<VARIANT> {
    using Value = CComVariant;
    CComVariant held;

    VARIANT* Out() noexcept { return held.Out(); }
    Result<Value> Finish(HRESULT hr) noexcept { return Result<Value>::Of(hr, std::move(held)); }
};

template <class Interface>
struct OutSlot<Interface*> {
    using Value = CComPtr<Interface>;
    CComPtr<Interface> held;

    Interface** Out() noexcept { return held.Out(); }
    Result<Value> Finish(HRESULT hr) noexcept
    {
        const HRESULT answer = held ? hr : E_POINTER;
        return Result<Value>::Of(answer, std::move(held));
    }
};

/// Calls a method whose last parameter is its result. A null `object`, and a success that gives a null interface,
/// are E_POINTER: an interface in a successful Result is never null.
template <class Object, class Interface, class... Params, class... Args>
auto Get(const Object& object, HRESULT (Interface::*method)(Params...) noexcept, const Args&... args)
{
    using Slot = OutSlot<std::remove_pointer_t<std::tuple_element_t<sizeof...(Args), std::tuple<Params...>>>>;
    using Answer = Result<typename Slot::Value>;

    Interface* target = object;
    if (!target)
        return Answer{E_POINTER};
    Slot slot;
    const HRESULT hr = (target->*method)(args..., slot.Out());
    return FAILED(hr) ? Answer{hr} : slot.Finish(hr);
}

/// QueryInterface as a Result.
template <class Interface, class Object>
Result<CComPtr<Interface>> GetInterface(const Object& object) noexcept
{
    CComPtr<Interface> found;
    const HRESULT hr = ::QueryInterface(object, found.Out());
    return Result<CComPtr<Interface>>::Of(hr, std::move(found));
}
