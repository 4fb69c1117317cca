/*
 * Orders two kinds of text key by length before content, so "b" goes before "aa" and texts of
 * unequal length are never compared.
 */
#include "vklib/Containers.h"

#include "vklib/Strings.h"

inline namespace VKLib301 {

bool SMapString::operator<(const SMapString& other) const noexcept
{
    return text.size() != other.text.size() ? text.size() < other.text.size() : text < other.text;
}

bool SWCharMapStringCI::operator<(const SWCharMapStringCI& other) const noexcept
{
    return text.size() != other.text.size() ? text.size() < other.text.size() : compareNoCase(text, other.text) < 0;
}

} // namespace VKLib301
