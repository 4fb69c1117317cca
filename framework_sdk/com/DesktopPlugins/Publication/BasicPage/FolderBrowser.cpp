#include "BasicPage/BasicPage.h"
#include "BasicPage/ObjectProperties.h"
#include "BasicPage/Paging.h"
#include "BasicPage/RequestText.h"
#include "BasicPage/Rights.h"
#include "common/QueryPager.h"

#include <algorithm>
#include <span>

namespace {

constexpr LONG TOP_OF_TREE = 0;
constexpr LONG MAX_ROWS = 1000;

struct Folder {
    LONG id = TOP_OF_TREE;
    SWCharString title;
    SWCharString progId = PROGID_FOLDER_W;
    /// Null for a folder that was not read as an object.
    CComPtr<ISInfoObject> object;

    bool IsPackage() const { return progId == PROGID_OBJECT_PACKAGE_W; }

    /// A node of the tree or a row of the list.
    template <Slots Places>
    Markup Fill(HtmlTemplate<Places> html, bool mayUse) const
    {
        const SWCharString name = IsPackage() ? Concat({L"[", title, L"]"}) : title;
        return FillTemplate(html, id, Html(name), LONG{IsPackage()}, LONG{mayUse});
    }
};

/// One page of sub-folders, in ascending order of their names.
struct Listing {
    std::vector<Folder> folders;
    PageNeighbours neighbours;
};

/// Sub-folders are listed by name.
constexpr OrderKey LIST_ORDER[] = {{WP_PX_NAME_W}};

PageMove MoveOf(const FolderBrowserRequest& request)
{
    if (request.nextStart)
        return PageMove::Next;
    return request.previousEnd ? PageMove::Previous : PageMove::None;
}

Continuation PageOf(const FolderBrowserRequest& request)
{
    return ContinueList(LIST_ORDER, request.nextStart ? request.nextStart : request.previousEnd, !request.nextStart);
}

/// The kinds of folder that are offered as a place for objects of the kinds in the mask.
std::span<const std::wstring_view> OfferedFolderKinds(LONG kindMask) noexcept
{
    static constexpr std::wstring_view KINDS[] = {PROGID_FOLDER_W, PROGID_FAVORITES_FOLDER_W, PROGID_OBJECT_PACKAGE_W};
    return std::span(KINDS).first(kindMask == KIND_MASK_REPORT ? 3 : 2);
}

SWCharString ListQuery(const FolderBrowserRequest& request, LONG parent)
{
    SWCharString kinds;
    for (const std::wstring_view kind : OfferedFolderKinds(request.kindMask))
        AppendSeparated(kinds, L" OR ", Concat({L"PX_PROGID='", kind, L"'"}));
    SWCharString query = Concat({L"SELECT TOP ", SWCharStringConv::ToString(MAX_ROWS),
                                 L" PX_ID, PX_NAME, PX_PROGID from DX_INFOOBJECTS where (", kinds,
                                 L") AND PX_PARENTID = ", SWCharStringConv::ToString(parent)});

    const Continuation page = PageOf(request);
    query += page.where;
    if (!request.filter.empty())
        query += Concat({L" AND PX_NAME LIKE '%", LikeValue(request.filter), L"%'"});
    if (!request.excluded.IsEmpty() && (request.kindMask & KIND_MASK_FOLDER) != 0)
        query += Concat({L" AND PX_ID NOT IN (", JoinIDs(request.excluded), L") "});
    return query + page.orderBy;
}

class Browser {
public:
    Browser(const PageContext& page, ISObjectRepository* repository, const FolderBrowserRequest& request)
        : m_page(page), m_repository(repository), m_request(request),
          m_session(Get(repository, &ISObjectRepository::get_LogonSession).Or({}))
    {
        for (const wchar_t* option : {L"canCopy", L"canMove"}) {
            if (page.Parameter(option))
                m_options = m_options.WithText(option);
        }
    }

    FolderBrowser Build() const
    {
        const Folder shown = ShownFolder();
        const Listing listing = shown.IsPackage() ? Listing() : List(shown.id);

        FolderBrowser result;
        AddTree(result, shown);
        AddRows(result, listing, Favourites(shown, listing));
        result.filter = Html(m_request.filter);
        result.navigation = Navigation(shown, listing);
        if (IsOfferedFolder(shown.progId, m_request.kindMask))
            result.mayAddHere = shown.object ? MayAddTo(shown.object) : MayUse({.id = SEC_ID_ROOT_FOLDER});
        return result;
    }

private:
    CComPtr<ISObjectCollection> Find(std::wstring_view properties, LONG id) const
    {
        return m_page.Require(RunQuery(
            m_repository,
            Concat({L"Select ", properties, L" from DX_INFOOBJECTS where PX_ID = ", SWCharStringConv::ToString(id)})));
    }

    Folder Describe(const CComPtr<ISInfoObject>& object) const
    {
        return {m_page.Require(Get(object, &ISInfoObject::get_ID)),
                m_page.Require(Get(object, &ISInfoObject::get_Title)),
                m_page.Require(Get(object, &ISInfoObject::get_ProgID)), object};
    }

    Folder Read(LONG id) const
    {
        if (id == TOP_OF_TREE || id == SEC_ID_ROOT_FOLDER)
            return {};
        const auto found = Find(L"PX_NAME, PX_PATH, PX_PROGID, PX_PARENTID", id);
        SVerify(GetCount(found).Or({}) == 1, "count == 1");
        return Describe(m_page.Require(GetItemAt(found, 1)));
    }

    LONG ParentOf(const Folder& folder) const
    {
        return std::max(m_page.Require(Get(folder.object, &ISInfoObject::get_ParentID)), TOP_OF_TREE);
    }

