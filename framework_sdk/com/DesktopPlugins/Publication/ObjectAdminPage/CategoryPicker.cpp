#include "BasicPage/ConsoleUrls.h"
#include "BasicPage/ObjectProperties.h"
#include "BasicPage/Paging.h"
#include "BasicPage/RequestText.h"
#include "BasicPage/Rights.h"
#include "ObjectAdminPage/ObjectAdminPage.h"
#include "common/QueryPager.h"

#include <algorithm>

namespace {

constexpr LONG NO_CATEGORY = -1;

/// All that the frame knows; it posts this back to itself.
struct PickerForm {
    LONG browsed = SEC_ID_CORPORATE_CATEGORIES;
    std::vector<LONG> chosen;
    SWCharString search;
    PageMove move = PageMove::None;
    /// The name and the ID of the row beyond which the page begins, in the direction of the move.
    SWCharString startAt;
    std::optional<LONG> startId;

    bool IsChosen(LONG id) const { return std::ranges::count(chosen, id) != 0; }
};

/// The children of the browsed category are listed by name.
constexpr OrderKey FOUND_ORDER[] = {{WP_PX_NAME_W}};

struct Category {
    LONG id;
    SWCharString title;
    SWCharString kind;
};

struct Rows {
    Markup html;
    LONG count = 0;
};

/// Where the browsed category lies.
struct Place {
    Rows crumbs;
    SWCharString kind;
    LONG parent = NO_CATEGORY;
};

/// A text that is no number is asserted and reads as `malformed`.
LONG NumberOr(const std::optional<SWCharString>& text, LONG absent, LONG malformed)
{
    if (!text)
        return absent;
    const std::optional<LONG> number = SWCharStringConv::FromString(*text);
    SVERIFY(number.has_value());
    return number.value_or(malformed);
}

PickerForm ReadForm(const PageContext& page)
{
    PickerForm form;
    const LONG move = NumberOr(page.Posted(L"pagenav"), 0, 0);
    if (move == 1 || move == 2)
        form.move = move == 1 ? PageMove::Next : PageMove::Previous;
    form.startAt = page.Posted(L"startat").value_or(L"");
    form.startId = PlaceID(page.Posted(L"startid"));
    form.browsed = NumberOr(page.Posted(L"curcat"), SEC_ID_CORPORATE_CATEGORIES, NO_CATEGORY);
    form.search = page.Posted(L"searchtext").value_or(L"");
    if (const std::optional<SWCharString> chosen = page.Posted(L"oldselcats"); SVERIFY(chosen.has_value()))
        form.chosen = ReadIDs(*chosen, L'*');
    if (const LONG preselected = NumberOr(page.Parameter(L"catid"), NO_CATEGORY, NO_CATEGORY);
        preselected != NO_CATEGORY)
        form.chosen.push_back(preselected);
    return form;
}

/// For the chosen categories and the browsed one.
SWCharString KnownCategoriesQuery(const PickerForm& form)
{
    std::vector<LONG> ids = form.chosen;
    if (!form.IsChosen(form.browsed))
        ids.push_back(form.browsed);
    return Concat({L"SELECT TOP ", std::to_wstring(ids.size()),
                   L" PX_ID, PX_NAME, PX_KIND, PX_PATH FROM DX_INFOOBJECTS WHERE PX_ID IN ( ", JoinIDs(ids),
                   L") ORDER BY PX_NAME"});
}

Continuation PageOf(const PickerForm& form)
{
    const std::optional<RowPlace> place =
        form.startAt.empty() ? std::nullopt : std::optional(RowPlace{{form.startAt}, form.startId});
    return ContinueList(FOUND_ORDER, place, form.move == PageMove::Previous);
}

SWCharString SearchQuery(const PickerForm& form)
{
    // Whatever else a category holds is not offered as a category.
    SWCharString query = Concat({L"SELECT PX_ID, PX_NAME, PX_KIND FROM DX_INFOOBJECTS WHERE (PX_PARENTID = ",
                                 SWCharStringConv::ToString(form.browsed), L") AND (PX_KIND = '", KIND_CATEGORY,
                                 L"' OR PX_KIND = '", KIND_PERSONAL_CATEGORY, L"')"});
    if (!form.search.empty())
        query += Concat({L" AND (PX_NAME LIKE '%", LikeValue(form.search), L"%') "});
    const Continuation page = PageOf(form);
    return Concat({query, page.where, page.orderBy});
}

Category Describe(const PageContext& page, ISInfoObject* object)
{
    return {page.Require(Get(object, &ISInfoObject::get_ID)), page.Require(Get(object, &ISInfoObject::get_Title)),
            Described(Get(object, &ISInfoObject::get_Kind))};
}

Rows FoundRows(const PageContext& page, ISObjectCollection* found, bool backwards)
{
    auto objects = page.Require(GetItems(found));
    if (backwards)
        std::ranges::reverse(objects);
    Rows rows;
    for (const CComPtr<ISInfoObject>& object : objects) {
        const Category category = Describe(page, object);
        rows.html += FillTemplate(HTML_FOUND_CATEGORY_ROW, rows.count++, category.id, Html(category.title),
                                  Html(category.kind), Flag(false), Markup(), LONG{MayEdit(object)});
    }
    return rows;
}

bool IsRoot(LONG browsed)
{
    return browsed == SEC_ID_CORPORATE_CATEGORIES || browsed == SEC_ID_PERSONAL_CATEGORIES;
}

/// Whether the frame may show the children of the browsed object, which is null when it was not found: only those of a
/// category are categories.
bool IsBrowsable(LONG browsed, ISInfoObject* object)
{
    if (IsRoot(browsed))
        return true;
    const SWCharString kind = object ? Described(Get(object, &ISInfoObject::get_Kind)) : SWCharString();
    return kind == KIND_CATEGORY || kind == KIND_PERSONAL_CATEGORY;
}

/// `object` is the browsed category; for a root it may be null.
Place PlaceOf(const PageContext& page, LONG browsed, ISInfoObject* object)
{
    if (IsRoot(browsed))
        return {.kind = browsed == SEC_ID_CORPORATE_CATEGORIES ? KIND_CATEGORY : KIND_PERSONAL_CATEGORY};

    const Category category = Describe(page, object);
    Place place{.kind = category.kind,
                .parent = category.kind == KIND_CATEGORY ? SEC_ID_CORPORATE_CATEGORIES : SEC_ID_PERSONAL_CATEGORIES};
    const auto add = [&](LONG level, LONG id, std::wstring_view name) {
        place.crumbs.html += FillTemplate(HTML_CATEGORY_CRUMB, level, id, Html(name));
        ++place.crumbs.count;
    };
    for (const PathLevel& level : page.Require(ReadFolderPath(object))) {
        add(level.level, level.id, level.name);
        place.kind = level.objectType == OBTYPE_CATEGORY ? KIND_CATEGORY : KIND_PERSONAL_CATEGORY;
        place.parent = level.id;
    }
    add(0, category.id, category.title);
    return place;
}

BOOL WritePicker(const PageContext& page, ISObjectRepository* repository, const PickerForm& form)
{
    const OwnUrl directory = page.Directory();

    Rows chosen;
    CComPtr<ISInfoObject> browsed;
    const auto known = page.Require(RunQuery(repository, KnownCategoriesQuery(form)));
    for (const CComPtr<ISInfoObject>& object : page.Require(GetItems(known))) {
        const Category category = Describe(page, object);
        if (category.id == form.browsed)
            browsed = object;
        if (form.IsChosen(category.id) && CObjectAdminPage::IsFilingCategory(category.id, category.kind))
            chosen.html += FillTemplate(HTML_CHOSEN_CATEGORY_ROW, chosen.count++, category.id, Html(category.title),
                                        Html(category.kind), Flag(true),
                                        Html(JoinPathNames(page.Require(ReadFolderPath(object)))), LONG{1});
    }
    if (!IsBrowsable(form.browsed, browsed))
        page.Fail(E_ITEM_NOT_FOUND);

    const SWCharString query = SearchQuery(form);
    const auto search = RunQuery(repository, query);
    if (!search) {
        page.ReportResult(search.hr);
        page.FailWithText(query, search.hr);
    }
    const Rows found = FoundRows(page, search.Value(), PageOf(form).reversed);
    const LONG matches = page.Require(Get(search.Value(), &ISObjectCollection::get_ResultCount));
    const PageNeighbours neighbours = NeighboursAfter(form.move, found.count == matches);
    const Markup navigation =
        BuildPrevNextNavigation(directory, neighbours.noPrevious, neighbours.noNext,
                                OwnUrl::Call(L"javascript:getNextPage()"), OwnUrl::Call(L"javascript:getPrevPage()"));

    const Place place = PlaceOf(page, form.browsed, browsed);
    const UrlQuery self =
        UrlQuery().With(L"obtype", page.RequiredParameter(L"obtype")).With(L"id", 0).With(L"cmd", L"newc");
    return page.Write(FillTemplate(HTML_CATEGORY_PICKER, Url(directory), found.count, found.html,
                                   Url(BuildInfoObjectActionURL(ACTION_NEW_OBJECT, self)), navigation,
                                   FillTemplate(HTML_CATEGORY_UP_BUTTON, place.parent, Html(directory.Text())),
                                   place.crumbs.count, place.crumbs.html, chosen.html, chosen.count, form.browsed,
                                   Html(place.kind), Html(page.Posted(L"expmain").value_or(L"false")),
                                   Html(page.Posted(L"filset").value_or(L"false")), Html(form.search)));
}

} // namespace

BOOL CObjectAdminPage::GetNewObjectCategoryProperties(IWASRequest* request, IWASErrorLog* log)
{
    return ServePage(request, log, "CObjectAdminPage::GetNewObjectCategoryProperties", [&](const PageContext& page) {
        const PickerForm form = ReadForm(page);
        const auto repository = page.Require(GetRepository(m_pInfoObj), OnFailure::GenericErrorPage);
        page.PreventCaching();
        return WritePicker(page, repository, form);
    });
}
