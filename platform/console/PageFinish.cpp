#include "console/PageFinish.h"

#include "api/Templates.h"
#include "console/SubmittedTexts.h"
#include "vklib/Inserts.h"
#include "vklib/WebEncode.h"

#include <algorithm>
#include <array>

namespace console {
namespace {

constexpr std::string_view HEAD = "<head>";
constexpr std::string_view SPACES = " \t\r\n\f";

/// The types of an input that the user types a line of text into; no type is a text too.
constexpr std::array TEXT_TYPES{"text", "search", "email", "url", "tel", "password"};

struct Attribute {
    std::string_view name;
    std::string_view value;
};

/// A tag's name and attributes, and where it ends: after its ">", or at the end of the page when it has none.
struct Tag {
    std::string_view name;
    std::vector<Attribute> attributes;
    std::size_t end = 0;

    std::optional<std::string_view> Find(std::string_view attribute) const
    {
        const auto found = std::ranges::find(attributes, attribute, &Attribute::name);
        return found == attributes.end() ? std::nullopt : std::optional(found->value);
    }
};

bool IsSpace(char c) noexcept
{
    return SPACES.find(c) != std::string_view::npos;
}

/// Reads the tag that opens at `start`, a "<" followed by a letter. Names are taken as they stand: every page's are
/// in lower case.
Tag ReadTag(std::string_view html, std::size_t start)
{
    Tag tag;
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

char Lower(char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameLetters(std::string_view text, std::string_view lowerCase) noexcept
{
    return std::ranges::equal(text, lowerCase, {}, Lower);
}

/// A form that is posted, and whose tag ends before the page does. Its name and method may be in any case.
bool IsPostedForm(std::string_view html, const Tag& tag)
{
    const auto method = std::ranges::find_if(
        tag.attributes, [](const Attribute& attribute) { return SameLetters(attribute.name, "method"); });
    return SameLetters(tag.name, "form") && method != tag.attributes.end() && SameLetters(method->value, "post") &&
           html[tag.end - 1] == '>';
}

std::string HiddenFields(const std::vector<Header>& values)
{
    std::string fields;
    for (const Header& value : values) {
        fields += "<input type=\"hidden\" name=\"" + value.name + "\" value=\"" +
                  ToUtf8(SWebEncode::HTMLEncode(FromUtf8(value.value))) + "\">";
    }
    return fields;
}

bool TakesText(const Tag& tag)
{
    if (tag.name == "textarea")
        return true;
    const std::string_view type = tag.Find("type").value_or("text");
    return tag.name == "input" && std::ranges::find(TEXT_TYPES, type) != TEXT_TYPES.end();
}

/// What goes after the tag's name.
std::string Bound(const Tag& tag)
{
    const std::optional<std::string_view> name = tag.Find("name");
    if (!TakesText(tag) || !name || name->empty() || tag.Find("maxlength"))
        return {};
    const TextRule rule = RuleOf(FromUtf8(*name));
    return " maxlength=\"" + std::to_string(rule.longest) + '"';
}

/// The page with the bounds on its text fields, and `fields` just inside each form that is posted.
std::string WithBoundsAndFields(std::string_view html, const std::string& fields)
{
    std::string finished;
    finished.reserve(html.size());
    std::size_t copied = 0;
    for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at)) {
        if (at + 1 >= html.size() || !std::isalpha(static_cast<unsigned char>(html[at + 1]))) {
            ++at;
            continue;
        }
        const Tag tag = ReadTag(html, at);
        const std::size_t nameEnd = at + 1 + tag.name.size();
        finished.append(html.substr(copied, nameEnd - copied)).append(Bound(tag));
        copied = nameEnd;
        at = tag.end;
        if (!fields.empty() && IsPostedForm(html, tag)) {
            finished.append(html.substr(copied, at - copied)).append(fields);
            copied = at;
        }
        // What a text area or a script holds is no markup.
        if (tag.name == "textarea" || tag.name == "script") {
            const std::size_t closing = html.find("</" + std::string(tag.name), at);
            at = closing == std::string_view::npos ? html.size() : closing;
        }
    }
    return finished.append(html.substr(copied));
}

} // namespace

std::string FinishedHtml(std::string_view html, const std::vector<Header>& formValues)
{
    std::string finished = WithBoundsAndFields(html, HiddenFields(formValues));
    if (const std::size_t head = finished.find(HEAD); head != std::string::npos)
        finished.insert(head + HEAD.size(), '\n' + ToUtf8(FillTemplate(HTML_CONSOLE_PAGE_HEAD).Text()));
    return finished;
}

void FinishPage(Response& response)
{
    const auto typed = [](const Header& header) { return header.name == "Content-Type"; };
    if (!std::ranges::any_of(response.headers, typed))
        response.body = FinishedHtml(response.body, response.formValues);
}

} // namespace console
