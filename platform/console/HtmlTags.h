// A reader of the tags of the console's pages, which are all written by its own templates: names in lower case,
// attribute values quoted. It shares nothing, so threads may share it.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace console {

struct Attribute {
    std::string_view name;
    /// As it stands in the page, still encoded.
    std::string_view value;
};

/// A tag's name and attributes, where it starts, and where it ends: after its ">", or at the end of the page when it
/// has none.
struct Tag {
    std::string_view name;
    std::vector<Attribute> attributes;
    std::size_t start = 0;
    std::size_t end = 0;

    std::optional<std::string_view> Find(std::string_view attribute) const;
};

/// Reads the tag that opens at `start`, a "<" followed by a letter.
Tag ReadTag(std::string_view html, std::size_t start);

/// Where the first tag at or after `from` opens: a "<" followed by a letter. Nothing when none does.
std::optional<std::size_t> FindTag(std::string_view html, std::size_t from);
/// Where to look for the tag after this one: after its end or, for a text area or a script, whose content is no
/// markup, at its end tag.
std::size_t AfterTag(std::string_view html, const Tag& tag);

/// Whether two names are the same, in any letter case; `lowerCase` is in lower case.
bool SameLetters(std::string_view text, std::string_view lowerCase) noexcept;

/// A form that is posted, and whose tag ends before the page does. Its name and method may be in any case.
bool IsPostedForm(std::string_view html, const Tag& tag);

} // namespace console
