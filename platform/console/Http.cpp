#include "console/Http.h"

#include "api/Messages.h"
#include "com/Boundary.h"
#include "vklib/Trace.h"

#include <charconv>

namespace console {
namespace {

/// What a reader of UTF-8 puts for bytes that are no UTF-8.
constexpr wchar_t REPLACEMENT_CHARACTER = L'\uFFFD';

/// Takes the text before the first separator, or all of it, away from `rest`.
std::string_view TakeUntil(std::string_view& rest, char separator) noexcept
{
    const std::string_view taken = rest.substr(0, rest.find(separator));
    rest.remove_prefix(std::min(taken.size() + 1, rest.size()));
    return taken;
}

std::optional<char> LeadingEscape(std::string_view text) noexcept
{
    if (text.size() < 3 || text[0] != '%')
        return std::nullopt;
    unsigned char byte = 0;
    const char* end = text.data() + 3;
    if (std::from_chars(text.data() + 1, end, byte, 16).ptr != end)
        return std::nullopt;
    return static_cast<char>(byte);
}

struct Decoded {
    std::wstring text;
    /// Whether the bytes were all UTF-8.
    bool readable = true;
};

Decoded Decode(std::string_view text)
{
    std::string bytes;
    while (!text.empty()) {
        const std::optional<char> escaped = LeadingEscape(text);
        bytes += escaped.value_or(text[0] == '+' ? ' ' : text[0]);
        text.remove_prefix(escaped ? 3 : 1);
    }
    Decoded decoded{FromUtf8(bytes)};
    // Every character of UTF-8 has one encoding, so only bytes that are no UTF-8 come back otherwise; they stand for
    // the replacement character when read.
    decoded.readable = decoded.text.find(REPLACEMENT_CHARACTER) == std::wstring::npos || ToUtf8(decoded.text) == bytes;
    return decoded;
}

} // namespace

Values Values::FromUrlEncoded(std::string_view text)
{
    Values values;
    while (!text.empty()) {
        std::string_view pair = TakeUntil(text, '&');
        Decoded name = Decode(TakeUntil(pair, '='));
        Decoded value = Decode(pair);
        if (!(name.readable && value.readable) && !values.m_unreadable)
            values.m_unreadable = name.text;
        values.Add(std::move(name.text), std::move(value.text));
    }
    return values;
}

Values Values::FromCookieHeader(std::string_view text)
{
    Values values;
    while (!text.empty()) {
        std::string_view pair = TakeUntil(text, ';');
        const std::wstring name = FromUtf8(TakeUntil(pair, '='));
        values.Add(std::wstring(Trim(name)), FromUtf8(pair));
    }
    return values;
}

void Values::Remove(std::wstring_view name)
{
    if (const auto found = m_values.find(name); found != m_values.end())
        m_values.erase(found);
}

std::optional<std::wstring_view> Values::Find(std::wstring_view name) const noexcept
{
    STrace(L"Asked for: %1", name);
    const auto found = m_values.find(name);
    if (found == m_values.end())
        return std::nullopt;
    return found->second;
}

LONG Values::Number(std::wstring_view name) const
{
    const std::optional<LONG> number = OptionalNumber(name);
    if (!number)
        throw ComError(E_INVALIDARG, LoadMessage(MSG_MISSING_PARAMETER, name));
    return *number;
}

std::optional<LONG> Values::OptionalNumber(std::wstring_view name) const
{
    const std::wstring_view text = Text(name);
    const std::optional<LONG> number = SWCharStringConv::FromString(text);
    if (!number && !text.empty())
        throw ComError(E_INVALIDARG, LoadMessage(MSG_INVALID_PARAMETER, name));
    return number;
}

void Values::Set(const std::wstring& name, std::optional<std::wstring> value)
{
    m_values.erase(name);
    if (value)
        m_values.emplace(name, std::move(*value));
}

Request::Request(Method requestMethod, std::string_view requestTarget) : method(requestMethod), target(requestTarget)
{
    path = TakeUntil(requestTarget, '?');
    query = Values::FromUrlEncoded(requestTarget);
}

std::string_view PageName(std::string_view html) noexcept
{
    constexpr std::string_view attribute = "data-page=\"";
    const std::size_t position = html.find(attribute);
    if (position == std::string_view::npos)
        return {};
    html.remove_prefix(position + attribute.size());
    return TakeUntil(html, '"');
}

} // namespace console
