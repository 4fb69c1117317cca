// The values that fill an HTML template. Each type says how its text was encoded, a bare string is no insert, and
// each of a template's slots takes only the types that are safe in its place, so forgetting to encode, or encoding
// for another place, does not compile.
//
//     FillTemplate(HTML_OPTION_ROW, id, Html(title), Mark(chosen, L"SELECTED"))
#pragma once

#include "com/Boundary.h"
#include "vklib/Markers.h"
#include "vklib/OwnUrl.h"
#include "vklib/Resources.h"
#include "vklib/WebEncode.h"

#include <array>
#include <concepts>
#include <optional>

inline namespace VKLib301 {

class Markup;
struct Html;

template <class T>
concept Insert = std::derived_from<T, Markup> || std::same_as<T, LONG> || std::same_as<T, Count>;

/// A text that may stand in a page as it is. Only a literal of our own source converts to it; any other text becomes
/// markup through one of the encoders below, so that a text from outside cannot reach a page unencoded.
class Markup {
public:
    Markup() = default;

    /// Immediate, so that an array that is not a constant, such as a buffer that was filled at run time, does not
    /// compile where a literal does.
    template <std::size_t Size>
    consteval Markup(const wchar_t (&literal)[Size]) : m_literal(literal, Size - 1)
    {
    }

    std::wstring_view Text() const& noexcept { return m_text ? std::wstring_view(*m_text) : m_literal; }
    /// The text of a markup that is about to go, which a view would outlive.
    SWCharString Text() && { return m_text ? std::move(*m_text) : SWCharString(m_literal); }
    bool IsEmpty() const noexcept { return Text().empty(); }

    Markup& operator+=(const Markup& other)
    {
        if (!m_text)
            m_text.emplace(m_literal);
        *m_text += other.Text();
        return *this;
    }

    friend Markup operator+(Markup left, const Markup& right) { return std::move(left += right); }

private:
    friend struct Html;
    friend struct Url;
    friend struct UrlValue;
    template <Slots Places>
    friend Markup LoadTemplate(HtmlTemplate<Places> html);
    template <Insert... Inserts>
    friend Markup FillPattern(const Markup& pattern, const Inserts&... inserts);
    template <Slots Places, Insert... Inserts>
    friend Markup FillTemplate(HtmlTemplate<Places> html, const Inserts&... inserts);

    /// Every piece of `text` from outside was encoded for its place.
    static Markup Trusted(SWCharString text) noexcept
    {
        Markup markup;
        markup.m_text = std::move(text);
        return markup;
    }

    /// `pattern` with its markers filled by the inserts in turn, whatever their places. The inserts are not copied
    /// on their way, since a page's whole text passes through the templates that hold it.
    template <Insert... Inserts>
    static Markup Filled(std::wstring_view pattern, const Inserts&... inserts)
    {
        std::array<SWCharString, sizeof...(Inserts)> numbers;
        std::array<std::wstring_view, sizeof...(Inserts)> texts;
        std::size_t length = pattern.size();
        std::size_t next = 0;
        [[maybe_unused]] const auto add = [&]<class T>(const T& insert) {
            if constexpr (std::same_as<T, LONG>)
                numbers[next] = SWCharStringConv::ToString(insert);
            else if constexpr (std::same_as<T, Count>)
                numbers[next] = insert.Text();
            if constexpr (std::same_as<T, LONG> || std::same_as<T, Count>)
                texts[next] = numbers[next];
            else
                texts[next] = insert.Text();
            length += texts[next++].size();
        };
        (add(inserts), ...);
        return Trusted(FillMarkers(
            pattern,
            [&](std::size_t number) {
                return number <= texts.size() ? std::optional(texts[number - 1]) : std::nullopt;
            },
            length));
    }

    /// Set while the text is a literal, which outlives every page.
    std::wstring_view m_literal;
    /// The text once it is not a literal.
    std::optional<SWCharString> m_text;
};

/// For an element's text or a quoted attribute.
struct Html : Markup {
    Html() = default;
    explicit Html(std::wstring_view text) : Markup(Trusted(SWebEncode::HTMLEncode(text))) {}
    explicit Html(Message<> message) : Html(LoadMessage(message)) {}

    /// Every blank is non-breaking, so that the text stays on one line.
    static Html OnOneLine(std::wstring_view text)
    {
        return Html(Encoded{}, SWebEncode::HTMLNonBreakableSpace(SWebEncode::HTMLEncode(text)));
    }

    /// A run of blanks keeps its width, and the text can still wrap inside it.
    static Html KeepingBlanks(std::wstring_view text)
    {
        return Html(Encoded{}, SWebEncode::HTMLNonBreakableSpaceStippled(SWebEncode::HTMLEncode(text)));
    }

private:
    template <Slots Places, Insert... Inserts>
    friend Html FillText(HtmlTemplate<Places> text, const Inserts&... inserts);

    struct Encoded {};
    Html(Encoded /*tag*/, SWCharString html) : Markup(Trusted(std::move(html))) {}
};

/// What could end a tag, a quoted value or an entity: a text without them is safe in a page's text and values.
inline constexpr std::wstring_view MARKUP_CHARACTERS = L"<>\"'&";

/// A literal of our own without markup or quotes, such as a class name or an attribute, which is safe anywhere in a
/// page but in a URL. A literal with a character that could end a tag, a quoted value or an entity does not compile.
struct Word : Markup {
    Word() = default;

    template <std::size_t Size>
    consteval Word(const wchar_t (&literal)[Size]) : Markup(literal) // not explicit: written as a literal
    {
        if (std::wstring_view(literal, Size - 1).find_first_of(MARKUP_CHARACTERS) != std::wstring_view::npos)
            throw "a word holds markup";
    }
};

/// A URL of our own, such as a path with its query, for an attribute that holds a URL. Only an OwnUrl becomes one, so
/// that no text from outside reaches such an attribute but through OwnUrl::Checked.
struct Url : Markup {
    explicit Url(const OwnUrl& url) : Markup(Trusted(SWebEncode::HTMLEncode(url.Text()))) {}
};

/// For one value in a URL's query.
struct UrlValue : Markup {
    explicit UrlValue(std::wstring_view text) : Markup(Trusted(SWebEncode::URLEncodeSimple(text))) {}
};

/// The attribute `href="…"`, for a slot among a tag's attributes that holds a link or nothing.
inline Markup Href(const Url& url)
{
    return Markup(L"href=\"") + url + L"\"";
}

/// "true" or "false".
inline Word Flag(bool value)
{
    return value ? Word(L"true") : Word(L"false");
}

/// `mark`, such as an attribute, when `set`, and nothing otherwise.
inline Word Mark(bool set, Word mark)
{
    return set ? std::move(mark) : Word();
}

template <std::derived_from<Markup> T>
T Mark(bool set, T mark)
{
    return set ? std::move(mark) : T();
}

/// The template's text, markers and all, for a pattern whose number of inserts is the caller's to choose.
template <Slots Places>
Markup LoadTemplate(HtmlTemplate<Places> html)
{
    return Markup::Trusted(SResManager::LoadHTML(html.number));
}

/// Whether an insert of type `T` is safe in a slot of `kind`.
template <class T>
consteval bool Fits(SlotKind kind)
{
    switch (kind) {
    case SlotKind::Text:
        return std::same_as<T, Markup> || std::same_as<T, Html> || std::same_as<T, Word> || std::same_as<T, LONG> ||
               std::same_as<T, Count>;
    case SlotKind::Tag:
        return std::same_as<T, Markup> || std::same_as<T, Word>;
    case SlotKind::Value:
        return std::same_as<T, Html> || std::same_as<T, Word> || std::same_as<T, LONG> || std::same_as<T, Count>;
    case SlotKind::Url:
        return std::same_as<T, Url>;
    case SlotKind::Query:
        return std::same_as<T, UrlValue> || std::same_as<T, LONG>;
    case SlotKind::Unused:
        return true;
    }
    return false;
}

/// Instantiated for each insert, so that a refusal names the marker, its place and the insert's type.
template <std::size_t Marker, SlotKind Place, class T>
struct InsertFits {
    static_assert(Fits<T>(Place), "an insert of this type is not safe in its marker's place");
    static constexpr bool value = true;
};

/// The template with its markers filled by the inserts in turn, each of a type that is safe in its marker's place.
template <Slots Places, Insert... Inserts>
Markup FillTemplate(HtmlTemplate<Places> html, const Inserts&... inserts)
{
    static_assert(Places.count == sizeof...(Inserts), "a template takes one insert for each of its slots");
    [&]<std::size_t... Index>(std::index_sequence<Index...>)
    {
        static_assert((InsertFits<Index + 1, Places.kinds[Index], Inserts>::value && ...));
    }
    (std::index_sequence_for<Inserts...>{});
    return Markup::Filled(SResManager::HTMLOf(html.number), inserts...);
}

/// A pattern, such as a template that a caller passes in, whose places are not known here, filled as FillTemplate
/// does. So each insert must be safe both as text and in a quoted value. A marker without an insert stays as it is,
/// and an insert without a marker is left out.
template <Insert... Inserts>
Markup FillPattern(const Markup& pattern, const Inserts&... inserts)
{
    static_assert(((Fits<Inserts>(SlotKind::Text) && Fits<Inserts>(SlotKind::Value)) && ...),
                  "an insert of a pattern must be safe in any place");
    return Markup::Filled(pattern.Text(), inserts...);
}

/// A template of plain text, without markup, filled for a place that takes encoded text, such as an attribute's value.
/// A template that turns out to hold markup or quotes throws ComError, since its text is read at run time.
template <Slots Places, Insert... Inserts>
Html FillText(HtmlTemplate<Places> text, const Inserts&... inserts)
{
    static_assert(Places.count == sizeof...(Inserts), "a template takes one insert for each of its slots");
    const Markup pattern = LoadTemplate(text);
    if (pattern.Text().find_first_of(MARKUP_CHARACTERS) != std::wstring_view::npos)
        throw ComError(E_UNEXPECTED);
    return Html(Html::Encoded{}, FillPattern(pattern, inserts...).Text());
}

} // namespace VKLib301
