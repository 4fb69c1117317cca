// The library's border with ICU. No header that others include may include this one.
#pragma once

#include "com/Boundary.h"
#include "vklib/DateTime.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

inline namespace VKLib301 {

inline icu::UnicodeString ToIcu(std::wstring_view text)
{
    return icu::UnicodeString::fromUTF8(ToUtf8(text));
}

inline SWCharString FromIcu(const icu::UnicodeString& text)
{
    SWCharString wide;
    for (int32_t index = 0; index < text.length(); index = text.moveIndex32(index, 1))
        wide.push_back(text.char32At(index));
    return wide;
}

/// Takes over an object that ICU created. ICU gives null when memory is short.
template <class T>
std::unique_ptr<T> Owned(T* created)
{
    if (!created)
        throw std::bad_alloc();
    return std::unique_ptr<T>(created);
}

inline std::unique_ptr<icu::TimeZone> ToIcu(const STimeZone& zone)
{
    return Owned(zone.Name().empty() ? icu::TimeZone::createDefault()
                                     : icu::TimeZone::createTimeZone(ToIcu(zone.Name())));
}

inline void ThrowIfIcuFailed(UErrorCode status)
{
    if (U_FAILURE(status))
        throw ComError(status == U_MEMORY_ALLOCATION_ERROR ? E_OUTOFMEMORY : E_FAIL, FromUtf8(u_errorName(status)));
}

} // namespace VKLib301
