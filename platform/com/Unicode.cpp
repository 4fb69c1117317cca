/*
 * Turns wide text into UTF-8 and back, holding one code point in each wchar_t, and compares and
 * trims wide text. Encode goes over its text twice, first to count the bytes and then to write
 * them unchecked, so both passes must treat each character alike. Decode needs one pass, into a
 * buffer that is cut to size afterwards. Fold is the base of CompareFolded, on which EqualFolded
 * and the header's FoldedOrder rest, so that all of them agree on which texts are equal.
 */
#include "com/Unicode.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

// ICU's inline UTF-8 macros narrow their operands on purpose.
#pragma GCC diagnostic ignored "-Wconversion"

namespace unicode {

namespace {

/// What a character that is no code point is written as.
UChar32 Encodable(wchar_t character) noexcept
{
    // The surrogate 0xD800 and a value above 0x10FFFF both become U+FFFD, three bytes. Zero would
    // too, but Encode writes ASCII itself and does not ask here.
    const bool valid = character > 0 && character <= UCHAR_MAX_VALUE && !U_IS_SURROGATE(character);
    return valid ? character : REPLACEMENT_CHARACTER;
}

bool IsAscii(wchar_t character) noexcept
{
    // The cast makes a negative wchar_t a large number, so it does not pass for ASCII.
    return static_cast<std::uint32_t>(character) < 0x80;
}

/// Most of a page is ASCII, which a block at a time is tested for, and then copied a character to a byte.
constexpr std::size_t BLOCK = 64;

/// A loop of a fixed length, which the compiler widens.
bool IsAsciiBlock(const wchar_t* block) noexcept
{
    // A bit from 0x80 upwards in one character survives the OR, so a single test at the end covers
    // the block: 0x41 | 0xE9 is 0xE9.
    std::uint32_t bits = 0;
    for (std::size_t at = 0; at < BLOCK; ++at)
        bits |= static_cast<std::uint32_t>(block[at]);
    return bits < 0x80;
}

/// The last block may be shorter, and is told as not ASCII.
template <class Each>
void ForEachBlock(std::wstring_view text, Each&& each)
{
    for (std::size_t at = 0; at < text.size(); at += BLOCK) {
        const std::wstring_view block = text.substr(at, BLOCK);
        // The size is tested first, because IsAsciiBlock reads BLOCK characters whatever the view
        // holds.
        each(block, block.size() == BLOCK && IsAsciiBlock(block.data()));
    }
}

} // namespace

std::string Encode(std::wstring_view text)
{
    std::size_t length = 0;
    ForEachBlock(text, [&](std::wstring_view block, bool ascii) {
        // One byte is counted for each character, and the loop adds the rest: "aé" is 2 + 1 = 3
        // bytes. An ASCII block has no rest, so its loop runs over an empty view.
        length += block.size();
        for (const wchar_t character : ascii ? std::wstring_view() : block)
            length += IsAscii(character) ? 0 : static_cast<std::size_t>(U8_LENGTH(Encodable(character))) - 1;
    });
    std::string encoded(length, '\0');
    char* const bytes = encoded.data();
    std::size_t written = 0;
    // U8_APPEND_UNSAFE checks no bound; the length counted above is what keeps the writes inside
    // the string.
    ForEachBlock(text, [&](std::wstring_view block, bool ascii) {
        if (ascii) {
            for (std::size_t at = 0; at < block.size(); ++at)
                bytes[written + at] = static_cast<char>(block[at]);
            written += block.size();
            return;
        }
        for (const wchar_t character : block) {
            if (IsAscii(character))
                bytes[written++] = static_cast<char>(character);
            else
                U8_APPEND_UNSAFE(bytes, written, Encodable(character));
        }
    });
    return encoded;
}

std::wstring Decode(std::string_view text)
{
    // A decoded character takes up at least one byte of input, so this is long enough for any
    // text.
    std::wstring decoded(text.size(), L'\0');
    std::size_t length = 0;
    for (std::size_t next = 0; next < text.size();) {
        if (const auto byte = static_cast<unsigned char>(text[next]); byte < 0x80) {
            decoded[length++] = static_cast<wchar_t>(byte);
            ++next;
            continue;
        }
        UChar32 character = 0;
        // Moves `next` past what it read, also when that is malformed, so the loop ends.
        U8_NEXT_OR_FFFD(text, next, text.size(), character);
        decoded[length++] = character;
    }
    decoded.resize(length);
    return decoded;
}

wchar_t Fold(wchar_t character) noexcept
{
    // ICU's simple folding maps one character to one, so ß stays ß and does not become "ss".
    if (character >= 0x80)
        return u_foldCase(character, U_FOLD_CASE_DEFAULT);
    return character >= L'A' && character <= L'Z' ? character - L'A' + L'a' : character;
}

int CompareFolded(std::wstring_view left, std::wstring_view right) noexcept
{
    const std::size_t shared = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < shared; ++i) {
        // Equal characters need no folding, which spares most of the work when texts are alike.
        if (left[i] != right[i] && Fold(left[i]) != Fold(right[i]))
            return Fold(left[i]) < Fold(right[i]) ? -1 : 1;
    }
    if (left.size() == right.size())
        return 0;
    // A text that is the start of the other comes first: "ab" before "ABC".
    return left.size() < right.size() ? -1 : 1;
}

bool EqualFolded(std::wstring_view left, std::wstring_view right) noexcept
{
    return left.size() == right.size() && CompareFolded(left, right) == 0;
}

std::wstring_view Trim(std::wstring_view text) noexcept
{
    constexpr std::wstring_view whiteSpace = L" \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(whiteSpace);
    // Without this, a blank text would reach the arithmetic below with npos.
    if (first == std::wstring_view::npos)
        return {};
    // For " ab " the first is 1 and the last 2, so the length is 2 - 1 + 1 = 2.
    return text.substr(first, text.find_last_not_of(whiteSpace) - first + 1);
}

} // namespace unicode
