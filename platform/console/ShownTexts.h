// How a form shows a text back once it has stored it, where that is not the text as it was typed. A field's bound
// holds for what its form shows, so that a form that is sent back unchanged is taken again. Threads may share it.
#pragma once

#include <cstddef>
#include <string_view>

namespace console {

/// How much longer than the longest text of its kind a field's form may show what it stored.
std::size_t ShownBeyond(std::wstring_view field) noexcept;
/// The length of the text as the field's form will show it once it is stored.
std::size_t ShownLength(std::wstring_view field, std::wstring_view text) noexcept;

} // namespace console
