#include "BasicPage/ConsoleUrls.h"
#include "BasicPage/ObjectProperties.h"
#include "BasicPage/Paging.h"
#include "BasicPage/RequestText.h"
#include "ObjectAdminPage/ObjectAdminPage.h"
#include "adminhelper/AdminBasics.h"
#include "api/Directory.h"
#include "common/QueryPager.h"

#include <algorithm>
#include <limits>
#include <set>

namespace {

constexpr LONG PAGES_PER_WINDOW = 15;

/// The keys of one row, as the page's form carries them.
struct RowKeys {
    SWCharString sortField;
    SWCharString name;
    SWCharString id;
};

/// Which page of the list, and which window of its index, the request asks for.
struct ListPosition {
    RowKeys page;
    RowKeys index;
    SWCharString prevOrNext;
    bool descending;
};

/// The categories of one kind that hold an object.
struct CategoryList {
    CComPtr<ISObjectRepository> repository;
    CComPtr<ISLogonSession> session;
    /// The query from its FROM on.
    SWCharString core;
    LONG pageSize;
};

struct IndexLinks {
    Markup pages;
    WindowLinks windows;
};

/// The number of rows in a window of pages of that size.
LONG RowsPerWindow(LONG pageSize)
{
    constexpr LONG limit = std::numeric_limits<LONG>::max() / PAGES_PER_WINDOW - 1;
    return std::clamp(pageSize, LONG{1}, limit) * PAGES_PER_WINDOW;
}

LONG ReadObjectID(const PageContext& page)
{
    const std::optional<LONG> id = SWCharStringConv::FromString(page.RequiredParameter(L"id"));
    if (!id) {
        page.Report(LoadMessage(MSG_INVALID_PARAMETER, L"id"));
        page.FailMissingParameter(L"id");
    }
    return *id;
}

ListPosition ReadPosition(const PageContext& page)
{
    const auto posted = [&](std::wstring_view name) { return page.Posted(name).value_or(L""); };
    return {{posted(L"pageSortField"), posted(L"pageName"), posted(L"pageId")},
            {posted(L"indexSortField"), posted(L"indexName"), posted(L"indexId")},
            posted(L"prevOrNext"),
            EqualsNoCase(page.Cookie(L"sortingOrder").value_or(L""), L"DESC")};
}

SWCharString QueryCore(LONG id, LONG root)
{
    return Concat({LR"( FROM DX_INFOOBJECTS WHERE PARENTS( "PX_NAME='Category-Document'", "PX_ID=)",
                   SWCharStringConv::ToString(id), LR"(" ) AND PX_ANCESTOR=)", SWCharStringConv::ToString(root), L" "});
}

CComPtr<ISObjectCollection> Fetch(const PageContext& page, const CategoryList& list, LONG top,
                                  std::wstring_view properties, const KeysetClause& clause)
{
    const SWCharString order = CBasicPage::BuildOrderByClause(WP_PX_NAME_W, WP_PX_NAME_W, WP_PX_ID_W, clause.sortOrder);
    return page.Require(RunQuery(list.repository, Concat({L"SELECT TOP ", SWCharStringConv::ToString(top), L" ",
                                                          properties, L" ", list.core, clause.where, order})));
}

Markup CategoryRow(const PageContext& page, const CategoryList& list, ISInfoObject* category, bool embedded)
{
    const Html title(Described(Get(category, &ISInfoObject::get_Title)));
    const Html description(Described(Get(category, &ISInfoObject::get_Description)));
    const Result<SWCharString> path = BuildCategoryPathName(page, category, false);
    if (!path) {
        page.ReportResult(path.hr);
        page.EndUnanswered(path.hr);
    }
    const Tolerated<OwnUrl> icon =
        CBasicPage::GetObjectGIFURL(page, list.repository, Described(Get(category, &ISInfoObject::get_ProgID)));
    if (FAILED(icon.failure))
        page.ReportResult(icon.failure);

    if (embedded)
        return FillTemplate(HTML_EMBEDDED_CATEGORY_ROW, Url(icon.value), title, description, Html(path.Value()));
    return FillTemplate(HTML_CATEGORY_ROW, Url(icon.value), Described(Get(category, &ISInfoObject::get_ID)), title,
                        description, Html(path.Value()));
}

