#include "console/FormFields.h"

#include "console/HtmlTags.h"
#include "vklib/Strings.h"
#include "vklib/WebEncode.h"

#include <algorithm>
#include <array>
#include <set>
#include <vector>

namespace console {
namespace {

/// Inputs that send nothing unless they are pressed, or that the console cannot fill.
constexpr std::array UNFILLED_TYPES{"submit", "button", "image", "reset", "file"};
/// The console's own hidden fields, which every form gets anew.
constexpr std::array OWN_FIELDS{L"pageversion", L"formkey"};

/// The texts of the console's pages hold only the entities that its encoder writes, and numeric ones.
std::wstring Decoded(std::string_view html)
{
    const std::wstring text = FromUtf8(html);
    std::wstring decoded;
    decoded.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::size_t end = text[at] == L'&' ? text.find(L';', at) : std::wstring::npos;
        const std::wstring_view entity =
            end == std::wstring::npos ? L"" : std::wstring_view(text).substr(at + 1, end - at - 1);
        constexpr std::pair<std::wstring_view, wchar_t> NAMED[] = {
            {L"amp", L'&'}, {L"lt", L'<'}, {L"gt", L'>'}, {L"quot", L'"'}, {L"nbsp", L'\u00a0'}};
        const auto named = std::ranges::find(NAMED, entity, &std::pair<std::wstring_view, wchar_t>::first);
        if (named != std::end(NAMED)) {
            decoded += named->second;
        } else if (entity.size() > 1 && entity[0] == L'#') {
            const bool hex = entity[1] == L'x' || entity[1] == L'X';
            const std::wstring digits(entity.substr(hex ? 2 : 1));
            decoded += static_cast<wchar_t>(std::wcstol(digits.c_str(), nullptr, hex ? 16 : 10));
        } else {
            decoded += text[at];
            continue;
        }
        at = end;
    }
    return decoded;
}

std::string Encoded(std::wstring_view text)
{
    return ToUtf8(SWebEncode::HTMLEncode(text));
}

bool IsOwnField(std::wstring_view name)
{
    return std::ranges::find(OWN_FIELDS, name) != OWN_FIELDS.end();
}

/// What a text area holds, without the line end that may follow its tag.
std::string_view AreaText(std::string_view html, const Tag& tag)
{
    std::string_view text = html.substr(tag.end, AfterTag(html, tag) - tag.end);
    if (text.starts_with("\r\n"))
        text.remove_prefix(2);
    else if (text.starts_with('\n'))
        text.remove_prefix(1);
    return text;
}

std::wstring OptionValue(std::string_view html, const Tag& tag)
{
    if (const std::optional<std::string_view> value = tag.Find("value"))
        return Decoded(*value);
    const std::size_t end = html.find('<', tag.end);
    return std::wstring(Trim(Decoded(html.substr(tag.end, end - tag.end))));
}

/// One field of a posted form, as the walk over the page meets it.
struct Field {
    enum class Kind { Input, Box, Area, List, Option, None };
    Kind kind = Kind::None;
    std::wstring name;
};

/// Walks the tags of the page's posted forms, telling each of the fields that they hold. A list's options come after
/// the list, under its name.
template <typename Visit>
void ForEachField(std::string_view html, Visit&& visit)
{
    std::size_t formEnd = 0;
    std::wstring list;
    for (std::optional<std::size_t> at = FindTag(html, 0); at;) {
        const Tag tag = ReadTag(html, *at);
        at = FindTag(html, AfterTag(html, tag));
        if (IsPostedForm(html, tag)) {
            formEnd = std::min(html.find("</form", tag.end), html.size());
            visit(tag, Field{});
            continue;
        }
        const bool isField =
            tag.name == "input" || tag.name == "select" || tag.name == "option" || tag.name == "textarea";
        if (tag.start > formEnd || !isField)
            continue;
        const std::wstring name = Decoded(tag.Find("name").value_or(""));
        const std::string_view type = tag.Find("type").value_or("text");
        if (tag.name == "select") {
            list = name;
            visit(tag, Field{Field::Kind::List, name});
        } else if (tag.name == "option" && !list.empty()) {
            visit(tag, Field{Field::Kind::Option, list});
        } else if (name.empty() || IsOwnField(name)) {
            continue;
        } else if (tag.name == "textarea") {
            visit(tag, Field{Field::Kind::Area, name});
        } else if (tag.name == "input" && (type == "checkbox" || type == "radio")) {
            visit(tag, Field{Field::Kind::Box, name});
        } else if (tag.name == "input" && std::ranges::find(UNFILLED_TYPES, type) == UNFILLED_TYPES.end()) {
            visit(tag, Field{Field::Kind::Input, name});
        }
    }
}

/// The tag again without the attribute, or with it set to a value that is already encoded; with it alone when the
/// value is empty and `alone` is set.
std::string WithAttribute(const Tag& tag, std::string_view attribute, std::optional<std::string> value)
{
    std::string rewritten = "<" + std::string(tag.name);
    for (const Attribute& own : tag.attributes) {
        if (own.name == attribute)
            continue;
        rewritten += " " + std::string(own.name);
        if (!own.value.empty() || own.name == "value")
            rewritten += "=\"" + std::string(own.value) + "\"";
    }
    if (value)
        rewritten += " " + std::string(attribute) + (value->empty() ? "" : "=\"" + *value + "\"");
    return rewritten + ">";
}

} // namespace

