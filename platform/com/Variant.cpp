/*
 * Copies, clears, compares and dereferences VARIANT values, and defines the array that they can
 * hold. DeepCopy decides by type what a copy must duplicate; CComVariant's copy constructor calls
 * it, and VariantCopy and array elements go through that constructor, so nested arrays are copied
 * by recursion. VariantClear is its counterpart and frees by the same types. Both refuse a type
 * that IsKnownType does not know, so a new type that owns something has to be added to
 * PayloadSize, DeepCopy and VariantClear together.
 */
#include "com/Variant.h"

#include "com/Boundary.h"
#include "com/Dispatch.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

/// One dimension, counted from 0. The VARIANT's type says which of the two members holds the elements.
struct SAFEARRAY {
    std::vector<BYTE> bytes;
    std::vector<VARIANT> elements;

    SAFEARRAY() = default;
    // A copy would hold the same strings and objects as raw VARIANTs, and both destructors would
    // free them.
    SAFEARRAY(const SAFEARRAY&) = delete;
    SAFEARRAY& operator=(const SAFEARRAY&) = delete;
    ~SAFEARRAY()
    {
        // A VARIANT has no destructor of its own. An element that is an array gets here again
        // through VariantClear.
        for (VARIANT& element : elements)
            VariantClear(&element);
    }
};

namespace {

constexpr VARTYPE BYTE_ARRAY = VT_ARRAY | VT_UI1;
constexpr VARTYPE VARIANT_ARRAY = VT_ARRAY | VT_VARIANT;
// Ends the walk through references that form a cycle: 16 of them are followed, a 17th gives
// nothing.
constexpr int MAX_REFERENCE_DEPTH = 16;

/// The size of the union member that a type uses; nothing for a reference or an unknown type.
constexpr std::optional<std::size_t> PayloadSize(VARTYPE type) noexcept
{
    switch (type) {
    case VT_EMPTY:
    case VT_NULL:
        return 0;
    case VT_UI1:
        return sizeof(BYTE);
    case VT_I2:
    case VT_BOOL:
        return sizeof(SHORT);
    case VT_I4:
    case VT_ERROR:
        return sizeof(LONG);
    case VT_R8:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
    case BYTE_ARRAY:
    case VARIANT_ARRAY:
        // Doubles and pointers share this case, which holds only while they have one size.
        static_assert(sizeof(double) == sizeof(void*));
        return sizeof(void*);
    default:
        return std::nullopt;
    }
}

constexpr VARTYPE WithoutReference(VARTYPE type) noexcept
{
    return type & static_cast<VARTYPE>(~VT_BYREF);
}

constexpr bool IsKnownType(VARTYPE type) noexcept
{
    // A reference to a VARIANT is named by itself because VT_VARIANT alone has no payload size.
    // VT_EMPTY counts as known, since a size of 0 is still a size.
    return type == (VT_BYREF | VT_VARIANT) || PayloadSize(WithoutReference(type));
}

IUnknown* ObjectOf(const VARIANT& value) noexcept
{
    return value.vt == VT_DISPATCH ? value.pdispVal : value.punkVal;
}

CComVariant EmptyArray(VARTYPE type)
{
    CComVariant array;
    array.parray = new SAFEARRAY;
    // Set after the allocation: if `new` throws, the destructor finds an empty value and not an
    // array type without its array.
    array.vt = type;
    return array;
}

// A template because a span of CComVariant does not convert to a span of VARIANT, and both are
// copied here.
template <class Element>
CComVariant ArrayOf(std::span<const Element> elements)
{
    CComVariant array = EmptyArray(VARIANT_ARRAY);
    // With the room reserved, push_back does not allocate, so it cannot throw and lose an element
    // that is already detached. If copying a later element throws, `array` frees the earlier ones.
    array.parray->elements.reserve(elements.size());
    for (const VARIANT& element : elements)
        array.parray->elements.push_back(CComVariant(element).Detach());
    return array;
}

/// A copy that the caller owns.
VARIANT DeepCopy(const VARIANT& source)
{
    switch (source.vt) {
    case VT_BSTR:
        // A null string stays null, and so needs no allocation.
        return source.bstrVal ? CComVariant(BstrView(source.bstrVal)).Detach() : source;
    case VT_DISPATCH:
        return CComVariant(source.pdispVal).Detach();
    case VT_UNKNOWN:
        return CComVariant(source.punkVal).Detach();
    case BYTE_ARRAY:
        return CComVariant::Bytes(*BytesOf(source)).Detach();
    case VARIANT_ARRAY:
        return ArrayOf(*ElementsOf(source)).Detach();
    default:
        if (!IsKnownType(source.vt))
            throw ComError(DISP_E_BADVARTYPE);
        // Numbers own nothing, and a reference is copied as a pointer to the same storage.
        return source;
    }
}

} // namespace

