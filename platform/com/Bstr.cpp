/*
 * Makes, measures and frees BSTRs; a BSTR points just past its hidden length, so it must be freed
 * here and not by a plain delete.
 */
#include "com/Bstr.h"

#include <limits>
#include <new>

// A BSTR's block holds its length, its characters and a NUL. The length takes the room of one character.
static_assert(sizeof(wchar_t) == sizeof(ULONG));

BSTR SysAllocString(std::wstring_view text) noexcept
{
    if (text.size() > std::numeric_limits<LONG>::max())
        return nullptr;
    auto* block = static_cast<wchar_t*>(::operator new((text.size() + 2) * sizeof(wchar_t), std::nothrow));
    if (!block)
        return nullptr;
    // The text "ab" takes four characters: 2, 'a', 'b' and the NUL.
    block[0] = static_cast<wchar_t>(text.size());
    BSTR characters = block + 1;
    // copy answers the number of characters copied, which is the index of the NUL.
    characters[text.copy(characters, text.size())] = L'\0';
    return characters;
}

void SysFreeString(BSTR text) noexcept
{
    // The block begins one character before the text.
    if (text)
        ::operator delete(text - 1);
}

ULONG SysStringLen(BSTR text) noexcept
{
    return text ? static_cast<ULONG>(text[-1]) : 0;
}

HRESULT CopyToBstr(std::wstring_view text, BSTR* out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = SysAllocString(text);
    return *out ? S_OK : E_OUTOFMEMORY;
}

CComBSTR::CComBSTR(std::wstring_view text) : m_text(SysAllocString(text))
{
    if (!m_text)
        throw std::bad_alloc();
}
