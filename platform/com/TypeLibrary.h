// Type libraries: tables that describe interfaces, and from which IDispatch finds and calls their members. The tables
// are constant, and any thread may register and look them up.
//
//     TypeInfo{ISScopes::iid, L"ISScopes", L"A publication's scopes", {
//         PropertyGet<&ISScopes::get_Item>(L"Item", DISPID_VALUE, L"One scope").Optional(1),
//         Function<&ISScopes::_NewEnum>(L"_NewEnum", DISPID_NEWENUM).Restricted(),
//     }}
#pragma once

#include "com/DispatchThunk.h"

#include <optional>
#include <vector>

/// One way to call a member. A property that can be read and written has two rows with the same name and ID.
struct MemberInfo {
    std::wstring_view name;
    DISPID id;
    std::wstring_view help;
    /// One of the DISPATCH_ flags.
    WORD kind;
    /// The number of parameters, not counting the result.
    std::size_t inputs;
    /// Null for a member that takes an array or has out-parameters beside its result: Invoke does not find it.
    dispatch::Thunk thunk;
    std::size_t optionalInputs = 0;
    bool restricted = false;
    bool hidden = false;

    /// The last `count` inputs may be omitted. The member then receives VT_ERROR for a VARIANT, zero for the rest.
    constexpr MemberInfo Optional(std::size_t count) const noexcept { return With(&MemberInfo::optionalInputs, count); }
    /// Not meant for scripts to call.
    constexpr MemberInfo Restricted() const noexcept { return With(&MemberInfo::restricted, true); }
    /// Not meant to be listed.
    constexpr MemberInfo Hidden() const noexcept { return With(&MemberInfo::hidden, true); }

    template <auto Member, bool HasResult>
    static constexpr MemberInfo Of(std::wstring_view name, DISPID id, std::wstring_view help, WORD kind) noexcept
    {
        using Signature = dispatch::Signature<Member, HasResult>;
        return {name, id, help, kind, Signature::INPUTS, Signature::MakeThunk()};
    }

private:
    template <class Value>
    constexpr MemberInfo With(Value MemberInfo::*attribute, Value value) const noexcept
    {
        MemberInfo changed = *this;
        changed.*attribute = value;
        return changed;
    }
};

// A member may take and give LONG, ULONG, enumerations, VARIANT_BOOL, BSTR, VARIANT and interface pointers. An
// interface is given as VT_DISPATCH when it derives from IDispatch, else as VT_UNKNOWN.

template <auto Member>
constexpr MemberInfo PropertyGet(std::wstring_view name, DISPID id, std::wstring_view help = {}) noexcept
{
    return MemberInfo::Of<Member, true>(name, id, help, DISPATCH_PROPERTYGET);
}

template <auto Member>
constexpr MemberInfo PropertyPut(std::wstring_view name, DISPID id, std::wstring_view help = {}) noexcept
{
    return MemberInfo::Of<Member, false>(name, id, help, DISPATCH_PROPERTYPUT);
}

/// A method without a result.
template <auto Member>
constexpr MemberInfo Method(std::wstring_view name, DISPID id, std::wstring_view help = {}) noexcept
{
    return MemberInfo::Of<Member, false>(name, id, help, DISPATCH_METHOD);
}

/// A method whose last parameter is its result.
template <auto Member>
constexpr MemberInfo Function(std::wstring_view name, DISPID id, std::wstring_view help = {}) noexcept
{
    return MemberInfo::Of<Member, true>(name, id, help, DISPATCH_METHOD);
}

struct TypeReference {
    GUID library;
    IID iid;
};

/// An interface. Each of its members must belong to it or to one of its C++ bases.
struct TypeInfo {
    IID iid;
    std::wstring_view name;
    std::wstring_view help;
    std::vector<MemberInfo> members;
    /// Where the members that are not listed here are looked for, as long as that library is registered.
    std::optional<TypeReference> base;
};

struct CoClassInfo {
    CLSID classId;
    std::wstring_view name;
    std::wstring_view help;
    /// The default interface first.
    std::vector<IID> interfaces;
    bool creatable = false;
};

struct EnumConstant {
    std::wstring_view name;
    LONG value;
    std::wstring_view help;
};

struct EnumInfo {
    std::wstring_view name;
    std::wstring_view help;
    std::vector<EnumConstant> constants;
};

struct TypeLibrary {
    struct Version {
        WORD major;
        WORD minor;
    };

    GUID id;
    std::wstring_view name;
    Version version;
    LCID locale;
    std::wstring_view help;
    std::vector<TypeInfo> interfaces;
    std::vector<CoClassInfo> coclasses;
    std::vector<EnumInfo> enums;
};

/// Registers the library in place of any other with its ID. It is not copied and must be a static: that is why a
/// type info that has been handed out stays valid, registered or not.
HRESULT RegisterTypeLib(const TypeLibrary& library) noexcept;
/// S_FALSE when the library was not registered.
HRESULT UnRegisterTypeLib(const GUID& id) noexcept;
/// TYPE_E_LIBNOTREGISTERED when there is none.
HRESULT LoadRegTypeLib(const GUID& id, const TypeLibrary** library) noexcept;
