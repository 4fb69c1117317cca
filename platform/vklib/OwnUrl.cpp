/*
 * Joins URLs from pieces that are already checked or encoded. Each result passes through Made,
 * which only stores the text, so the check or the encoding must come before it.
 */
#include "vklib/OwnUrl.h"

inline namespace VKLib301 {

OwnUrl UrlQuery::After(const OwnUrl& path) const
{
    return OwnUrl::Made(Concat({path.Text(), L"?", m_text}));
}

Result<OwnUrl> OwnUrl::Checked(std::wstring_view text)
{
    if (!IsSitePath(text))
        return {E_INVALIDARG};
    return Success(Made(SWCharString(text)));
}

OwnUrl OwnUrl::With(const UrlQuery& more) const
{
    if (more.Text().empty())
        return *this;
    // "home" with "id=5" becomes "home?id=5", and "home?a=1" becomes "home?a=1&id=5".
    const std::wstring_view separator = Text().find(L'?') == std::wstring_view::npos ? L"?" : L"&";
    return Made(Concat({Text(), separator, more.Text()}));
}

OwnUrl OwnUrl::At(std::wstring_view fragment) const
{
    return Made(Concat({Text(), L"#", SWebEncode::URLEncodeSimple(fragment)}));
}

OwnUrl OwnUrl::Path() const
{
    // The start of a path of this site is one too.
    const std::wstring_view text = Text();
    // Without either character the count is npos, which keeps the whole text.
    return Made(SWCharString(text.substr(0, text.find_first_of(L"?#"))));
}

OwnUrl operator+(const OwnUrl& left, const OwnUrl& right)
{
    SWCharString joined = Concat({left.Text(), right.Text()});
    // The joined text is checked again, since two valid halves can meet as a leading "//".
    if (!OwnUrl::IsSitePath(joined))
        throw ComError(E_UNEXPECTED);
    return OwnUrl::Made(std::move(joined));
}

OwnUrl OwnUrl::Made(SWCharString text) noexcept
{
    OwnUrl url;
    url.m_text = std::move(text);
    return url;
}

} // namespace VKLib301