/// The number of pages before the window of the index, by the rows that come before its first row now. The pages are
/// numbered on from there.
LONG PagesBefore(const PageContext& page, const CategoryList& list, const ListPosition& at, const PageIndex& index)
{
    if (index.labels.IsEmpty() || list.pageSize <= 0)
        return 0;
    const OrderKey order[] = {{WP_PX_NAME_W, at.descending}};
    const RowPlace first{{index.labels[0]}, SWCharStringConv::FromString(index.ids[0])};
    const Continuation before = ContinueList(order, first, true);
    const LONG rows = CBasicPage::GetAggregateCount(page, list.repository, list.core + before.where).Or(0);
    return rows / list.pageSize;
}

/// `firstShown` is the page's first category, or null for an empty page.
IndexLinks BuildIndex(const PageContext& page, const CategoryList& list, const ListPosition& at,
                      ISInfoObject* firstShown)
{
    const KeysetClause clause = CBasicPage::BuildIndexWhereClause(
        at.descending, at.prevOrNext,
        {{WP_PX_NAME_W, at.index.sortField}, {WP_PX_NAME_W, at.index.name}, {WP_PX_ID_W, at.index.id}});
    const auto window = Fetch(page, list, RowsPerWindow(list.pageSize), L"PX_ID, PX_NAME", clause);
    const std::optional<PageIndex> index =
        CBasicPage::BuildPageIndex(page, list.session, window, clause.reversed, WP_PX_NAME_W, WP_PX_ID_W, WP_PX_NAME_W);
    if (!index)
        return {};

    const SWCharString selected =
        firstShown ? SWCharStringConv::ToString(Described(Get(firstShown, &ISInfoObject::get_ID))) : L"";
    return {BuildPageIndexLinks(list.session, selected, *index, PagesBefore(page, list, at, *index)).value_or(Markup()),
            BuildPageIndexWindowLinks(*index, at.prevOrNext,
                                      Described(Get(window, &ISObjectCollection::get_ResultCount)),
                                      Described(GetCount(window)))};
}

HRESULT AddToCategory(ISInfoObject* category, LONG id)
{
    const Result<SWCharString> kind = Get(category, &ISInfoObject::get_Kind);
    RETURN_IF_FAILED(kind.hr);
    const auto documents =
        kind.Value() == KIND_CATEGORY
            ? Then(GetInterface<ISCategoryObject>(category), &ISCategoryObject::get_Documents)
            : Then(GetInterface<ISPersonalCategoryObject>(category), &ISPersonalCategoryObject::get_Documents);
    RETURN_IF_FAILED(documents.hr);
    const HRESULT hr = documents.Value()->Add(id);
    return hr == E_ITEM_ALREADY_PRESENT ? S_OK : hr;
}

} // namespace