    Folder ShownFolder() const
    {
        const LONG id = SWCharStringConv::FromString(m_request.folderId).value_or(TOP_OF_TREE);
        if (id == SEC_ID_USER_FOLDERS && m_page.Require(GetCount(Find(WP_PX_ID_W, id))) == 0)
            return {};
        Folder folder = Read(id);
        if (folder.IsPackage() && (m_request.kindMask & KIND_MASK_REPORT) == 0)
            return Read(ParentOf(folder));
        return folder;
    }

    bool MayUse(const Folder& folder) const
    {
        return m_session && CBasicPage::CheckSecurity(m_page, m_session, RIGHT_ADD, folder.id, folder.progId).Or({});
    }

    OwnUrl FolderURL(LONG id) const { return m_request.folderUrl.With(UrlQuery().With(L"id", id)); }

    void AddTree(FolderBrowser& result, const Folder& shown) const
    {
        const auto add = [&](const Folder& node) { result.tree += node.Fill(HTML_FOLDER_TREE_NODE, false); };
        add({.title = LoadMessage(MSG_TOP_OF_FOLDER_TREE)});
        if (!shown.object)
            return;

        const auto path = ReadFolderPath(shown.object);
        if (!path) {
            m_page.Report(LoadMessage(MSG_INTERFACE_FAILURE));
            m_page.End(WriteGenericErrorPage(m_page.Writer()));
        }
        for (const PathLevel& level : path.Value())
            add({level.id, level.name});
        add(shown);
        result.upLink =
            FillTemplate(HTML_FOLDER_UP_LINK, Url(FolderURL(ParentOf(shown)).With(m_options)), Url(m_page.Directory()));
    }

    Listing List(LONG parent) const
    {
        const auto found = m_page.Require(RunQuery(m_repository, ListQuery(m_request, parent)));
        Listing listing;
        for (const CComPtr<ISInfoObject>& object : m_page.Require(GetItems(found)))
            listing.folders.push_back(Describe(object));
        if (PageOf(m_request).reversed)
            std::ranges::reverse(listing.folders);
        const LONG matches = m_page.Require(Get(found, &ISObjectCollection::get_ResultCount));
        listing.neighbours = NeighboursAfter(MoveOf(m_request), std::ssize(listing.folders) == matches);
        return listing;
    }

    /// The user's favourites folder, when it belongs on this page.
    std::optional<Folder> Favourites(const Folder& shown, const Listing& listing) const
    {
        const FavouriteFolder own = CBasicPage::CheckAndGetFavouriteFolder(m_page, m_repository).Or({});
        const bool matches = m_request.filter.empty() || FindNoCase(own.name, m_request.filter) != SWCharString::npos;
        if (!own.found || shown.id != TOP_OF_TREE || !listing.neighbours.noPrevious || !matches)
            return std::nullopt;
        return Folder{own.id, own.name, PROGID_FAVORITES_FOLDER_W};
    }

    void AddRows(FolderBrowser& result, const Listing& listing, const std::optional<Folder>& favourites) const
    {
        const auto row = [&](const Folder& folder) {
            ++result.rowCount;
            return folder.Fill(HTML_FOLDER_ROW, MayUse(folder));
        };
        const Markup own = favourites ? row(*favourites) : Markup();
        Markup listed;
        for (const Folder& folder : listing.folders)
            listed += row(folder);
        result.rows = MoveOf(m_request) == PageMove::Previous ? listed + own : own + listed;
    }

    Markup Navigation(const Folder& shown, const Listing& listing) const
    {
        const ExplicitCodeSet codeSet = GetClientCodeSet(m_page.Request());
        const auto encoded = [&](std::wstring_view text) { return URLEncodeBytewise(text, codeSet, false); };
        const UrlQuery filter = UrlQuery().WithText(L"filter=" + encoded(m_request.filter)).With(m_options);
        const OwnUrl base = FolderURL(shown.id).With(filter);
        const auto link = [&](std::wstring_view parameter, const Folder* folder) {
            const UrlQuery place =
                UrlQuery().WithText(Concat({parameter, L"=", encoded(folder ? folder->title : L"")}));
            return base.With(folder ? place.With(Concat({parameter, L"_id"}), folder->id) : place);
        };
        const bool empty = listing.folders.empty();
        return BuildPrevNextNavigation(m_page.Directory(), listing.neighbours.noPrevious, listing.neighbours.noNext,
                                       link(L"next_start", empty ? nullptr : &listing.folders.back()),
                                       link(L"previous_end", empty ? nullptr : &listing.folders.front()));
    }

    PageContext m_page;
    ISObjectRepository* m_repository;
    const FolderBrowserRequest& m_request;
    /// Null when it could not be had; then no right is granted.
    CComPtr<ISLogonSession> m_session;
    /// What the request says about copying and moving, to be carried along by every link.
    UrlQuery m_options;
};

} // namespace

bool IsOfferedFolder(std::wstring_view progId, LONG kindMask) noexcept
{
    return std::ranges::count(OfferedFolderKinds(kindMask), progId) != 0;
}

bool MayAddTo(ISInfoObject* folder)
{
    return CheckObjectRight(folder, RIGHT_ADD, false);
}

std::optional<RowPlace> LinkedPlace(const PageContext& page, std::wstring_view parameter)
{
    const std::optional<SWCharString> name = page.Parameter(parameter);
    if (!name)
        return std::nullopt;
    return RowPlace{{*name}, PlaceID(page.Parameter(Concat({parameter, L"_id"})))};
}

FolderBrowser CBasicPage::DisplayHTMLDestination(const PageContext& page, ISObjectRepository* repository,
                                                 const FolderBrowserRequest& request)
{
    return Browser(page.For("CBasicPage::DisplayHTMLDestination"), repository, request).Build();
}