FieldValues ShownFields(std::string_view html)
{
    FieldValues shown;
    std::map<std::wstring, std::wstring> firstOptions;
    ForEachField(html, [&](const Tag& tag, const Field& field) {
        const auto add = [&](const std::wstring& value) { shown.try_emplace(field.name, value); };
        switch (field.kind) {
        case Field::Kind::Input:
            add(Decoded(tag.Find("value").value_or("")));
            break;
        case Field::Kind::Box:
            if (tag.Find("checked"))
                add(Decoded(tag.Find("value").value_or("on")));
            break;
        case Field::Kind::Area:
            add(Decoded(AreaText(html, tag)));
            break;
        case Field::Kind::Option:
            firstOptions.try_emplace(field.name, OptionValue(html, tag));
            if (tag.Find("selected"))
                add(OptionValue(html, tag));
            break;
        case Field::Kind::List:
        case Field::Kind::None:
            break;
        }
    });
    // A list without a chosen option sends its first.
    for (auto& [name, value] : firstOptions)
        shown.try_emplace(name, std::move(value));
    return shown;
}

std::string WithFields(std::string_view html, const HandBack& handBack)
{
    std::string filled;
    filled.reserve(html.size() + handBack.top.size() + handBack.bottom.size());
    std::size_t copied = 0;
    std::set<std::wstring, std::less<>> noted;
    /// Where the posted form that the walk is in ends in the page.
    std::optional<std::size_t> formEnd;
    const auto copyTo = [&](std::size_t at) {
        filled.append(html.substr(copied, at - copied));
        copied = at;
    };
    const auto closeForm = [&] {
        if (formEnd && *formEnd >= copied) {
            copyTo(*formEnd);
            filled += handBack.bottom;
        }
        formEnd.reset();
    };
    const auto note = [&](const std::wstring& name) {
        const auto found = handBack.notes.find(name);
        if (found != handBack.notes.end() && noted.insert(name).second)
            filled += found->second;
    };

    ForEachField(html, [&](const Tag& tag, const Field& field) {
        const auto value = handBack.values.find(field.name);
        const bool named = value != handBack.values.end();
        const auto replaceTag = [&](const std::string& rewritten) {
            copyTo(tag.start);
            filled += rewritten;
            copied = tag.end;
        };
        switch (field.kind) {
        case Field::Kind::None:
            closeForm();
            copyTo(tag.end);
            filled += handBack.top;
            formEnd = std::min(html.find("</form", tag.end), html.size());
            break;
        case Field::Kind::Input:
            if (named)
                replaceTag(WithAttribute(tag, "value", Encoded(value->second.value_or(L""))));
            copyTo(tag.end);
            note(field.name);
            break;
        case Field::Kind::Box:
            if (named) {
                const bool checked = value->second == Decoded(tag.Find("value").value_or("on"));
                replaceTag(WithAttribute(tag, "checked", checked ? std::optional<std::string>("") : std::nullopt));
            }
            copyTo(tag.end);
            note(field.name);
            break;
        case Field::Kind::Area: {
            const std::size_t end = AfterTag(html, tag);
            copyTo(tag.end);
            if (named) {
                filled += "\n" + Encoded(value->second.value_or(L""));
                copied = end;
            }
            const std::size_t closing = html.find('>', end);
            copyTo(closing == std::string_view::npos ? html.size() : closing + 1);
            note(field.name);
            break;
        }
        case Field::Kind::List:
            break;
        case Field::Kind::Option:
            if (named) {
                const bool chosen = value->second == OptionValue(html, tag);
                replaceTag(WithAttribute(tag, "selected", chosen ? std::optional<std::string>("") : std::nullopt));
            }
            break;
        }
    });
    closeForm();
    filled.append(html.substr(copied));

    // Notes of lists: after their end tags.
    for (const auto& [name, markup] : handBack.notes) {
        if (noted.contains(name))
            continue;
        const std::string opening = "name=\"" + Encoded(name) + "\"";
        const std::size_t list = filled.find(opening);
        const std::size_t end = list == std::string::npos ? list : filled.find("</select>", list);
        if (end != std::string::npos)
            filled.insert(end + std::string_view("</select>").size(), markup);
    }
    return filled;
}

std::wstring ShownText(std::string_view html, std::wstring_view name, std::wstring_view value)
{
    std::wstring text(value);
    ForEachField(html, [&](const Tag& tag, const Field& field) {
        if (field.kind == Field::Kind::Option && field.name == name && OptionValue(html, tag) == value) {
            const std::size_t end = html.find('<', tag.end);
            text = std::wstring(Trim(Decoded(html.substr(tag.end, end - tag.end))));
        }
    });
    return text;
}

} // namespace console
