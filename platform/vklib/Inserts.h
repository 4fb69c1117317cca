// The values that fill an HTML template. Each type says how its text was encoded, and a bare string is no insert, so
// forgetting to encode does not compile.
//
//     FillTemplate(HTML_OPTION_ROW, id, Html(title), Mark(chosen, L"SELECTED"))
#pragma once

#include "vklib/Resources.h"
#include "vklib/WebEncode.h"

#include <concepts>
#include <optional>

inline namespace VKLib301 {

class Markup;

template <class T>
concept Insert = std::derived_from<T, Markup> || std::same_as<T, LONG>;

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
    friend struct Script;
    friend struct UrlValue;
    template <std::size_t Inserts>
    friend Markup LoadTemplate(HtmlTemplate<Inserts> html);
    template <Insert... Inserts>
    friend Markup FillPattern(const Markup& pattern, const Inserts&... inserts);

    /// Every piece of `text` from outside was encoded for its place.
    static Markup Trusted(SWCharString text) noexcept
    {
        Markup markup;
        markup.m_text = std::move(text);
        return markup;
    }

    /// Set while the text is a literal, which outlives every page.
    std::wstring_view m_literal;
    /// The text once it is not a literal.
    std::optional<SWCharString> m_text;
};

/// For an element's text or a quoted attribute.
struct Html : Markup {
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
    struct Encoded {};
    Html(Encoded /*tag*/, SWCharString html) : Markup(Trusted(std::move(html))) {}
};

/// For the inside of a script string, in a script block, an attribute or a `javascript:` URL.
struct Script : Markup {
    explicit Script(std::wstring_view text) : Markup(Trusted(SWebEncode::JavaScriptEncode(text))) {}
};

/// For one value in a URL's query.
struct UrlValue : Markup {
    explicit UrlValue(std::wstring_view text) : Markup(Trusted(SWebEncode::URLEncodeSimple(text))) {}
};

/// "true" or "false".
inline Markup Flag(bool value)
{
    return value ? Markup(L"true") : Markup(L"false");
}

/// `mark`, such as an attribute, when `set`, and nothing otherwise.
inline Markup Mark(bool set, Markup mark)
{
    return set ? std::move(mark) : Markup();
}

/// The template's text, markers and all, for a pattern whose number of inserts is the caller's to choose.
template <std::size_t Inserts>
Markup LoadTemplate(HtmlTemplate<Inserts> html)
{
    return Markup::Trusted(SResManager::LoadHTML(html.number));
}

/// The pattern with its markers %1, %2... filled by the inserts in turn. A marker without an insert stays as it is,
/// and an insert without a marker is left out. FillTemplate checks the count and is to be preferred.
template <Insert... Inserts>
Markup FillPattern(const Markup& pattern, const Inserts&... inserts)
{
    SResString text{SWCharString(pattern.Text())};
    [[maybe_unused]] const auto add = [&]<class T>(const T& insert) {
        if constexpr (std::same_as<T, LONG>)
            text << insert;
        else
            text << insert.Text();
    };
    (add(inserts), ...);
    return Markup::Trusted(text.Text());
}

template <Insert... Inserts>
Markup FillTemplate(HtmlTemplate<sizeof...(Inserts)> html, const Inserts&... inserts)
{
    return FillPattern(LoadTemplate(html), inserts...);
}

/// The query of a URL: parameters joined by "&", their values URL-encoded. The names are the caller's own.
class UrlQuery {
public:
    [[nodiscard]] UrlQuery With(std::wstring_view name, std::wstring_view value) const
    {
        return WithText(Concat({name, L"=", SWebEncode::URLEncodeSimple(value)}));
    }

    [[nodiscard]] UrlQuery With(std::wstring_view name, LONG value) const
    {
        return With(name, SWCharStringConv::ToString(value));
    }

    /// Unchanged when there is no value.
    [[nodiscard]] UrlQuery WithOptional(std::wstring_view name, const std::optional<SWCharString>& value) const
    {
        return value ? With(name, *value) : *this;
    }

    /// Appends a parameter without a value, or parameters that are encoded already. An empty text adds nothing.
    [[nodiscard]] UrlQuery WithText(std::wstring_view encoded) const
    {
        UrlQuery longer = *this;
        if (!encoded.empty())
            AppendSeparated(longer.m_text, L"&", encoded);
        return longer;
    }

    [[nodiscard]] UrlQuery With(const UrlQuery& other) const { return WithText(other.m_text); }

    const SWCharString& Text() const noexcept { return m_text; }

    /// `path`, "?" and the query. In a page it is still to be inserted as Html or Script.
    SWCharString After(std::wstring_view path) const { return Concat({path, L"?", m_text}); }

private:
    SWCharString m_text;
};

} // namespace VKLib301