std::optional<VARIANT> Dereferenced(const VARIANT& value) noexcept
{
    const VARIANT* current = &value;
    for (int depth = 0; current->vt == (VT_BYREF | VT_VARIANT); ++depth) {
        current = current->pvarVal;
        if (!current || depth == MAX_REFERENCE_DEPTH)
            return std::nullopt;
    }

    // The braces also zero the union, so a payload shorter than a pointer leaves no stray bytes
    // behind it.
    VARIANT plain{WithoutReference(current->vt)};
    const std::optional<std::size_t> size = PayloadSize(plain.vt);
    if (size && plain.vt == current->vt)
        return *current;
    if (!size || !current->byref)
        return std::nullopt;
    // The type tells how much to read: VT_BYREF | VT_I2 takes two bytes from the place referred
    // to. A string or object is copied as a pointer and still belongs to its holder.
    std::memcpy(&plain.byref, current->byref, *size);
    return plain;
}

HRESULT VariantClear(VARIANT* value) noexcept
{
    if (!value)
        return E_INVALIDARG;
    if (!IsKnownType(value->vt))
        return DISP_E_BADVARTYPE;

    // The value is emptied before anything is freed, so a Release that comes back to this VARIANT
    // finds nothing to free twice. A reference matches no branch below, since its target belongs
    // to someone else.
    const VARIANT old = std::exchange(*value, VARIANT{});
    if (old.vt == VT_BSTR)
        SysFreeString(old.bstrVal);
    else if (old.vt == BYTE_ARRAY || old.vt == VARIANT_ARRAY)
        delete old.parray;
    else if ((old.vt == VT_DISPATCH || old.vt == VT_UNKNOWN) && ObjectOf(old))
        ObjectOf(old)->Release();
    return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source) noexcept
{
    if (!target || !source)
        return E_INVALIDARG;
    return CatchAll([&] {
        // Copied before the target is cleared, so a failed copy leaves the target as it was, and
        // the source may be the target or an element of its array.
        CComVariant copy(*source);
        RETURN_IF_FAILED(VariantClear(target));
        *target = copy.Detach();
        return S_OK;
    });
}

HRESULT VariantCopyInd(VARIANT* target, const VARIANT* source) noexcept
{
    if (!source)
        return E_INVALIDARG;
    const std::optional<VARIANT> plain = Dereferenced(*source);
    // The dereferenced value is only borrowed; VariantCopy makes the copy that the target owns.
    return plain ? VariantCopy(target, &*plain) : DISP_E_BADVARTYPE;
}

std::optional<std::span<const BYTE>> BytesOf(const VARIANT& value) noexcept
{
    if (value.vt != BYTE_ARRAY)
        return std::nullopt;
    // An array type without an array counts as empty. The result is therefore nothing only for
    // another type, which lets DeepCopy and SameValue dereference it unchecked once they know the
    // type.
    return value.parray ? value.parray->bytes : std::span<const BYTE>();
}

std::optional<std::span<const VARIANT>> ElementsOf(const VARIANT& value) noexcept
{
    if (value.vt != VARIANT_ARRAY)
        return std::nullopt;
    return value.parray ? value.parray->elements : std::span<const VARIANT>();
}

CComVariant::CComVariant(std::wstring_view text) : VARIANT{VT_BSTR, {.bstrVal = CComBSTR(text).Detach()}} {}

// The temporary pointer adds a reference, and Detach passes it on to the VARIANT, which releases
// it in VariantClear.
CComVariant::CComVariant(IUnknown* object) noexcept : VARIANT{VT_UNKNOWN, {.punkVal = CComPtr(object).Detach()}} {}

CComVariant::CComVariant(IDispatch* object) noexcept : VARIANT{VT_DISPATCH, {.pdispVal = CComPtr(object).Detach()}} {}

CComVariant::CComVariant(const VARIANT& other) : VARIANT(DeepCopy(other)) {}

CComVariant CComVariant::Date(DATE value) noexcept
{
    CComVariant result(value);
    result.vt = VT_DATE;
    return result;
}

CComVariant CComVariant::Missing() noexcept
{
    // Stored through the LONG constructor as VT_I4, then relabelled; the bits of the code stay the
    // same.
    CComVariant result(DISP_E_PARAMNOTFOUND);
    result.vt = VT_ERROR;
    return result;
}

CComVariant CComVariant::Bytes(std::span<const BYTE> bytes)
{
    CComVariant array = EmptyArray(BYTE_ARRAY);
    array.parray->bytes.assign(bytes.begin(), bytes.end());
    return array;
}

CComVariant CComVariant::Array(std::span<const CComVariant> elements)
{
    return ArrayOf(elements);
}

bool SameValue(const VARIANT& left, const VARIANT& right) noexcept
{
    // Nothing is converted, so a VT_I4 of 1 and a VT_R8 of 1 differ.
    if (left.vt != right.vt)
        return false;
    switch (left.vt) {
    case VT_BSTR:
        return BstrView(left.bstrVal) == BstrView(right.bstrVal);
    case VT_R8:
    case VT_DATE:
        // Compared as numbers and not as bytes: 0.0 equals -0.0, and a NaN does not equal itself.
        return left.dblVal == right.dblVal;
    case BYTE_ARRAY:
        return std::ranges::equal(*BytesOf(left), *BytesOf(right));
    case VARIANT_ARRAY:
        return std::ranges::equal(*ElementsOf(left), *ElementsOf(right), SameValue);
    default:
        // Only the bytes that the type uses are compared, as the rest of the union may differ. Two
        // VT_EMPTY values compare zero bytes and are equal; references compare by pointer.
        return std::memcmp(&left.byref, &right.byref, PayloadSize(left.vt).value_or(sizeof(void*))) == 0;
    }
}
