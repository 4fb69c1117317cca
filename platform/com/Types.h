// The scalar types, identifiers and result codes of the component model.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using BYTE = std::uint8_t;
using SHORT = std::int16_t;
using WORD = std::uint16_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = int;
using HRESULT = LONG;
using LCID = ULONG;
using VARIANT_BOOL = SHORT;
/// Days since 30 December 1899; the fraction is the time of day.
using DATE = double;

inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;
// All bits are set, so that a bitwise NOT turns it into VARIANT_FALSE and back.
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

// A plain cast would turn true into 1, which does not compare equal to VARIANT_TRUE.
constexpr VARIANT_BOOL ToVariantBool(bool value) noexcept
{
    return value ? VARIANT_TRUE : VARIANT_FALSE;
}

// Keeps the bit pattern of a code that is written as unsigned. The top bit becomes the sign, which
// is what FAILED tests: 0x80004005 turns into -2147467259.
constexpr HRESULT MakeResult(ULONG bits) noexcept
{
    return static_cast<HRESULT>(bits);
}

// Every code from 0 up is a success, S_FALSE included, so this is a wider test than comparing with
// S_OK.
constexpr bool SUCCEEDED(HRESULT hr) noexcept
{
    return hr >= 0;
}

constexpr bool FAILED(HRESULT hr) noexcept
{
    return hr < 0;
}

/// Leaves the enclosing function with the call's HRESULT when the call failed.
#define RETURN_IF_FAILED(...)                                                   \
    do {                                                                        \
        if (const HRESULT checkedResult = (__VA_ARGS__); FAILED(checkedResult)) \
            return checkedResult;                                               \
    } while (false)

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeResult(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = MakeResult(0x80004002);
inline constexpr HRESULT E_POINTER = MakeResult(0x80004003);
inline constexpr HRESULT E_ABORT = MakeResult(0x80004004);
inline constexpr HRESULT E_FAIL = MakeResult(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = MakeResult(0x8000FFFF);
inline constexpr HRESULT E_ACCESSDENIED = MakeResult(0x80070005);
inline constexpr HRESULT E_OUTOFMEMORY = MakeResult(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = MakeResult(0x80070057);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeResult(0x80020003);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = MakeResult(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MakeResult(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = MakeResult(0x80020006);
inline constexpr HRESULT DISP_E_BADVARTYPE = MakeResult(0x80020008);
inline constexpr HRESULT DISP_E_EXCEPTION = MakeResult(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = MakeResult(0x8002000A);
inline constexpr HRESULT DISP_E_BADINDEX = MakeResult(0x8002000B);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeResult(0x8002000E);
inline constexpr HRESULT TYPE_E_LIBNOTREGISTERED = MakeResult(0x8002801D);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeResult(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeResult(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeResult(0x80040154);
inline constexpr HRESULT CO_E_CLASSSTRING = MakeResult(0x800401F3);
inline constexpr HRESULT CO_E_DLLNOTFOUND = MakeResult(0x800401F8);

/// A 128-bit identifier, its bytes in the order in which they are written.
struct GUID {
    // In written order, the first byte of "{7BF80981-..." is 0x7B. The Windows structure stores
    // its first three fields as integers, so on a little-endian machine its raw memory differs
    // from this array.
    std::array<BYTE, 16> bytes{};

    friend constexpr bool operator==(const GUID&, const GUID&) = default;
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline constexpr GUID GUID_NULL{};

/// Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in either letter case; nothing for any other text.
constexpr std::optional<GUID> ParseGuid(std::wstring_view text) noexcept
{
    constexpr std::wstring_view shape = L"{########-####-####-####-############}";
    // Both alphabets are 16 long, so a position modulo 16 is the digit's value in either case: 'A'
    // is at 10 and 'a' at 26, and both give 10.
    constexpr std::wstring_view digits = L"0123456789ABCDEF0123456789abcdef";
    // Equal lengths are what keeps text[i] in range in the loop below.
    if (text.size() != shape.size())
        return std::nullopt;

    GUID guid;
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        // Braces and hyphens must stand exactly where the shape has them, and they do not advance
        // the nibble.
        if (shape[i] != L'#') {
            if (text[i] != shape[i])
                return std::nullopt;
            continue;
        }
        const std::size_t digit = digits.find(text[i]);
        if (digit == std::wstring_view::npos)
            return std::nullopt;
        // Two digits share a byte: nibbles 0 and 1 go to byte 0, and the last ones, 30 and 31, to
        // byte 15.
        BYTE& byte = guid.bytes[nibble++ / 2];
        // The first digit moves up when the second arrives: "3F" gives 3, then 3 * 16 + 15 = 63.
        // This relies on the bytes starting at zero.
        byte = static_cast<BYTE>(std::size_t{byte} * 16 + digit % 16);
    }
    return guid;
}

/// A GUID constant. A malformed text does not compile.
constexpr GUID Guid(std::wstring_view text)
{
    // An empty optional makes value() throw, which a constant expression cannot do. In a call
    // evaluated at run time, a malformed text throws std::bad_optional_access instead, so
    // ParseGuid is the one to use for text that is not a constant.
    return ParseGuid(text).value();
}

/// The form that ParseGuid reads, in capitals.
std::wstring GuidToString(const GUID& guid);
