/*
 * Lists publications as a table, a page at a time, narrowed by a folder and by a piece of the
 * title. ServeHome turns the request's query into a Selection, ReadPublications makes one database
 * query of it and hands back the rows in title order, and Table and Pager then both work from that
 * same Excerpt. Nothing is kept between requests: the place in the table travels in the links,
 * which Pager builds from the first and last row shown.
 */
#include "api/Messages.h"
#include "api/Templates.h"
#include "console/Responses.h"
#include "console/pages/Pages.h"
#include "console/pages/Parts.h"

#include <algorithm>

namespace console {
namespace {

using SWCharStringConv::ToString;

struct Selection {
    /// 0 for every folder.
    LONG folder;
    // A view, not a copy, so the text that it refers to must outlive the Selection.
    std::wstring_view find;
    PagePosition position;
};

/// Those of a page, by title and ID. The page goes on from the place where its boundary row was shown, which need not
/// be where that row is now, or be there at all.
Excerpt ReadPublications(const Visit& visit, const Selection& selection)
{
    SWCharString filter = Concat({L"PX_KIND = ", Literal(KIND_PUBLICATION), L" AND PX_INSTANCE = 0"});
    // Goes by ancestor and not by PX_PARENTID, so publications in subfolders count too. That is
    // why Table names a folder in each row.
    if (selection.folder != 0)
        filter += L" AND PX_ANCESTOR = " + ToString(selection.folder);
    if (!selection.find.empty())
        filter += L" AND " + NameContains(selection.find);
    const PagePosition& position = selection.position;
    const std::wstring_view beyond = position.back ? L"<" : L">";
    // Titles can repeat, so the ID breaks the tie. Going on after "Sales" with ID 1900 gives
    // (PX_NAME > 'Sales' OR (PX_NAME = 'Sales' AND PX_ID > 1900)). The comparison, the tie-break
    // and the ORDER BY below must keep to the same direction, or rows would be skipped or
    // repeated.
    if (position.from) {
        const SWCharString title = Literal(position.title);
        filter += Concat({L" AND (PX_NAME ", beyond, L" ", title, L" OR (PX_NAME = ", title, L" AND PX_ID ", beyond,
                          L" ", ToString(*position.from), L"))"});
    }
    Excerpt found =
        ReadExcerpt(visit, PAGE_SIZE,
                    Concat({L"PX_ID, PX_NAME, PX_DESCRIPTION, PX_PARENTID, PX_OWNER FROM DX_INFOOBJECTS WHERE ", filter,
                            position.back ? L" ORDER BY PX_NAME DESC, PX_ID DESC" : L" ORDER BY PX_NAME, PX_ID"}));
    // Paging back reads in descending order, so that TOP takes the rows nearest to the boundary
    // and not the first ones of the table. Reversing restores the order in which the page is shown
    // and on which Pager relies.
    if (position.back)
        std::ranges::reverse(found.objects);
    return found;
}

Markup Table(const Visit& visit, const Objects& publications)
{
    // Runs parallel to `publications`: folders[i] belongs to publications[i]. The same folder may
    // occur several times.
    std::vector<LONG> folders;
    for (const auto& publication : publications)
        folders.push_back(Get(publication, &ISInfoObject::get_ParentID).OrThrow());
    const Titles titles(visit, INFO_OBJECTS, folders);

    Markup rows;
    for (std::size_t i = 0; i < publications.size(); ++i) {
        ISInfoObject* publication = publications[i];
        const Html folder = IsRootFolder(folders[i]) ? Html(MSG_CONSOLE_TOP_FOLDER) : Html(titles.Of(folders[i]));
        rows += FillTemplate(HTML_CONSOLE_HOME_ROW, Url(FramesetUrl(IdOf(publication))), Html(ShownTitle(publication)),
                             Html(TextProperty(publication, WP_PX_DESCRIPTION_W)), folder,
                             Html(TextProperty(publication, WP_PX_OWNER_W)));
    }
    return FillTemplate(HTML_CONSOLE_HOME_TABLE, rows);
}

} // namespace

Response ServeHome(const Visit& visit)
{
    const Values& query = visit.request.query;
    const Selection selection{query.OptionalNumber(L"folder").value_or(0), Trim(query.Text(L"find")),
                              PositionOf(query)};
    const SWCharString heading = selection.folder == 0
                                     ? LoadMessage(MSG_CONSOLE_PUBLICATIONS)
                                     : LoadMessage(MSG_CONSOLE_PUBLICATIONS_IN, TitleOf(visit.Open(selection.folder)));
    const Excerpt found = ReadPublications(visit, selection);

    // Holds no position, so it serves as the link to the first page, and the folder and the search
    // survive paging.
    const UrlQuery same = UrlQuery().With(L"folder", selection.folder).With(L"find", selection.find);
    const Markup pager = Pager(same, L"home", selection.position, found, TableOrder::ByTitle);
    // An empty result is worded differently when a search was made, as the text may then be what
    // excluded everything.
    const Markup list = found.objects.empty()
                            ? FillTemplate(HTML_CONSOLE_EMPTY, Html(selection.find.empty() ? MSG_CONSOLE_NO_PUBLICATIONS
                                                                                           : MSG_CONSOLE_NO_MATCH))
                            : Table(visit, found.objects);
    const UrlQuery wizard = UrlQuery()
                                .With(L"action", ACTION_NEW_OBJECT)
                                .With(L"obtype", PROGID_PUBLICATION_T)
                                .With(L"id", selection.folder);
    return Page(FillTemplate(HTML_CONSOLE_HOME, Html(heading), Url(wizard.After(L"infoobject.dkp")), selection.folder,
                             Html(selection.find), list, pager));
}

} // namespace console
