// VARIANT, the tagged value of Automation, with its arrays, its conversions and its owner.
#pragma once

#include "com/Bstr.h"
#include "com/Unknown.h"

#include <optional>
#include <span>

struct IDispatch;
struct SAFEARRAY;

using VARTYPE = WORD;

inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_NULL = 1;
inline constexpr VARTYPE VT_I2 = 2;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_R8 = 5;
inline constexpr VARTYPE VT_DATE = 7;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_DISPATCH = 9;
inline constexpr VARTYPE VT_ERROR = 10;
inline constexpr VARTYPE VT_BOOL = 11;
inline constexpr VARTYPE VT_VARIANT = 12;
inline constexpr VARTYPE VT_UNKNOWN = 13;
inline constexpr VARTYPE VT_UI1 = 17;
inline constexpr VARTYPE VT_ARRAY = 0x2000;
inline constexpr VARTYPE VT_BYREF = 0x4000;

struct VARIANT {
    VARTYPE vt;
    union {
        void* byref;
        BYTE bVal;
        SHORT iVal;
        LONG lVal;
        double dblVal;
        DATE date;
        VARIANT_BOOL boolVal;
        HRESULT scode;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        VARIANT* pvarVal;
    };
};

/// The value itself, or the one at the end of its references. The result owns nothing and lives as long as that value.
/// Nothing for a null reference, a cycle or an unknown type.
std::optional<VARIANT> Dereferenced(const VARIANT& value) noexcept;

/// Frees what the value owns and leaves it empty. DISP_E_BADVARTYPE, and no change, for an unknown type.
HRESULT VariantClear(VARIANT* value) noexcept;
/// Replaces `target` by a deep copy; a reference stays a reference.
HRESULT VariantCopy(VARIANT* target, const VARIANT* source) noexcept;
/// As VariantCopy, but a reference, also one to a VARIANT, is copied as the value it refers to.
HRESULT VariantCopyInd(VARIANT* target, const VARIANT* source) noexcept;
/// Converts by Automation's rules: references are followed, an object stands for its default member, fractions
/// round half to even, true is -1. DISP_E_OVERFLOW or DISP_E_TYPEMISMATCH leaves `target` as it was. `target` may
/// be `source`.
HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, VARTYPE type) noexcept;

/// The elements of a VT_ARRAY | VT_UI1 or VT_ARRAY | VT_VARIANT value; nothing for a value of another type.
std::optional<std::span<const BYTE>> BytesOf(const VARIANT& value) noexcept;
std::optional<std::span<const VARIANT>> ElementsOf(const VARIANT& value) noexcept;

/// Owns a VARIANT. Whatever copies a value throws std::bad_alloc when memory is short.
class CComVariant : public VARIANT {
public:
    CComVariant() noexcept : VARIANT{} {}
    explicit CComVariant(LONG value) noexcept : VARIANT{VT_I4, {.lVal = value}} {}
    explicit CComVariant(double value) noexcept : VARIANT{VT_R8, {.dblVal = value}} {}
    template <std::same_as<bool> Bool>
    explicit CComVariant(Bool value) noexcept : VARIANT{VT_BOOL, {.boolVal = ToVariantBool(value)}}
    {
    }
    explicit CComVariant(std::wstring_view text);
    explicit CComVariant(IUnknown* object) noexcept;
    explicit CComVariant(IDispatch* object) noexcept;
    explicit CComVariant(const VARIANT& other);
    CComVariant(const CComVariant& other) : CComVariant(static_cast<const VARIANT&>(other)) {}
    CComVariant(CComVariant&& other) noexcept : VARIANT(other.Detach()) {}
    ~CComVariant() { VariantClear(this); }

    static CComVariant Date(DATE value) noexcept;
    /// An omitted optional argument.
    static CComVariant Missing() noexcept;
    /// One-dimensional arrays with the lower bound 0.
    static CComVariant Bytes(std::span<const BYTE> bytes);
    static CComVariant Array(std::span<const CComVariant> elements);

    CComVariant& operator=(CComVariant other) noexcept
    {
        std::swap<VARIANT>(*this, other);
        return *this;
    }

    HRESULT ChangeType(VARTYPE type) noexcept { return VariantChangeType(this, this, type); }

    /// Hands the value to the caller.
    [[nodiscard]] VARIANT Detach() noexcept { return std::exchange<VARIANT>(*this, VARIANT{}); }

    /// Clears the value and offers it as an out-argument.
    VARIANT* Out() noexcept
    {
        VariantClear(this);
        return this;
    }
};

/// The value as VariantChangeType converts it; nothing when it does not convert. Throws std::bad_alloc.
std::optional<LONG> AsLong(const VARIANT& value);
std::optional<double> AsDouble(const VARIANT& value);
std::optional<DATE> AsDate(const VARIANT& value);
std::optional<bool> AsBool(const VARIANT& value);
std::optional<std::wstring> AsText(const VARIANT& value);

/// The same type and the same value. Texts compare exactly, objects by pointer, arrays element by element.
bool SameValue(const VARIANT& left, const VARIANT& right) noexcept;
