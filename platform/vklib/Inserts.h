// The values that fill an HTML template. Each type says how its text was encoded, and a bare string is no insert, so
// forgetting to encode does not compile.
//
//     FillTemplate(HTML_OPTION_ROW, id, Html(title), Mark(chosen, L"SELECTED"))
#pragma once

#include "vklib/Resources.h"
#include "vklib/WebEncode.h"

#include <concepts>

inline namespace VKLib301 {

/// A text that may stand in a page as it is.
class Markup {
public:
    Markup() = default;

    /// A literal of our own source.
    template <std::size_t Size>
    Markup(const wchar_t (&literal)[Size]) : m_text(literal)
    {
    }

    /// The caller vouches that every piece of `text` from outside was encoded for its place.
    static Markup Trusted(SWCharString text) noexcept
    {
        Markup markup;
        markup.m_text = std::move(text);
        return markup;
    }

    const SWCharString& Text() const noexcept { return m_text; }
    bool IsEmpty() const noexcept { return m_text.empty(); }

    Markup& operator+=(const Markup& other)
    {
        m_text += other.m_text;
        return *this;
    }

    friend Markup operator+(Markup left, const Markup& right) { return std::move(left += right); }

private:
    SWCharString m_text;
};

/// For an element's text or a quoted attribute.
struct Html : Markup {
    explicit Html(std::wstring_view text) : Markup(Trusted(SWebEncode::HTMLEncode(text))) {}
    explicit Html(Message<> message) : Html(LoadMessage(message)) {}
};

/// For the inside of a script string.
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

template <class T>
concept Insert = std::derived_from<T, Markup> || std::same_as<T, LONG>;

template <Insert... Inserts>
Markup FillTemplate(HtmlTemplate<sizeof...(Inserts)> html, const Inserts&... inserts)
{
    SResString text(SResManager::LoadHTML(html.number));
    [[maybe_unused]] const auto add = [&]<class T>(const T& insert) {
        if constexpr (std::same_as<T, LONG>)
            text << insert;
        else
            text << insert.Text();
    };
    (add(inserts), ...);
    return Markup::Trusted(text.Text());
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
