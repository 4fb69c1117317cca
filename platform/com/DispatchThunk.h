// Turns a pointer to an interface's member into a function that calls it with VARIANT arguments. Only TypeLibrary.h
// uses this.
#pragma once

#include "com/Dispatch.h"
#include "com/Result.h"

#include <tuple>
#include <type_traits>
#include <utility>

namespace dispatch {

/// Receives one argument for each input of the member, an omitted one as CComVariant::Missing(). Throws ComError.
using Thunk = CComVariant (*)(IDispatch* face, std::span<const VARIANT> arguments);

/// The argument as that type; zero, or null, when it was omitted. Throws ComError.
CComVariant Coerce(const VARIANT& argument, VARTYPE type);

template <class T>
concept Integer = std::is_same_v<T, LONG> || std::is_same_v<T, ULONG> || std::is_enum_v<T>;

template <class T>
concept InterfacePointer = std::is_pointer_v<T> && std::is_base_of_v<IUnknown, std::remove_pointer_t<T>>;

template <class T>
concept Passable = Integer<T> || InterfacePointer<T> || std::is_same_v<T, VARIANT_BOOL> || std::is_same_v<T, BSTR> ||
    std::is_same_v<T, VARIANT>;

/// What to pass for a parameter of the type `T`: a value that converts to it and owns what it refers to.
template <Passable T>
auto FromVariant(const VARIANT& argument)
{
    if constexpr (Integer<T>) {
        return static_cast<T>(Coerce(argument, VT_I4).lVal);
    } else if constexpr (std::is_same_v<T, VARIANT_BOOL>) {
        return Coerce(argument, VT_BOOL).boolVal;
    } else if constexpr (std::is_same_v<T, BSTR>) {
        return CComBSTR(BstrView(Coerce(argument, VT_BSTR).bstrVal));
    } else if constexpr (std::is_same_v<T, VARIANT>) {
        return argument;
    } else {
        const CComVariant object = Coerce(argument, VT_UNKNOWN);
        auto face = InterfaceOf<std::remove_pointer_t<T>>(object.punkVal);
        if (object.punkVal && !face)
            throw ComError(DISP_E_TYPEMISMATCH);
        return face;
    }
}

template <Passable T>
CComVariant ToVariant(OutSlot<T>& result)
{
    if constexpr (Integer<T>)
        return CComVariant(static_cast<LONG>(result.held));
    else if constexpr (std::is_same_v<T, VARIANT_BOOL>)
        return CComVariant(result.held != VARIANT_FALSE);
    else if constexpr (std::is_same_v<T, BSTR>)
        return CComVariant(result.held.View());
    else if constexpr (std::is_same_v<T, VARIANT>)
        return std::move(result.held);
    else
        return CComVariant(result.held.Get());
}

template <auto Member, bool HasResult, class = decltype(Member)>
class Signature;

template <auto Member, bool HasResult, class Interface, class... Params>
class Signature<Member, HasResult, HRESULT (Interface::*)(Params...) noexcept> {
public:
    static constexpr std::size_t INPUTS = sizeof...(Params) - (HasResult ? 1 : 0);

    /// Null when a VARIANT cannot stand for one of the inputs.
    static constexpr Thunk MakeThunk() noexcept { return MakeThunk(std::make_index_sequence<INPUTS>()); }

private:
    template <std::size_t Index>
    using Param = std::tuple_element_t<Index, std::tuple<Params...>>;

    template <std::size_t... Index>
    static constexpr Thunk MakeThunk(std::index_sequence<Index...> /*inputs*/) noexcept
    {
        if constexpr ((Passable<Param<Index>> && ...))
            return &Call<Index...>;
        else
            return nullptr;
    }

    template <std::size_t... Index>
    static CComVariant Call(IDispatch* face, [[maybe_unused]] std::span<const VARIANT> arguments)
    {
        auto* object = static_cast<Interface*>(face);
        if constexpr (HasResult) {
            OutSlot<std::remove_pointer_t<Param<INPUTS>>> result;
            ThrowIfFailed((object->*Member)(FromVariant<Param<Index>>(arguments[Index])..., result.Out()));
            return ToVariant(result);
        } else {
            ThrowIfFailed((object->*Member)(FromVariant<Param<Index>>(arguments[Index])...));
            return {};
        }
    }
};

} // namespace dispatch
