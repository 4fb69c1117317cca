// What several of the console's pages are built from. Whatever fails throws ComError.
#pragma once

#include "api/Publication.h"
#include "console/Visit.h"
#include "vklib/Inserts.h"

#include <map>
#include <span>

namespace console {

inline constexpr wchar_t INFO_OBJECTS[] = L"DX_INFOOBJECTS";
inline constexpr wchar_t SYSTEM_OBJECTS[] = L"DX_SYSTEMOBJECTS";

/// The rows of a paged table.
inline constexpr std::size_t PAGE_SIZE = 50;

/// The value, or an empty one for something that was never set.
template <class T>
T OrUnset(Result<T> read)
{
    return read.hr == E_ITEM_NOT_FOUND ? T() : std::move(read).OrThrow();
}

LONG IdOf(ISInfoObject* object);
/// How a list or a right check is asked for an ID.
SWCharString KeyOf(LONG id);
SWCharString TitleOf(ISInfoObject* object);
/// Never empty, so that it can be a link or a heading.
SWCharString ShownTitle(ISInfoObject* object);
SWCharString TextProperty(ISInfoObject* object, std::wstring_view name);

/// The publication that the request's "id" names. An instance is refused.
CComPtr<ISPublication> OpenPublication(const Visit& visit);
/// Whether the user has the right on a publication or an instance, be it only as its owner.
bool HasRight(const Visit& visit, LONG id, LONG right);

/// The text as a query's literal, with its quotes.
SWCharString Literal(std::wstring_view text);
/// A query's condition that PX_NAME holds the text.
SWCharString NameContains(std::wstring_view text);

/// The start of a query's result.
struct Excerpt {
    Objects objects;
    bool more = false;
};

/// `rest` is the query after "SELECT".
Excerpt ReadExcerpt(const Visit& visit, std::size_t limit, std::wstring_view rest);

/// The titles of some objects of one table, read with one query.
class Titles {
public:
    Titles(const Visit& visit, std::wstring_view table, std::span<const LONG> ids);

    /// For an object that is gone or that the user may not view, a text that gives its ID.
    SWCharString Of(LONG id) const;

private:
    std::map<LONG, SWCharString> m_titles;
};

constexpr bool IsRootFolder(LONG id) noexcept
{
    return id == 0 || id == SEC_ID_ROOT_FOLDER;
}

OwnUrl CommandUrl(LONG id, std::wstring_view command, const UrlQuery& extra = {});
OwnUrl FramesetUrl(LONG id);
OwnUrl FolderUrl(LONG id);

/// The confirmation on the card `card` of a page to which a save has led back with "saved=" and that card's key.
Markup SavedNote(const Visit& visit, std::wstring_view card);
/// Fills the empty top bar, `<header class="top-bar"></header>` with or without further attributes, that a page
/// that can fill the window carries, with the user's name and a way to log off, so that the console's own pages and
/// the plug-ins' show the same bar. A page leaves its bar empty and the console fills it on the way out.
void FillTopBar(const Visit& visit, Response& response);
/// Where a page of a table that is read in the order of a key begins: at the start, or at the row after the one
/// with the ID `from` (the way of "Next page"), or, paging back, at the row before it (the way of "Previous page").
/// A request says so with "after" or "before". A table that is sorted by title first also carries that row's title in
/// "title", as it was shown: the row may have been renamed or deleted since, and the page must still go on from the
/// place where it stood, so that no row that stayed is left out or shown twice.
struct PagePosition {
    std::optional<LONG> from;
    SWCharString title;
    bool back = false;
};
PagePosition PositionOf(const Values& query);

/// How a paged table is sorted: by ID alone, or by title and then ID.
enum class TableOrder { ById, ByTitle };

/// The links below a page of such a table: to the first page, the page before and the page after. `same` is the
/// address of the table without its position, and `shown` the page in the table's order, `more` meaning that the
/// query found more rows past it in the direction that it read.
Markup Pager(const UrlQuery& same, const OwnUrl& page, const PagePosition& position, const Excerpt& shown,
             TableOrder order = TableOrder::ById);

} // namespace console
