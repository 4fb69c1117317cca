// The URLs that the pages link to: a query whose values are encoded, and the URL of this site that our own code made.
// A text becomes such a URL only as a literal of our source or through the one check below, so a link, a frame or a
// redirect cannot lead a browser to another site, or run a script that a request named. The values may be shared
// between threads as long as none changes them.
//
//     UrlQuery().With(L"id", id).After(L"infoobject.dkp")
#pragma once

#include "com/Result.h"
#include "vklib/Strings.h"
#include "vklib/WebEncode.h"

#include <optional>

inline namespace VKLib301 {

class OwnUrl;

/// The query of a URL: parameters joined by "&", their values URL-encoded. The names are the caller's own.
class UrlQuery {
public:
    // Each addition makes a longer query and leaves this one as it is, unless this one is a temporary, such as the
    // query of a chain of additions: then it grows in place.

    [[nodiscard]] UrlQuery With(std::wstring_view name, std::wstring_view value) const&
    {
        return UrlQuery(*this).With(name, value);
    }

    [[nodiscard]] UrlQuery With(std::wstring_view name, std::wstring_view value) &&
    {
        // Room for the few parameters that most queries have.
        constexpr std::size_t TYPICAL_LENGTH = 64;
        if (m_text.empty())
            m_text.reserve(TYPICAL_LENGTH);
        AppendSeparated(m_text, L"&", name);
        m_text.append(L"=").append(SWebEncode::URLEncodeSimple(value));
        return std::move(*this);
    }

    [[nodiscard]] UrlQuery With(std::wstring_view name, LONG value) const& { return UrlQuery(*this).With(name, value); }

    [[nodiscard]] UrlQuery With(std::wstring_view name, LONG value) &&
    {
        return std::move(*this).With(name, SWCharStringConv::ToString(value));
    }

    /// Unchanged when there is no value.
    [[nodiscard]] UrlQuery WithOptional(std::wstring_view name, const std::optional<SWCharString>& value) const
    {
        return value ? With(name, *value) : *this;
    }

    /// Appends a parameter without a value, or parameters that are encoded already. An empty text adds nothing.
    [[nodiscard]] UrlQuery WithText(std::wstring_view encoded) const& { return UrlQuery(*this).WithText(encoded); }

    [[nodiscard]] UrlQuery WithText(std::wstring_view encoded) &&
    {
        if (!encoded.empty())
            AppendSeparated(m_text, L"&", encoded);
        return std::move(*this);
    }

    [[nodiscard]] UrlQuery With(const UrlQuery& other) const& { return WithText(other.m_text); }
    [[nodiscard]] UrlQuery With(const UrlQuery& other) && { return std::move(*this).WithText(other.m_text); }

    const SWCharString& Text() const noexcept { return m_text; }

    /// `path`, "?" and the query.
    [[nodiscard]] OwnUrl After(const OwnUrl& path) const;

private:
    SWCharString m_text;
};

/// A URL of this site that our own code made, for a link, a frame, a form or a redirect. Only a literal of our source,
/// a UrlQuery after one, or Checked makes one, so whatever it holds names no other site and no script but our own. In a
/// page it is still to be inserted as a Url, or as its Text where a plain string is needed, such as in a script's
/// string or a header.
class OwnUrl {
public:
    /// The empty URL, which leads to the page itself.
    OwnUrl() = default;

    /// A path of our source, such as L"home". Immediate, so that a text that is not a constant does not compile, and
    /// neither does a literal that Checked would refuse.
    template <std::size_t Size>
    consteval OwnUrl(const wchar_t (&literal)[Size])
        : m_literal(literal, Size - 1) // not explicit: written as a literal
    {
        if (!IsSitePath(m_literal))
            throw "a URL of our own leads off this site";
    }

    /// A link of our source that calls a function of the page, such as L"javascript:history.back()", which
    /// static/call-links.js carries out.
    template <std::size_t Size>
    static consteval OwnUrl Call(const wchar_t (&literal)[Size])
    {
        OwnUrl call;
        call.m_literal = std::wstring_view(literal, Size - 1);
        if (!call.m_literal.starts_with(L"javascript:"))
            throw "a call is a javascript: URL";
        return call;
    }

    /// For a URL from outside our source: what a request, the platform's interfaces or the store hold. The text as it
    /// is when a browser that follows it stays on this site: a path, or a part of one, with its query and fragment,
    /// and without a scheme or a host. A browser takes a backslash for a slash and drops blanks and control
    /// characters, so any of these could hide a scheme or a host, and none is taken. Else E_INVALIDARG, which the
    /// caller must answer: it has no URL to go on with.
    static Result<OwnUrl> Checked(std::wstring_view text);

    /// With further parameters: after "?", or after "&" when the URL has a query already. Unchanged for an empty
    /// query. For a URL without a fragment.
    [[nodiscard]] OwnUrl With(const UrlQuery& more) const;
    /// With the fragment, URL-encoded: the place on the page that the browser shows.
    [[nodiscard]] OwnUrl At(std::wstring_view fragment) const;
    /// Without its query and fragment: the page that it leads to.
    [[nodiscard]] OwnUrl Path() const;

    /// The one after the other, such as a page directory and a page's name. Throws ComError with E_UNEXPECTED for a
    /// pair that would lead off this site, such as "/" and "/elsewhere".
    friend OwnUrl operator+(const OwnUrl& left, const OwnUrl& right);

    std::wstring_view Text() const& noexcept { return m_text ? std::wstring_view(*m_text) : m_literal; }
    /// The text of a URL that is about to go, which a view would outlive.
    SWCharString Text() && { return m_text ? std::move(*m_text) : SWCharString(m_literal); }
    bool IsEmpty() const noexcept { return Text().empty(); }

private:
    friend class UrlQuery;

    /// Whether Checked takes the text.
    static constexpr bool IsSitePath(std::wstring_view url) noexcept
    {
        for (const wchar_t character : url) {
            if (character <= L' ' || character == L'\\' || (character >= 0x7f && character <= 0x9f))
                return false;
        }
        const std::wstring_view firstSegment = url.substr(0, url.find_first_of(L"/?#"));
        return !url.starts_with(L"//") && firstSegment.find(L':') == std::wstring_view::npos;
    }

    /// `text` is one that Checked takes, or was made of URLs of our own and encoded pieces.
    static OwnUrl Made(SWCharString text) noexcept;

    /// Set while the URL is a literal, which outlives every page.
    std::wstring_view m_literal;
    /// The text once it is not a literal.
    std::optional<SWCharString> m_text;
};

} // namespace VKLib301
