#include "BasicPage/Paging.h"

#include "BasicPage/AdminPluginsRegistry.h"
#include "api/Access.h"
#include "api/Templates.h"

#include <algorithm>

namespace {

constexpr LONG DEFAULT_OBJECTS_PER_PAGE = 100;
constexpr LONG DEFAULT_INDEX_CHARS = 6;
constexpr LONG MAX_REGISTERED_INDEX_CHARS = 32;

LONG Registered(std::wstring_view name, LONG fallback)
{
    return SWCharStringConv::FromString(AdminPluginsRegistry(L"QuarlinVantor.HVNAdmin").ReadValue(name))
        .value_or(fallback);
}

/// Nothing when the user has no such setting; `fallback` for one that is no number.
std::optional<LONG> Personal(ISLogonSession* session, std::wstring_view name, LONG fallback)
{
    const SWCharString text =
        Then(Get(session, &ISLogonSession::get_UserInfo), &ISLogonUserInfo::get_NamedValue, CComBSTR(name)).Or({});
    if (text.empty())
        return std::nullopt;
    return SWCharStringConv::FromString(text).value_or(fallback);
}

/// A number of rows below 1 counts as no setting. Kept as read, it would show a list's count and none of its rows,
/// with links to further pages that are as empty, and a negative one would fail the list's query.
std::optional<LONG> RowsPerPage(std::optional<LONG> setting)
{
    return setting && *setting >= 1 ? setting : std::nullopt;
}

} // namespace

LONG GetObjectsPerPage(ISLogonSession* session)
{
    static const LONG registered =
        RowsPerPage(Registered(L"ObjectsPerPage", DEFAULT_OBJECTS_PER_PAGE)).value_or(DEFAULT_OBJECTS_PER_PAGE);
    return RowsPerPage(Personal(session, L"GTZ_ADMIN_OBJSPERPAGE", DEFAULT_OBJECTS_PER_PAGE)).value_or(registered);
}

LONG GetMaxPageIndexChars(ISLogonSession* session)
{
    static const LONG registered =
        std::min(Registered(L"MaxPageIndexChars", DEFAULT_INDEX_CHARS), MAX_REGISTERED_INDEX_CHARS);
    return Personal(session, L"GTZ_ADMIN_MAXCHARSINDEX", DEFAULT_INDEX_CHARS).value_or(registered);
}

LONG GetPageCount(ISLogonSession* session, LONG rows)
{
    const LONG perPage = GetObjectsPerPage(session);
    return rows <= perPage ? 1 : (rows - 1) / perPage + 1;
}

Markup BuildPrevNextNavigation(const OwnUrl& base, bool noPrevious, bool noNext, const OwnUrl& nextLink,
                               const OwnUrl& previousLink)
{
    if (noPrevious && noNext)
        return {};
    if (noPrevious)
        return FillTemplate(HTML_NEXT_LINK, Url(base), Url(nextLink));
    if (noNext)
        return FillTemplate(HTML_PREVIOUS_LINK, Url(base), Url(previousLink));
    return FillTemplate(HTML_PREVIOUS_AND_NEXT_LINKS, Url(base), Url(previousLink), Url(nextLink));
}
