#include "console/HtmlTags.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace console {
namespace {

constexpr std::string_view SPACES = " \t\r\n\f";

bool IsSpace(char c) noexcept
{
    return SPACES.find(c) != std::string_view::npos;
}

char Lower(char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool OpensTag(std::string_view html, std::size_t at) noexcept
{
    return at + 1 < html.size() && html[at] == '<' && std::isalpha(static_cast<unsigned char>(html[at + 1]));
}

} // namespace

std::optional<std::string_view> Tag::Find(std::string_view attribute) const
{
    const auto found = std::ranges::find(attributes, attribute, &Attribute::name);
    return found == attributes.end() ? std::nullopt : std::optional(found->value);
}

Tag ReadTag(std::string_view html, std::size_t start)
{
    Tag tag;
    tag.start = start;
    std::size_t at = start + 1;
    const auto nameEnd = [&] {
        while (at < html.size() && !IsSpace(html[at]) && html[at] != '>' && html[at] != '/' && html[at] != '=')
            ++at;
    };
    const auto skipSpaces = [&] {
        while (at < html.size() && (IsSpace(html[at]) || html[at] == '/'))
            ++at;
    };
    nameEnd();
    tag.name = html.substr(start + 1, at - start - 1);
    for (skipSpaces(); at < html.size() && html[at] != '>'; skipSpaces()) {
        const std::size_t nameStart = at;
        ++at;
        nameEnd();
        Attribute attribute{html.substr(nameStart, at - nameStart), {}};
        while (at < html.size() && IsSpace(html[at]))
            ++at;
        if (at < html.size() && html[at] == '=') {
            ++at;
            while (at < html.size() && IsSpace(html[at]))
                ++at;
            const char quote = at < html.size() && (html[at] == '"' || html[at] == '\'') ? html[at] : '\0';
            const std::size_t valueStart = quote ? at + 1 : at;
            at = quote ? html.find(quote, valueStart) : html.find_first_of(" \t\r\n\f>", valueStart);
            at = std::min(at, html.size());
            attribute.value = html.substr(valueStart, at - valueStart);
            at += quote && at < html.size() ? 1 : 0;
        }
        tag.attributes.push_back(attribute);
    }
    tag.end = std::min(at + 1, html.size());
    return tag;
}

std::optional<std::size_t> FindTag(std::string_view html, std::size_t from)
{
    for (std::size_t at = html.find('<', from); at != std::string_view::npos; at = html.find('<', at + 1)) {
        if (OpensTag(html, at))
            return at;
    }
    return std::nullopt;
}

std::size_t AfterTag(std::string_view html, const Tag& tag)
{
    if (tag.name != "textarea" && tag.name != "script")
        return tag.end;
    const std::size_t closing = html.find("</" + std::string(tag.name), tag.end);
    return closing == std::string_view::npos ? html.size() : closing;
}

bool SameLetters(std::string_view text, std::string_view lowerCase) noexcept
{
    return std::ranges::equal(text, lowerCase, {}, Lower);
}

bool IsPostedForm(std::string_view html, const Tag& tag)
{
    const auto method = std::ranges::find_if(
        tag.attributes, [](const Attribute& attribute) { return SameLetters(attribute.name, "method"); });
    return SameLetters(tag.name, "form") && method != tag.attributes.end() && SameLetters(method->value, "post") &&
           html[tag.end - 1] == '>';
}

} // namespace console
