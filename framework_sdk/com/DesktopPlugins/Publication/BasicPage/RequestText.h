// Texts from a request on their way into a repository query, or back into a URL.
#pragma once

#include "api/WebRequest.h"
#include "vklib/DateTime.h"
#include "vklib/WebEncode.h"

#include <optional>
#include <vector>

/// The decimal IDs among the pieces of a list, in order. The first empty piece ends the list; a piece that is no
/// number is skipped, and asserted as `condition` when one is given.
std::vector<LONG> ReadIDs(std::wstring_view list, wchar_t separator, const char* condition = nullptr);

/// The IDs of a list that holds nothing but decimal IDs joined by `separator`; nothing for any other text, such as one
/// with an empty piece or a negative number. An empty text is an empty list.
std::optional<std::vector<LONG>> ReadIDList(std::wstring_view list, wchar_t separator);

/// The text as it must stand between single quotes to mean itself.
SWCharString QueryValue(std::wstring_view text);

/// The same inside the pattern of a LIKE.
SWCharString LikeValue(std::wstring_view text);

/// A time on the clocks of `zone`, as the repository compares it.
SWCharString FormatQueryTimeStamp(DATE date, const STimeZone& zone);

/// The bytes in which the client expects a text in a URL. The request may be null.
ExplicitCodeSet GetClientCodeSet(IWASRequest* request);
SWCharString URLEncodeBytewise(std::wstring_view text, ExplicitCodeSet codeSet, bool blankAsPlus);
