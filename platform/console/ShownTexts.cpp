#include "console/ShownTexts.h"

#include "console/SubmittedTexts.h"

#include "vklib/Strings.h"

#include <algorithm>

namespace console {
namespace {

/// A directory is stored and shown with a separator at its end, and an empty one as "./". The form adds that
/// separator to a directory of the longest length that its kind takes.
std::size_t DirectoryLength(std::wstring_view directory) noexcept
{
    if (directory.empty())
        return 2;
    return directory.size() + (directory.ends_with(L'/') || directory.ends_with(L'\\') ? 0 : 1);
}

/// The addresses that ";" separates are stored one by one without their blanks, and shown joined by "; ".
std::size_t AddressesLength(std::wstring_view text) noexcept
{
    std::size_t length = 0;
    for (SStrTok pieces(text, L';'); !pieces.AtEnd();) {
        if (const std::size_t address = Trim(pieces.LeftStr()).size(); address > 0)
            length += (length > 0 ? 2 : 0) + address;
    }
    return length;
}

struct Shown {
    std::wstring_view field;
    std::size_t (*length)(std::wstring_view) noexcept;
    std::size_t beyond = 0;
};

constexpr Shown SHOWN[] = {
    {L"dir", DirectoryLength, 1},
    {L"to", AddressesLength},
    {L"cc", AddressesLength},
    {L"to_success_hidden", AddressesLength},
    {L"cc_success_hidden", AddressesLength},
    {L"to_fail_hidden", AddressesLength},
    {L"cc_fail_hidden", AddressesLength},
};

const Shown* Find(std::wstring_view field) noexcept
{
    const Shown* found = std::ranges::find(SHOWN, field, &Shown::field);
    return found == std::end(SHOWN) ? nullptr : found;
}

} // namespace

std::size_t ShownBeyond(std::wstring_view field) noexcept
{
    const Shown* shown = Find(field);
    return shown ? shown->beyond : 0;
}

std::size_t ShownLength(std::wstring_view field, std::wstring_view text) noexcept
{
    const Shown* shown = Find(field);
    return shown ? shown->length(text) : LengthOf(text);
}

} // namespace console
