/*
 * Answers late-bound calls from the member tables of a type library. A name is looked up for its
 * ID, the ID and the kind of call select a row, and the row's thunk converts the arguments and
 * calls the member. Both look-ups search the interface before its bases, and what a thunk throws
 * leaves DispInvoke as an HRESULT.
 */
#include "com/Dispatch.h"

#include "com/TypeLibrary.h"
#include "com/Unicode.h"

#include <algorithm>

namespace {

/// The first row that matches, in the interface or else in its bases.
template <class Predicate>
const MemberInfo* FindMember(const TypeInfo& info, const Predicate& matches) noexcept
{
    if (const auto found = std::ranges::find_if(info.members, matches); found != info.members.end())
        return &*found;
    const TypeInfo* base = nullptr;
    // A base that cannot be loaded ends the search as if the member did not exist.
    if (!info.base || FAILED(LoadRegTypeInfo(info.base->library, info.base->iid, &base)))
        return nullptr;
    return FindMember(*base, matches);
}

bool IsOmitted(const VARIANT& argument) noexcept
{
    return argument.vt == VT_ERROR && argument.scode == DISP_E_PARAMNOTFOUND;
}

} // namespace

CComVariant dispatch::Coerce(const VARIANT& argument, VARTYPE type)
{
    CComVariant coerced;
    // The marker of an omitted argument is an error value, so it is replaced by an empty value of
    // the type and not converted.
    if (IsOmitted(argument))
        coerced.vt = type;
    else
        ThrowIfFailed(VariantChangeType(&coerced, &argument, type));
    return coerced;
}

HRESULT DispGetIDsOfNames(const TypeInfo& info, std::span<const std::wstring_view> names, DISPID* ids) noexcept
{
    if (!ids)
        return E_POINTER;
    HRESULT hr = S_OK;
    // An unknown name does not end the loop, so that every name gets an ID.
    for (const std::wstring_view name : names) {
        const MemberInfo* member =
            FindMember(info, [&](const MemberInfo& row) { return unicode::EqualFolded(row.name, name); });
        *ids++ = member ? member->id : DISPID_UNKNOWN;
        if (!member)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT DispInvoke(IDispatch* face, const TypeInfo& info, DISPID member, WORD flags, std::span<const VARIANT> arguments,
                   VARIANT* result) noexcept
{
    // A property's getter and setter may share an ID; the flags tell them apart.
    const MemberInfo* found =
        FindMember(info, [&](const MemberInfo& row) { return row.id == member && (row.kind & flags) != 0; });
    if (!found || !found->thunk)
        return DISP_E_MEMBERNOTFOUND;

    // Optional inputs come last: of 3 inputs with 1 optional, 2 or 3 arguments will do.
    const std::size_t required = found->inputs - found->optionalInputs;
    if (arguments.size() < required || arguments.size() > found->inputs)
        return DISP_E_BADPARAMCOUNT;
    if (std::ranges::any_of(arguments.first(required), IsOmitted))
        return DISP_E_PARAMNOTFOUND;

    return CatchAll([&] {
        std::vector<VARIANT> inputs(arguments.begin(), arguments.end());
        inputs.resize(found->inputs, CComVariant::Missing());
        CComVariant answer = found->thunk(face, inputs);
        // Reached only on success; a failure leaves the caller's result as it was.
        if (result)
            *result = answer.Detach();
    });
}
