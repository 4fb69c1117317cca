// The fields of the forms that a page posts: what they would send as the page stands, and the page again with other
// values in them, as the console hands a form back to the user who sent it. Threads may share these functions.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace console {

/// By name. A value that is missing sends nothing, as an unchecked box does.
using FieldValues = std::map<std::wstring, std::optional<std::wstring>, std::less<>>;

/// What the posted forms of the page would send as the page stands. A button sends nothing, since it sends only when
/// it is pressed; of two fields with one name the first counts, as in a request.
FieldValues ShownFields(std::string_view html);

/// What a page that is handed back holds beside the page as it was rendered.
struct HandBack {
    /// What the fields that it names hold; the others stay as they are.
    FieldValues values;
    /// Markup, in UTF-8, after the first field of each name.
    std::map<std::wstring, std::string, std::less<>> notes;
    /// Markup just inside each posted form, and at its end.
    std::string top;
    std::string bottom;
};

std::string WithFields(std::string_view html, const HandBack& handBack);

/// What the page shows for the field's value: the label of a list's option, else the value itself.
std::wstring ShownText(std::string_view html, std::wstring_view name, std::wstring_view value);

} // namespace console
