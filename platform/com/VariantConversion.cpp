/*
 * Converts a VARIANT to another type and offers the result as a VARIANT or as a plain C++ value.
 * Convert does the work: it follows references, copies a value that has the type already, replaces
 * an object by its default member where a plain value is wanted, and leaves the rest to
 * ConvertPayload, which picks a function by the target type. Those functions mostly go through
 * ToNumber, so a double is the common middle step. The result is built apart from the target and
 * gets its type last, which is how a failure leaves the target alone.
 */
#include "com/Variant.h"

#include "com/Boundary.h"
#include "com/Date.h"
#include "com/Decimal.h"
#include "com/Dispatch.h"
#include "com/Unicode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>

// A value that does not convert is an everyday outcome, so it is answered and never thrown.

namespace {

// Ends the recursion for an object whose default member leads back to an object: eight are asked,
// and a ninth is a mismatch.
constexpr int MAX_DEFAULT_MEMBER_DEPTH = 8;
// Few enough to hide binary rounding: 0.1 + 0.2 is written as 0.3 and not as 0.30000000000000004.
constexpr int SIGNIFICANT_DIGITS = 15;

HRESULT ParseNumber(std::wstring_view text, double& number) noexcept
{
    text = unicode::Trim(text);
    // "+5" is read as "5", but "+-5" keeps its plus, since without it the text would pass as -5.
    if (text.starts_with(L'+') && !text.starts_with(L"+-"))
        text.remove_prefix(1);
    const std::errc error = ParseDecimal(text, number);
    if (error == std::errc::invalid_argument)
        return DISP_E_TYPEMISMATCH;
    return error == std::errc() ? S_OK : DISP_E_OVERFLOW;
}

HRESULT ToNumber(const VARIANT& source, double& number) noexcept
{
    switch (source.vt) {
    case VT_EMPTY:
        number = 0;
        return S_OK;
    case VT_UI1:
        number = source.bVal;
        return S_OK;
    case VT_I2:
    case VT_BOOL:
        // A VT_BOOL is read through iVal, which shares its storage, so true counts as -1.
        number = source.iVal;
        return S_OK;
    case VT_I4:
        number = source.lVal;
        return S_OK;
    case VT_R8:
    case VT_DATE:
        number = source.dblVal;
        return S_OK;
    case VT_BSTR:
        return ParseNumber(BstrView(source.bstrVal), number);
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

template <class Integer>
HRESULT ToInteger(const VARIANT& source, Integer& integer) noexcept
{
    // Handled before the range check, so that true fits an unsigned type as well: -1 becomes 255
    // in a BYTE and not an overflow.
    if (source.vt == VT_BOOL) {
        integer = static_cast<Integer>(source.boolVal);
        return S_OK;
    }
    double number = 0;
    RETURN_IF_FAILED(ToNumber(source, number));
    // Rounds halves to even in the default rounding mode: 2.5 gives 2 and 3.5 gives 4. The range
    // is tested afterwards, so for a BYTE 255.4 fits and 255.5, rounded to 256, overflows.
    number = std::nearbyint(number);
    // Written as a negation so that a NaN, for which both comparisons are false, is an overflow
    // too. The cast below is undefined for a number out of range.
    if (!(number >= std::numeric_limits<Integer>::min() && number <= std::numeric_limits<Integer>::max()))
        return DISP_E_OVERFLOW;
    integer = static_cast<Integer>(number);
    return S_OK;
}

HRESULT ToBool(const VARIANT& source, VARIANT_BOOL& truth) noexcept
{
    // A value that is not text gets an empty word, which matches neither name and so goes on to
    // ToNumber.
    const std::wstring_view word = source.vt == VT_BSTR ? unicode::Trim(BstrView(source.bstrVal)) : L"";
    double number = 0;
    if (unicode::EqualFolded(word, L"true"))
        number = 1;
    else if (!unicode::EqualFolded(word, L"false"))
        RETURN_IF_FAILED(ToNumber(source, number));
    truth = ToVariantBool(number != 0);
    return S_OK;
}

HRESULT ToDate(const VARIANT& source, DATE& date) noexcept
{
    if (source.vt != VT_BSTR) {
        RETURN_IF_FAILED(ToNumber(source, date));
        // A number is taken as a date as it stands, and the call only tests that it has a clock
        // time. `date` is written even on failure, which does no harm while the result's type is
        // still empty.
        return DateToClockTime(date) ? S_OK : DISP_E_OVERFLOW;
    }
    const std::optional<ClockTime> time = ParseClockTime(unicode::Trim(BstrView(source.bstrVal)));
    if (!time)
        return DISP_E_TYPEMISMATCH;
    date = ClockTimeToDate(*time);
    return S_OK;
}

HRESULT ToText(const VARIANT& source, BSTR& text) noexcept
{
    if (source.vt == VT_EMPTY)
        return CopyToBstr({}, &text);
    // Must come before ToNumber, which would turn the date into a bare number.
    if (source.vt == VT_DATE) {
        const std::optional<ClockTime> time = DateToClockTime(source.date);
        return time ? CatchAll([&] { return CopyToBstr(ClockTimeToText(*time), &text); }) : DISP_E_OVERFLOW;
    }

    double number = 0;
    RETURN_IF_FAILED(ToNumber(source, number));
    // Room enough, which is why no error is looked for: a long double such as
    // -1.23456789012345e-300 takes 22 characters.
    char narrow[32];
    // What is not VT_R8 here came from an integer or a truth value, so the cast to LONG loses
    // nothing; true is written as -1. Text does not get this far, because Convert copies a value
    // that has the type already.
    char* end =
        source.vt == VT_R8
            ? std::to_chars(narrow, std::end(narrow), number, std::chars_format::general, SIGNIFICANT_DIGITS).ptr
            : std::to_chars(narrow, std::end(narrow), static_cast<LONG>(number)).ptr;
    wchar_t wide[std::size(narrow)];
    // to_chars writes ASCII only, so each char widens to the same character.
    return CopyToBstr({wide, std::copy(narrow, end, wide)}, &text);
}

template <class Interface>
HRESULT ToObject(const VARIANT& source, Interface*& object) noexcept
{
    if (source.vt != VT_DISPATCH && source.vt != VT_UNKNOWN)
        return DISP_E_TYPEMISMATCH;
    IUnknown* given = source.vt == VT_DISPATCH ? source.pdispVal : source.punkVal;
    // A null object converts to a null of the other type. Otherwise the reference that
    // QueryInterface returns belongs to the result.
    return given && FAILED(QueryInterface(given, &object)) ? DISP_E_TYPEMISMATCH : S_OK;
}

/// Fills the union member of `type` in `result`, from a plain value of another type.
HRESULT ConvertPayload(const VARIANT& source, VARTYPE type, VARIANT& result) noexcept
{
    switch (type) {
    // These types have no payload, so any source converts to them.
    case VT_EMPTY:
    case VT_NULL:
        return S_OK;
    case VT_UI1:
        return ToInteger(source, result.bVal);
    case VT_I2:
        return ToInteger(source, result.iVal);
    case VT_I4:
        return ToInteger(source, result.lVal);
    case VT_R8:
        return ToNumber(source, result.dblVal);
    case VT_BOOL:
        return ToBool(source, result.boolVal);
    case VT_DATE:
        return ToDate(source, result.date);
    case VT_BSTR:
        return ToText(source, result.bstrVal);
    case VT_DISPATCH:
        return ToObject(source, result.pdispVal);
    case VT_UNKNOWN:
        return ToObject(source, result.punkVal);
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

/// `result` is empty on entry, and stays so on failure.
HRESULT Convert(const VARIANT& value, VARTYPE type, CComVariant& result, int depth = 0) noexcept
{
    const std::optional<VARIANT> source = Dereferenced(value);
    if (!source)
        return DISP_E_BADVARTYPE;
    // The only way to a VT_ERROR or an array, for which ConvertPayload has no case.
    if (source->vt == type)
        return VariantCopy(&result, &*source);

    // For VT_UNKNOWN the object itself is wanted, and for VT_EMPTY and VT_NULL its value does not
    // matter, so the default member is not asked for.
    if (source->vt == VT_DISPATCH && type != VT_UNKNOWN && type != VT_EMPTY && type != VT_NULL) {
        if (!source->pdispVal || depth == MAX_DEFAULT_MEMBER_DEPTH)
            return DISP_E_TYPEMISMATCH;
        CComVariant member;
        if (const HRESULT hr = source->pdispVal->Invoke(DISPID_VALUE, DISPATCH_PROPERTYGET, {}, &member); FAILED(hr))
            return hr == E_OUTOFMEMORY ? hr : DISP_E_TYPEMISMATCH;
        // `member` owns the value until the recursive call has put its own copy into `result`.
        return Convert(member, type, result, depth + 1);
    }

    RETURN_IF_FAILED(ConvertPayload(*source, type, result));
    // Set only after success. Until then the destructor sees VT_EMPTY and does not take a
    // half-filled payload for a string or an object.
    result.vt = type;
    return S_OK;
}

/// Empty when the value does not convert.
CComVariant Converted(const VARIANT& value, VARTYPE type)
{
    CComVariant result;
    // Other failures show only as the empty result, so callers compare its type with the one they
    // asked for.
    if (Convert(value, type, result) == E_OUTOFMEMORY)
        throw std::bad_alloc();
    return result;
}

// Copies the bare member out of a value that is then destroyed, so it suits only types that own
// nothing. That is why AsText does not use it.
template <class Value>
std::optional<Value> As(const VARIANT& value, VARTYPE type, Value VARIANT::*member)
{
    if (value.vt == type)
        return value.*member;
    const CComVariant converted = Converted(value, type);
    return converted.vt == type ? std::optional(converted.*member) : std::nullopt;
}

} // namespace

HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, VARTYPE type) noexcept
{
    if (!target || !source)
        return E_INVALIDARG;
    if (target == source && source->vt == type)
        return S_OK;
    // Kept apart from the target until the conversion has succeeded, since the target may also be
    // the source.
    CComVariant converted;
    RETURN_IF_FAILED(Convert(*source, type, converted));
    RETURN_IF_FAILED(VariantClear(target));
    *target = converted.Detach();
    return S_OK;
}

std::optional<LONG> AsLong(const VARIANT& value)
{
    return As(value, VT_I4, &VARIANT::lVal);
}

std::optional<double> AsDouble(const VARIANT& value)
{
    return As(value, VT_R8, &VARIANT::dblVal);
}

std::optional<DATE> AsDate(const VARIANT& value)
{
    return As(value, VT_DATE, &VARIANT::date);
}

std::optional<bool> AsBool(const VARIANT& value)
{
    const std::optional<VARIANT_BOOL> truth = As(value, VT_BOOL, &VARIANT::boolVal);
    // Any value but VARIANT_FALSE is true, also one that is not -1.
    return truth ? std::optional(*truth != VARIANT_FALSE) : std::nullopt;
}

std::optional<std::wstring> AsText(const VARIANT& value)
{
    if (value.vt == VT_BSTR)
        return std::wstring(BstrView(value.bstrVal));
    const CComVariant converted = Converted(value, VT_BSTR);
    // The call goes one level deep, as `converted` is text by now, and copies the characters
    // before `converted` frees them.
    return converted.vt == VT_BSTR ? AsText(converted) : std::nullopt;
}
