// Calls a getter and returns what it gave as an owning value:
//
//     Result<std::wstring> title = Get(object, &ISInfoObject::get_Title);
//     auto rows = Get(repository, &ISObjectRepository::Query, CComBSTR(text)).OrThrow();
#pragma once

#include "com/Boundary.h"
#include "com/Variant.h"

#include <tuple>

/// A call's HRESULT and its value. After a failure there is no value: Value throws the failure, and Or names what
/// stands for it.
template <class T>
class [[nodiscard]] Result {
public:
    HRESULT hr = E_FAIL;

    Result() = default;
    Result(HRESULT failure) : hr(failure) {} // NOLINT(google-explicit-constructor): a failure, as `return {hr}`
    Result(HRESULT result, T value) : hr(result), m_value(std::move(value)) {}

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

/// Receives an out-argument of the type `Raw*` and turns it into a `Value` that owns what it holds.
template <class Raw>
struct OutSlot {
    using Value = Raw;
    Raw held{};

    Raw* Out() noexcept { return &held; }
    Result<Value> Finish(HRESULT hr) noexcept { return {hr, held}; }
};

template <>
struct OutSlot<BSTR> {
    using Value = std::wstring;
    CComBSTR held;

    BSTR* Out() noexcept { return held.Out(); }
    Result<Value> Finish(HRESULT hr) const { return {hr, held.Text()}; }
};

template <>
struct OutSlot<VARIANT> {
    using Value = CComVariant;
    CComVariant held;

    VARIANT* Out() noexcept { return held.Out(); }
    Result<Value> Finish(HRESULT hr) noexcept { return {hr, std::move(held)}; }
};

template <class Interface>
struct OutSlot<Interface*> {
    using Value = CComPtr<Interface>;
    CComPtr<Interface> held;

    Interface** Out() noexcept { return held.Out(); }
    Result<Value> Finish(HRESULT hr) noexcept { return {held ? hr : E_POINTER, std::move(held)}; }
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
    return {hr, std::move(found)};
}