BOOL CObjectAdminPage::GetCategories(IWASRequest* request, IWASErrorLog* log, std::wstring_view kind)
{
    return ServePage(request, log, "CObjectAdminPage::GetCategories", [&](const PageContext& page) {
        const bool personal = kind == L"personal";
        const ListPosition at = ReadPosition(page);
        const bool embedded = page.IsEmbedded();
        page.PreventCaching();
        const OwnUrl directory = page.Directory();
        const LONG id = ReadObjectID(page);
        const Url filingUrl(personal ? BuildPersonalAcfrmURL(page, id) : BuildCorporateAcfrmURL(page, id));
        const Url linkBase(page.Require(GetAdminFramesetURL(request, PROGID_CATEGORY_W, directory, -1))
                               .With(UrlQuery().With(L"id", L"")));
        const Url ownUrl(BuildCommandURL(page, personal ? L"perscat" : L"corpcat", UrlQuery().With(L"id", id)));

        const auto session = GetVantorSession();
        if (!session) {
            page.Report(LoadMessage(MSG_NO_LOGON_SESSION));
            page.FailWithText(LoadMessage(MSG_INTERFACE_FAILURE), session.hr);
        }
        const CategoryList list{page.Require(GetRepository(m_pInfoObj)), session.Value(),
                                QueryCore(id, personal ? SEC_ID_PERSONAL_CATEGORIES : SEC_ID_CORPORATE_CATEGORIES),
                                GetObjectsPerPage(session.Value())};
        const KeysetClause clause = BuildPageWhereClause(at.descending, at.prevOrNext,
                                                         {{WP_PX_NAME_W, at.page.sortField, at.index.sortField},
                                                          {WP_PX_NAME_W, at.page.name, at.index.name},
                                                          {WP_PX_ID_W, at.page.id, at.index.id}});
        const auto found =
            Fetch(page, list, list.pageSize, L"PX_ID, PX_PARENTID, PX_NAME, PX_DESCRIPTION, PX_PATH", clause);
        const LONG matches = page.Require(Get(found, &ISObjectCollection::get_ResultCount));
        auto categories = GetItems(found);
        if (!categories)
            page.End(WriteErrorPageBSTR(page.Writer(), CComBSTR(SWCharStringConv::ToString(id))), categories.hr);
        if (clause.reversed)
            std::ranges::reverse(categories.Value());

        const auto count = static_cast<LONG>(categories.Value().size());
        Markup rows;
        for (const CComPtr<ISInfoObject>& category : categories.Value())
            rows += CategoryRow(page, list, category, embedded);
        const Markup header = FillTemplate(at.descending ? HTML_NAME_COLUMN_DESCENDING : HTML_NAME_COLUMN_ASCENDING,
                                           Html(directory.Text()));
        if (matches <= list.pageSize && at.page.name.empty() && at.index.name.empty())
            return page.Write(
                FillTemplate(HTML_CATEGORY_LIST, Url(directory), count, filingUrl, linkBase, ownUrl, header, rows));

        const IndexLinks index = BuildIndex(page, list, at, count > 0 ? categories.Value().front() : nullptr);
        const LONG total = GetAggregateCount(page, list.repository, list.core).Or(matches);
        return page.Write(FillTemplate(HTML_PAGED_CATEGORY_LIST, Url(directory), count, filingUrl, linkBase, ownUrl,
                                       header, rows, index.windows.previous, index.pages, index.windows.next, total,
                                       Html(at.page.name), Html(at.page.id), Html(at.page.sortField),
                                       Html(at.index.name), Html(at.index.id), Html(at.index.sortField),
                                       Html(at.prevOrNext)));
    });
}

bool CObjectAdminPage::IsFilingCategory(LONG id, std::wstring_view kind) noexcept
{
    const bool isRoot = id == SEC_ID_CORPORATE_CATEGORIES || id == SEC_ID_PERSONAL_CATEGORIES;
    return !isRoot && (kind == KIND_CATEGORY || kind == KIND_PERSONAL_CATEGORY);
}

HRESULT CObjectAdminPage::AddObjectToCategories(std::wstring_view categoryIds) const
{
    const std::vector<LONG> ids = ReadIDs(categoryIds, L'*');
    if (ids.empty())
        return S_FALSE;
    const Result<LONG> object = Get(m_pInfoObj, &ISInfoObject::get_ID);
    RETURN_IF_FAILED(object.hr);
    const auto repository = GetRepository(m_pInfoObj);
    RETURN_IF_FAILED(repository.hr);

    CComPtr<ISObjectCollection> changed;
    const auto file = [&](ISObjectCollection* categories) {
        RETURN_IF_FAILED(
            ForEachItem(categories, [&](ISInfoObject* category) { return AddToCategory(category, object.Value()); }));
        if (changed)
            return changed->Merge(categories);
        changed = categories;
        return S_OK;
    };
    const QueryByID query{
        .select = Concat({L"select PX_DOCUMENTS, PX_KIND from DX_INFOOBJECTS where PX_ID IN (", JoinIDs(ids), L")"}),
        .order = {}};
    RETURN_IF_FAILED(ForEachPage(query, repository.Value(), file));

    const Result<LONG> found = changed ? GetCount(changed) : Result<LONG>(Success(LONG{0}));
    RETURN_IF_FAILED(found.hr);
    if (found.Value() < std::ssize(std::set<LONG>(ids.begin(), ids.end())))
        return E_ITEM_NOT_FOUND;
    return repository.Value()->Commit(changed);
}
