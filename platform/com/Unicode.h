// UTF-8 and letter case, as far as the runtime needs them. Code above the runtime uses vklib/Strings.h.
#pragma once

#include <string>
#include <string_view>

namespace unicode {

inline constexpr wchar_t REPLACEMENT_CHARACTER = 0xFFFD;

/// Malformed input becomes REPLACEMENT_CHARACTER.
std::string Encode(std::wstring_view text);
std::wstring Decode(std::string_view text);

/// The simple case folding, which keeps a text's length.
wchar_t Fold(wchar_t character) noexcept;
int CompareFolded(std::wstring_view left, std::wstring_view right) noexcept;
bool EqualFolded(std::wstring_view left, std::wstring_view right) noexcept;

/// Orders the keys of a map without regard to case.
struct FoldedOrder {
    using is_transparent = void;

    bool operator()(std::wstring_view left, std::wstring_view right) const noexcept
    {
        return CompareFolded(left, right) < 0;
    }
};

/// The text without the ASCII white space at its ends.
std::wstring_view Trim(std::wstring_view text) noexcept;

} // namespace unicode
