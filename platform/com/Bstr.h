// BSTR, the length-prefixed string that crosses interfaces, and its owner. A null BSTR is an empty text.
#pragma once

#include "com/Types.h"

#include <string>
#include <string_view>
#include <utility>

using BSTR = wchar_t*;

/// A copy of the text, NUL characters included; null when memory is short.
BSTR SysAllocString(std::wstring_view text) noexcept;
void SysFreeString(BSTR text) noexcept;
ULONG SysStringLen(BSTR text) noexcept;

/// The whole text of a BSTR, valid as long as the BSTR is.
inline std::wstring_view BstrView(BSTR text) noexcept
{
    return text ? std::wstring_view(text, SysStringLen(text)) : std::wstring_view();
}

/// Stores a new BSTR in a caller's out-argument: E_POINTER or E_OUTOFMEMORY on failure.
HRESULT CopyToBstr(std::wstring_view text, BSTR* out) noexcept;

/// Owns a BSTR. Whatever copies a text throws std::bad_alloc when memory is short.
class CComBSTR {
public:
    CComBSTR() noexcept = default;
    explicit CComBSTR(std::wstring_view text);
    CComBSTR(const CComBSTR& other) : CComBSTR(other.View()) {}
    CComBSTR(CComBSTR&& other) noexcept : m_text(other.Detach()) {}
    ~CComBSTR() { SysFreeString(m_text); }

    CComBSTR& operator=(CComBSTR other) noexcept
    {
        std::swap(m_text, other.m_text);
        return *this;
    }

    operator BSTR() const noexcept { return m_text; }
    std::wstring_view View() const noexcept { return BstrView(m_text); }
    std::wstring Text() const { return std::wstring(View()); }

    /// Hands the BSTR to the caller.
    [[nodiscard]] BSTR Detach() noexcept { return std::exchange(m_text, nullptr); }

    /// Frees the text and offers the empty slot as an out-argument.
    BSTR* Out() noexcept
    {
        SysFreeString(Detach());
        return &m_text;
    }

private:
    BSTR m_text = nullptr;
};
