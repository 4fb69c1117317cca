/*
 * Rewrites outgoing HTML in one pass over its tags and copies everything between the insertion
 * points unchanged. FinishPage decides whether a response is a page at all; FinishedHtml then
 * turns the form values into hidden fields, has them and the length bounds woven in, and puts the
 * shared head in last, so the tags of that head are not themselves rewritten.
 */
#include "console/PageFinish.h"

#include "api/Templates.h"
#include "console/HtmlTags.h"
#include "console/SubmittedTexts.h"
#include "vklib/Inserts.h"
#include "vklib/WebEncode.h"

#include <algorithm>
#include <array>

namespace console {
namespace {

constexpr std::string_view HEAD = "<head>";
/// The types of an input that the user types a line of text into; no type is a text too.
constexpr std::array TEXT_TYPES{"text", "search", "email", "url", "tel", "password"};

std::string HiddenFields(const std::vector<Header>& values)
{
    std::string fields;
    for (const Header& value : values) {
        // The value is encoded for use inside quotes, but the name goes in as it stands and must
        // need no encoding.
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
    // The new attribute would stand ahead of the page's own maxlength, and browsers keep the first
    // of two equal attributes, so a field that has one is left alone.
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
    for (std::optional<std::size_t> at = FindTag(html, 0); at; at = FindTag(html, *at)) {
        const Tag tag = ReadTag(html, *at);
        // Just behind '<' and the name: for an "input" tag at offset 10 this is 16.
        const std::size_t nameEnd = *at + 1 + tag.name.size();
        finished.append(html.substr(copied, nameEnd - copied)).append(Bound(tag));
        copied = nameEnd;
        // The rest of the start tag is copied first, so that the fields land behind it and not
        // among its attributes.
        if (!fields.empty() && IsPostedForm(html, tag)) {
            finished.append(html.substr(copied, tag.end - copied)).append(fields);
            copied = tag.end;
        }
        at = AfterTag(html, tag);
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
