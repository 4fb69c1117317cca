#include "system/Injections.h"

#include "repository/query/Parser.h"
#include "vklib/Strings.h"

#include <algorithm>

namespace {

constexpr std::size_t NOWHERE = std::string_view::npos;
constexpr std::size_t EXCERPT_LENGTH = 200;

bool HasCanary(std::string_view text)
{
    return text.find("canary") != NOWHERE;
}

/// Takes the text up to the first of the characters off `rest`.
std::string_view TakeUntil(std::string_view& rest, std::string_view characters)
{
    const std::string_view taken = rest.substr(0, rest.find_first_of(characters));
    rest.remove_prefix(taken.size());
    return taken;
}

bool Skip(std::string_view& rest, char character)
{
    const bool found = rest.starts_with(character);
    rest.remove_prefix(found ? 1 : 0);
    return found;
}

bool IsHijackedAttribute(std::string_view name, std::string_view value)
{
    if (HasCanary(name))
        return true;
    if (!HasCanary(value))
        return false;
    // No page needs outside text in a script, so none is allowed there, however it is quoted.
    if (name.starts_with("on") || name == "style" || name == "srcdoc")
        return true;
    const bool isUrl = name == "href" || name == "src" || name.ends_with("action") || name.ends_with("url");
    return isUrl && (value.starts_with("javascript:") || value.find("&amp;canary") != NOWHERE);
}

/// Reads a tag as a browser does, from behind its "<" up to its ">".
bool TakeHijackedTag(std::string_view& rest)
{
    const std::string_view element = TakeUntil(rest, " \n>");
    bool hijacked = HasCanary(element);
    while (!rest.empty() && !rest.starts_with('>')) {
        if (Skip(rest, ' ') || Skip(rest, '\n'))
            continue;
        const std::string_view name = TakeUntil(rest, " \n>=");
        std::string_view value;
        if (Skip(rest, '=')) {
            const char quote = Skip(rest, '"') ? '"' : Skip(rest, '\'') ? '\'' : '\0';
            value = quote != '\0' ? TakeUntil(rest, {&quote, 1}) : TakeUntil(rest, " \n>");
            Skip(rest, quote);
        }
        hijacked = hijacked || IsHijackedAttribute(name, value);
    }
    return hijacked || (element == "script" && HasCanary(rest.substr(0, rest.find("</script"))));
}

/// `text` follows the word. In a URL each percent sign may be encoded, also more than once.
bool HasFilledMarker(std::string_view text)
{
    std::wstring plain = FromUtf8(text.substr(0, EXCERPT_LENGTH));
    while (plain.find(L"%25") != NOWHERE)
        plain = ReplaceAll(plain, L"%25", L"%");
    return !plain.starts_with(FromUtf8(MARKER_INJECTION));
}

std::wstring ShapeOf(const repository::query::Filter& filter)
{
    std::wstring shape = Concat({L"(", std::to_wstring(static_cast<int>(filter.kind)), filter.property});
    for (const repository::query::Filter& operand : filter.operands)
        shape += ShapeOf(operand);
    return shape + L')';
}

} // namespace

std::string InjectionIn(std::string_view html)
{
    for (std::size_t start = html.find('<'); start != NOWHERE;) {
        std::string_view rest = html.substr(start + 1);
        if (TakeHijackedTag(rest))
            return std::string(html.substr(start, EXCERPT_LENGTH));
        start = html.find('<', html.size() - rest.size());
    }

    const std::string_view markers = MARKER_INJECTION;
    const std::string_view word = markers.substr(0, markers.find('%'));
    for (std::size_t start = html.find(word); start != NOWHERE; start = html.find(word, start + 1)) {
        if (HasFilledMarker(html.substr(start)))
            return std::string(html.substr(start, EXCERPT_LENGTH));
    }
    return {};
}

std::wstring ShapeOfQuery(std::wstring_view query)
{
    const repository::query::Query parsed = repository::query::Parse(query);
    std::wstring shape;
    for (const std::wstring& property : parsed.properties)
        shape += property + L',';
    for (const repository::query::Table table : parsed.tables)
        shape += std::to_wstring(static_cast<int>(table));
    if (parsed.where)
        shape += ShapeOf(*parsed.where);
    for (const repository::query::SortKey& key : parsed.order)
        shape += key.property + (key.descending ? L'-' : L'+');
    return shape;
}
