// Makes a text harmless for the place in a page where it lands.
#pragma once

#include "vklib/Strings.h"

inline namespace VKLib301 {

namespace SWebEncode {

/// Safe in text and in a quoted attribute.
SWCharString HTMLEncode(std::wstring_view text);
/// Safe inside a script string with either quote, in a script block, an attribute or a `javascript:` URL.
SWCharString JavaScriptEncode(std::wstring_view text);
/// Percent-encodes the UTF-8 bytes of everything but letters, digits and "-._~".
SWCharString URLEncodeSimple(std::wstring_view text);

/// Makes every blank of an HTML-encoded text non-breaking.
SWCharString HTMLNonBreakableSpace(std::wstring_view html);
/// Makes every second blank of a run non-breaking, so that the run keeps its width and the text can still wrap.
SWCharString HTMLNonBreakableSpaceStippled(std::wstring_view html);

} // namespace SWebEncode

/// The bytes that stand for a text in a URL. None is UTF-8 too.
enum class ExplicitCodeSet { None = 0, Utf8 = 1, Windows1252 = 2, ShiftJis = 3 };

namespace CNameValuePairs {

/// As URLEncodeSimple, but a blank becomes "+".
SWCharString URLStrEncode(std::wstring_view text);
SWCharString URLStrEncodeBytewise(std::wstring_view text, ExplicitCodeSet codeSet, bool blankAsPlus);

} // namespace CNameValuePairs

} // namespace VKLib301
