// The longest text of each kind that the console takes, and the characters that no form sends. Every request's query
// and form pass here before a page reads them, so that no page can store a text that breaks the rule. Each limit is
// well above any real text of its kind. Threads may share everything here.
//
// The table of fields names every field of every form, with its kind. Only a text area's kinds may hold line ends: a
// single-line text that held one could end a header of a mail that is sent with it. A field that the table does not
// name is held to the rule of an Other text, which is a single line too.
#pragma once

#include "console/Http.h"
#include "vklib/Strings.h"

namespace console {

/// In the order of their names in the message catalogue.
enum class TextKind {
    Name,
    Title,
    Description,
    Keywords,
    Variable,
    SearchText,
    IdList,
    Subject,
    MailText,
    Other,
};

struct TextRule {
    TextKind kind;
    /// In characters.
    std::size_t longest;
    /// Whether a text area sends it, with its line ends.
    bool lines;
};

/// By the name of the field; any other name is an Other text. The longest text is that of the kind, and more for a
/// field whose form shows what it stored longer (console/ShownTexts.h).
TextRule RuleOf(std::wstring_view field) noexcept;
/// Whether the table names the field.
bool IsNamedField(std::wstring_view field) noexcept;

/// How long the text is as a text area counts it while it is typed: a line end that the browser sends as CR LF is
/// one character there.
std::size_t LengthOf(std::wstring_view text) noexcept;

/// Why the console refuses the text as the value of the field, as a sentence; nothing when it takes it. The text's
/// length is that of what its form will show.
std::optional<SWCharString> RefusalOf(std::wstring_view field, std::wstring_view text);
/// Why the console refuses the values, as a sentence; nothing when it takes them all. A name is held to the rule of
/// an Other text.
std::optional<SWCharString> RefusalOf(const Values& values);

/// Why the console refuses the values, and the first field whose text it refuses, if one is.
struct FormRefusal {
    std::optional<std::wstring> field;
    SWCharString reason;
};
/// Nothing when it takes them all.
std::optional<FormRefusal> RefusalOfForm(const Values& values);

} // namespace console
