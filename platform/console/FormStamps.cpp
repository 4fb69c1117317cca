#include "console/FormStamps.h"

#include "api/Messages.h"
#include "com/Boundary.h"
#include "vklib/Strings.h"
#include "vklib/WebEncode.h"

#include <algorithm>

namespace console {
namespace {

char Lower(char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// Where the next start tag of a form begins, from `from` on; npos when there is none.
std::size_t NextForm(std::string_view html, std::size_t from) noexcept
{
    constexpr std::string_view TAG = "<form";
    for (std::size_t at = html.find('<', from); at != std::string_view::npos; at = html.find('<', at + 1)) {
        const std::string_view rest = html.substr(at);
        const bool named = rest.size() > TAG.size() && std::ranges::equal(rest.substr(0, TAG.size()), TAG, {}, Lower) &&
                           (rest[TAG.size()] == '>' || rest[TAG.size()] == ' ' || rest[TAG.size()] == '\n' ||
                            rest[TAG.size()] == '\t' || rest[TAG.size()] == '\r');
        if (named)
            return at;
    }
    return std::string_view::npos;
}

/// The end of a start tag, just after its ">"; npos for a tag that does not end. A ">" inside quotes is a value's.
std::size_t EndOfTag(std::string_view html, std::size_t start) noexcept
{
    char quote = 0;
    for (std::size_t at = start; at < html.size(); ++at) {
        const char c = html[at];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return at + 1;
        }
    }
    return std::string_view::npos;
}

bool IsPosted(std::string_view tag)
{
    std::string lower(tag);
    std::ranges::transform(lower, lower.begin(), Lower);
    std::erase_if(lower, [](char c) { return c == '"' || c == '\'' || c == ' '; });
    return lower.find("method=post") != std::string::npos;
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

bool IsHtml(const Response& response) noexcept
{
    constexpr std::string_view TYPE = "content-type";
    return std::ranges::none_of(response.headers, [&](const Header& header) {
        return std::ranges::equal(header.name, TYPE, {}, Lower) && !header.value.starts_with("text/html");
    });
}

} // namespace

std::optional<LONG> PostedVersion(const Request& request)
{
    const std::optional<std::wstring_view> posted = request.form.Find(PAGE_VERSION_FIELD);
    if (request.method != Method::Post || !posted)
        return std::nullopt;
    const std::optional<LONG> version = SWCharStringConv::FromString(*posted);
    if (!version || *version < 0)
        throw ComError(E_INVALIDARG, LoadMessage(MSG_INVALID_PARAMETER, PAGE_VERSION_FIELD));
    return version;
}

void StampForms(Response& response)
{
    if (response.formValues.empty() || !IsHtml(response))
        return;
    const std::string fields = HiddenFields(response.formValues);
    std::string& html = response.body;
    for (std::size_t at = NextForm(html, 0); at != std::string::npos; at = NextForm(html, at)) {
        const std::size_t end = EndOfTag(html, at);
        if (end == std::string::npos)
            break;
        if (IsPosted(std::string_view(html).substr(at, end - at)))
            html.insert(end, fields);
        at = end;
    }
}

} // namespace console
