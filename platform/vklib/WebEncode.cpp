/*
 * Encodes text for HTML, for script strings and for URLs. The HTML and script encoders look at one
 * wide character at a time, whereas the URL encoders share URLStrEncodeBytewise, which converts to
 * the bytes of a code set first and then escapes byte by byte. The functions for blanks must run
 * after HTMLEncode, which would otherwise turn the ampersand of their entities into "&amp;".
 */
#include "vklib/WebEncode.h"

#include "vklib/Icu.h"

#include <unicode/ucnv.h>

#include <algorithm>

inline namespace VKLib301 {

namespace {

constexpr std::wstring_view NON_BREAKING_SPACE = L"&nbsp;";

// Writes exactly `digits` digits, highest first, padding with zeros and dropping higher bits. The
// count falls before the body runs, so four digits shift by 12, 8, 4 and 0: 0x3C becomes "003C".
void AppendHex(SWCharString& text, std::wstring_view prefix, int value, int digits)
{
    text += prefix;
    while (digits-- > 0)
        text += L"0123456789ABCDEF"[(value >> (4 * digits)) & 0xF];
}

std::wstring_view HtmlEntity(wchar_t character) noexcept
{
    switch (character) {
    case L'&':
        return L"&amp;";
    case L'<':
        return L"&lt;";
    case L'>':
        return L"&gt;";
    case L'"':
        return L"&quot;";
    case L'\'':
        return L"&#39;";
    // HTML doesn't allow a null character even as a reference, so the replacement character stands
    // in for it.
    case L'\0':
        return L"&#xFFFD;";
    default:
        return {};
    }
}

/// Whether the character means something to the script, or to the HTML or the URL around it.
bool IsUnsafeInScript(wchar_t character) noexcept
{
    // An ampersand could start an entity in an attribute, and a percent sign an escape in a
    // `javascript:` URL. U+2028 and U+2029 count as line ends in older script engines and would
    // break a string literal.
    constexpr std::wstring_view unsafe = L"\\'\"`<>&%\x7F\u2028\u2029";
    return character < L' ' || unsafe.find(character) != std::wstring_view::npos;
}

bool IsUnreserved(char byte) noexcept
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           std::string_view("-._~").find(byte) != std::string_view::npos;
}

/// A character that the code set lacks becomes "?".
std::string ToCodeSet(std::wstring_view text, ExplicitCodeSet codeSet)
{
    // None takes this way too, as does a value outside the enumeration.
    if (codeSet != ExplicitCodeSet::Windows1252 && codeSet != ExplicitCodeSet::ShiftJis)
        return ToUtf8(text);

    // ICU calls do nothing once the status holds a failure, so one check after the last call
    // covers opening, substitution and conversion.
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocalUConverterPointer converter(
        ucnv_open(codeSet == ExplicitCodeSet::ShiftJis ? "Shift_JIS" : "windows-1252", &status));
    ucnv_setSubstChars(converter.getAlias(), "?", 1, &status);
    // Two bytes per character are enough: Shift_JIS needs at most two and windows-1252 one.
    std::string bytes(2 * text.size(), '\0');
    const int32_t length =
        ToIcu(text).extract(bytes.data(), static_cast<int32_t>(bytes.size()), converter.getAlias(), status);
    ThrowIfIcuFailed(status);
    bytes.resize(static_cast<std::size_t>(length));
    return bytes;
}

} // namespace

SWCharString SWebEncode::HTMLEncode(std::wstring_view text)
{
    // What stands between the entities is copied a run at a time.
    SWCharString html;
    html.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // For "a<b" the match at 1 appends "a" and "&lt;" and sets `copied` to 2, which leaves "b"
        // for the return line.
        if (const std::wstring_view entity = HtmlEntity(text[at]); !entity.empty()) {
            html.append(text.substr(copied, at - copied)).append(entity);
            copied = at + 1;
        }
    }
    return html.append(text.substr(copied));
}

SWCharString SWebEncode::JavaScriptEncode(std::wstring_view text)
{
    SWCharString script;
    script.reserve(text.size());
    for (const wchar_t character : text) {
        // The characters escaped here end at U+2029, so four digits hold each of them.
        if (IsUnsafeInScript(character))
            AppendHex(script, L"\\u", character, 4);
        else
            script += character;
    }
    return script;
}

SWCharString SWebEncode::URLEncodeSimple(std::wstring_view text)
{
    return CNameValuePairs::URLStrEncodeBytewise(text, ExplicitCodeSet::Utf8, false);
}

SWCharString SWebEncode::HTMLNonBreakableSpace(std::wstring_view html)
{
    return ReplaceAll(html, L" ", NON_BREAKING_SPACE);
}

SWCharString SWebEncode::HTMLNonBreakableSpaceStippled(std::wstring_view html)
{
    // A single blank stays as it is, and two become a blank and an entity. The plain blank is
    // where a line can break.
    return ReplaceAll(html, L"  ", Concat({L" ", NON_BREAKING_SPACE}));
}

SWCharString CNameValuePairs::URLStrEncode(std::wstring_view text)
{
    return URLStrEncodeBytewise(text, ExplicitCodeSet::Utf8, true);
}

SWCharString CNameValuePairs::URLStrEncodeBytewise(std::wstring_view text, ExplicitCodeSet codeSet, bool blankAsPlus)
{
    // Most values are numbers and names, which stand as they are.
    const auto unreserved = [](wchar_t character) {
        // The range is tested before the cast, which would otherwise cut U+0141 down to 0x41 and
        // take it for "A".
        return character < 0x80 && IsUnreserved(static_cast<char>(character));
    };
    // Unreserved characters are single, equal bytes in UTF-8, so the shortcut gives the same text
    // as the loop.
    if (codeSet == ExplicitCodeSet::Utf8 && std::ranges::all_of(text, unreserved))
        return SWCharString(text);
    SWCharString encoded;
    // The code set decides the escapes: U+00E9 becomes "%C3%A9" in UTF-8 but "%E9" in
    // windows-1252.
    for (const char byte : ToCodeSet(text, codeSet)) {
        if (IsUnreserved(byte))
            encoded += static_cast<wchar_t>(byte);
        else if (byte == ' ' && blankAsPlus)
            encoded += L'+';
        else
            AppendHex(encoded, L"%", static_cast<BYTE>(byte), 2);
    }
    return encoded;
}

} // namespace VKLib301
