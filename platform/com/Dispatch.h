// Late binding: IDispatch, and its one implementation over the tables of a registered type library.
#pragma once

#include "com/Variant.h"

#include <span>
#include <string_view>

struct TypeInfo;

using DISPID = LONG;

inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_NEWENUM = -4;

inline constexpr WORD DISPATCH_METHOD = 1;
inline constexpr WORD DISPATCH_PROPERTYGET = 2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 4;

struct IDispatch : IUnknown {
    static constexpr IID iid = Guid(L"{00020400-0000-0000-C000-000000000046}");

    virtual HRESULT GetTypeInfoCount(ULONG* count) noexcept = 0;
    virtual HRESULT GetTypeInfo(ULONG index, const TypeInfo** info) noexcept = 0;
    /// Names match without regard to case. An unknown one gets DISPID_UNKNOWN and the call DISP_E_UNKNOWNNAME.
    virtual HRESULT GetIDsOfNames(std::span<const std::wstring_view> names, DISPID* ids) noexcept = 0;
    /// `arguments` stand in the member's own order, a setter's new value last; they are converted to the parameters'
    /// types. `result` may be null. A member's own failure is answered as it is, with its error info.
    virtual HRESULT Invoke(DISPID member, WORD flags, std::span<const VARIANT> arguments, VARIANT* result) noexcept = 0;
};

/// The description of an interface in a registered type library; TYPE_E_LIBNOTREGISTERED without one.
HRESULT LoadRegTypeInfo(const GUID& library, REFIID riid, const TypeInfo** info) noexcept;
HRESULT DispGetIDsOfNames(const TypeInfo& info, std::span<const std::wstring_view> names, DISPID* ids) noexcept;
HRESULT DispInvoke(IDispatch* face, const TypeInfo& info, DISPID member, WORD flags, std::span<const VARIANT> arguments,
                   VARIANT* result) noexcept;

/// A dual interface with its IDispatch members answered from the type library `Interface::library`.
template <class Interface>
class IDispatchImpl : public Interface {
public:
    HRESULT GetTypeInfoCount(ULONG* count) noexcept final
    {
        if (!count)
            return E_POINTER;
        *count = 1;
        return S_OK;
    }

    HRESULT GetTypeInfo(ULONG index, const TypeInfo** info) noexcept final
    {
        return index == 0 ? LoadRegTypeInfo(Interface::library, Interface::iid, info) : DISP_E_BADINDEX;
    }

    HRESULT GetIDsOfNames(std::span<const std::wstring_view> names, DISPID* ids) noexcept final
    {
        const TypeInfo* info = nullptr;
        RETURN_IF_FAILED(GetTypeInfo(0, &info));
        return DispGetIDsOfNames(*info, names, ids);
    }

    HRESULT Invoke(DISPID member, WORD flags, std::span<const VARIANT> arguments, VARIANT* result) noexcept final
    {
        const TypeInfo* info = nullptr;
        RETURN_IF_FAILED(GetTypeInfo(0, &info));
        return DispInvoke(this, *info, member, flags, arguments, result);
    }

protected:
    ~IDispatchImpl() = default;
};
