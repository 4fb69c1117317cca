// The process's one resource manager: numbered messages and HTML templates. Any thread may use it.
//
// They are read once, from the folder `resources` beside the library: `messages.txt`, and
// `templates/<number>-<purpose>.html`. The catalogue is English in every locale.
#pragma once

#include "com/Module.h"
#include "vklib/Strings.h"

#include <string_view>
#include <utility>

inline namespace VKLib301 {

class SResManager {
public:
    /// Reads the resources unless that has been done; false when they cannot be read. The loaders call it themselves.
    static bool Initialize() noexcept;
    static std::string Folder();

    /// Sets the calling thread's locale; the cookie restores the one before. Neither allocates.
    static bool ThreadInitialize(LCID locale, ULONG& cookie) noexcept;
    static void ThreadUninitialize(ULONG cookie) noexcept;
    static LCID ThreadLocale() noexcept;

    static bool HasString(ULONG number) noexcept;
    /// The locale 0 is the thread's. An unknown number gives a text that says so and names it.
    static SWCharString LoadStringW(ULONG number, LCID locale = 0);
    /// The template without the line break at the end of its file. Throws ComError for an unknown number.
    static SWCharString LoadHTML(ULONG number, LCID locale = 0);
    /// The same template without a copy: the catalogue is read once and lives as long as the process.
    static std::wstring_view HTMLOf(ULONG number);
    /// Copies a resource that is built into a module; false when the module has none of that ID and type.
    static bool LoadResource(WORD id, std::wstring_view type, std::vector<BYTE>& buffer, HINSTANCE module);
};

/// A number of things, as a text that a user reads writes it: with a comma between each three digits, as in 50,000,
/// since the catalogue is English. A number that names something, such as an ID or a port, is a LONG and has none.
struct Count {
    long long value;

    SWCharString Text() const;
};

/// A text with the markers %1, %2 and so on, and the inserts that fill them in order.
class SResString {
public:
    explicit SResString(SWCharString pattern) noexcept : m_pattern(std::move(pattern)) {}

    SResString& operator<<(std::wstring_view insert);
    SResString& operator<<(LONG insert);
    SResString& operator<<(Count insert);

    /// Fills the markers in one pass: %10 is the tenth insert, and a marker inside an insert stays as it is. So does
    /// a marker without an insert.
    SWCharString Text() const;

private:
    SWCharString m_pattern;
    std::vector<SWCharString> m_inserts;
};

/// The number of a catalogue message that takes `Inserts` inserts.
template <std::size_t Inserts = 0>
struct Message {
    ULONG number;

    constexpr operator ULONG() const noexcept { return number; }
};

/// A run of messages whose numbers are computed.
struct MessageRange {
    ULONG first;
    ULONG last;
    /// The most that one of them takes. Such a message is filled as an SResString.
    std::size_t inserts = 0;

    /// The message at `offset` from the first.
    constexpr Message<> operator[](std::size_t offset) const noexcept { return {first + static_cast<ULONG>(offset)}; }
};

/// Where a template's marker stands, which decides how the text that fills it must be encoded.
enum class SlotKind : unsigned char {
    /// Between tags.
    Text,
    /// Inside a tag, between its attributes.
    Tag,
    /// Inside a quoted attribute value.
    Value,
    /// A URL attribute's value from its start.
    Url,
    /// A value in a URL's query.
    Query,
    /// Nowhere: the template leaves the insert out.
    Unused,
};

/// The places of a template's markers %1, %2 and so on, written as one word each, separated by blanks: "text", "tag",
/// "value", "url", "query" and "-" for a marker that the text leaves out. A test holds each word against the place of
/// its marker in the template's text.
struct Slots {
    static constexpr std::size_t MOST = 40;

    SlotKind kinds[MOST]{};
    std::size_t count = 0;

    /// Immediate, so that a word that is not one of the above does not compile.
    template <std::size_t Size>
    consteval Slots(const char (&words)[Size]) // not explicit: written as a literal
    {
        const std::string_view text(words, Size - 1);
        for (std::size_t start = text.find_first_not_of(' '); start != std::string_view::npos;
             start = text.find_first_not_of(' ', start)) {
            const std::string_view word = text.substr(start, text.find(' ', start) - start);
            start += word.size();
            if (count == MOST)
                throw "a template has more slots than a Slots holds";
            kinds[count++] = Kind(word);
        }
    }

private:
    static consteval SlotKind Kind(std::string_view word)
    {
        constexpr std::pair<std::string_view, SlotKind> WORDS[] = {{"text", SlotKind::Text},   {"tag", SlotKind::Tag},
                                                                   {"value", SlotKind::Value}, {"url", SlotKind::Url},
                                                                   {"query", SlotKind::Query}, {"-", SlotKind::Unused}};
        for (const auto& [name, kind] : WORDS)
            if (name == word)
                return kind;
        throw "not the name of a slot";
    }
};

/// The number of an HTML template whose markers stand in `Places`.
template <Slots Places = "">
struct HtmlTemplate {
    ULONG number;
};

/// The message, as plain text, in the thread's locale.
template <class... Inserts>
SWCharString LoadMessage(Message<sizeof...(Inserts)> message, const Inserts&... inserts)
{
    SResString text(SResManager::LoadStringW(message));
    ((text << inserts), ...);
    return text.Text();
}

} // namespace VKLib301
