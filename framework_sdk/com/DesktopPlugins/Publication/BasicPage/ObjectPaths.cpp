// The paths of objects outside the folder tree, which carry no PX_PATH: their parents are read one query at a time.
#include "BasicPage/AdminFrameset.h"
#include "BasicPage/BasicPage.h"
#include "BasicPage/ConsoleUrls.h"
#include "BasicPage/PluginRootFolders.h"

#include <algorithm>

namespace {

/// An object on the way up.
struct Step {
    LONG id;
    SWCharString title;
    SWCharString cuid;
};

/// The two queries of a walk. Each is completed by an ID.
struct WalkQueries {
    const wchar_t* parent;
    const wchar_t* step;
};

constexpr WalkQueries SYSTEM_QUERIES{
    L"SELECT PX_NAME, PX_PARENTID FROM DX_SYSTEMOBJECTS WHERE PX_ID=",
    L"SELECT PX_ID, PX_NAME, PX_PARENTID FROM DX_SYSTEMOBJECTS, dx_infoobjects WHERE PX_ID="};
constexpr WalkQueries APP_QUERIES{L"SELECT PX_NAME, PX_PARENTID FROM DX_APPOBJECTS WHERE PX_ID=",
                                  L"SELECT PX_ID, PX_NAME, PX_CUID, PX_PARENTID FROM DX_APPOBJECTS WHERE PX_ID="};

constexpr LONG TOP_OF_SYSTEM = 4;
constexpr LONG SYSTEM_ROOTS[] = {16, 17, 19, 20, 21, 22, 45, 50};
constexpr LONG APP_ROOTS[] = {95, 96, 97, 99};
constexpr LONG OLAP_CONNECTIONS_FOLDER = 98;

bool IsAmong(LONG id, std::span<const LONG> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

/// Goes from an object up through its parents, and ends where they do or where they come round again.
class ParentWalk {
public:
    ParentWalk(const PageContext& page, ISObjectRepository* repository, const WalkQueries& queries,
               ISInfoObject* object, bool fromObject)
        : m_page(page), m_repository(repository), m_queries(queries)
    {
        if (!object || !repository)
            page.FailGeneric(LoadMessage(MSG_INTERFACE_FAILURE), E_POINTER);
        m_objectId = Described(Get(object, &ISInfoObject::get_ID));
        m_next = fromObject ? m_objectId : ParentOf(object);
        if (!fromObject)
            m_seen.Add(m_objectId);
    }

    LONG ObjectID() const noexcept { return m_objectId; }
    LONG NextID() const noexcept { return m_next; }

    std::optional<Step> Next()
    {
        if (m_next < 0 || !m_seen.Add(m_next))
            return std::nullopt;
        const auto rows = Rows(m_queries.step, m_next);
        if (rows.empty())
            return std::nullopt;
        ISInfoObject* row = rows.front();
        m_next = Get(row, &ISInfoObject::get_ParentID).Or(-1);
        return Step{Described(Get(row, &ISInfoObject::get_ID)), Described(Get(row, &ISInfoObject::get_Title)),
                    Get(row, &ISInfoObject::get_CUID).Or({})};
    }

private:
    std::vector<CComPtr<ISInfoObject>> Rows(const wchar_t* query, LONG id) const
    {
        return m_page.Require(GetItems(m_page.Require(RunQuery(m_repository, query + SWCharStringConv::ToString(id)))));
    }

    LONG ParentOf(ISInfoObject* object) const
    {
        if (const Result<LONG> parent = Get(object, &ISInfoObject::get_ParentID))
            return parent.Value();
        const auto rows = Rows(m_queries.parent, m_objectId);
        if (rows.size() != 1)
            m_page.End(WriteErrorPageBSTR(m_page.Writer(), CComBSTR(SWCharStringConv::ToString(m_objectId))));
        return m_page.Require(Get(rows.front(), &ISInfoObject::get_ParentID));
    }

    const PageContext& m_page;
    ISObjectRepository* m_repository;
    const WalkQueries& m_queries;
    LONG m_objectId = 0;
    LONG m_next = -1;
    PXSet<LONG> m_seen;
};

SWCharString NameOf(ISObjectRepository* repository, const Step& step)
{
    return GetPluginRootFolderName(repository, step.id).value_or(step.title);
}

Markup RootCell(LONG id, std::wstring_view name)
{
    return FillTemplate(HTML_PATH_ROOT, id, CBasicPage::BuildPathName(name));
}

Markup SelfCell(const std::optional<SelfLink>& self)
{
    return self ? FillTemplate(HTML_PATH_LINK, Url(self->url), Html(self->title)) : Markup();
}

/// The folders between the universes' own and the object, given from the nearest: the outermost and the nearest.
/// Each links to `page` with its ID.
Markup UniverseFolders(ISObjectRepository* repository, const std::vector<Step>& passed, const OwnUrl& page)
{
    const auto link = [&](const Step& step) {
        return CBasicPage::BuildPathLink(page.With(UrlQuery().With(L"id", step.id)), NameOf(repository, step));
    };

    Markup cells;
    if (passed.size() > 1)
        cells += link(passed.back());
    if (passed.size() > 2)
        cells += CBasicPage::PathEllipsis();
    if (!passed.empty())
        cells += link(passed.front());
    return cells;
}

} // namespace

Markup CBasicPage::BuildSystemObjectPath(const PageContext& caller, ISObjectRepository* repository,
                                         ISInfoObject* object, const std::optional<SelfLink>& self)
{
    const PageContext page = caller.For("CBasicPage::BuildSystemObjectPath");
    ParentWalk walk(page, repository, SYSTEM_QUERIES, object, self.has_value());
    std::optional<OwnUrl> categoryPage;
    if (Described(Get(object, &ISInfoObject::get_Kind)) == KIND_CATEGORY)
        categoryPage = page.Require(GetAdminFramesetURL(page.Request(), PROGID_CATEGORY_W, page.Directory(), -1));

    Markup categories;
    const auto endAtRoot = [&](LONG id, std::wstring_view name) {
        return RootCell(id, name) + categories + (id == walk.ObjectID() ? Markup() : SelfCell(self));
    };
    while (walk.NextID() != SEC_ID_INBOXES_FOLDER) {
        const std::optional<Step> step = walk.Next();
        if (!step || step->id == TOP_OF_SYSTEM)
            return categories + SelfCell(self);
        if (IsAmong(step->id, SYSTEM_ROOTS))
            return endAtRoot(step->id, NameOf(repository, *step));
        if (categoryPage && step->id != walk.ObjectID())
            categories = BuildPathLink(categoryPage->With(UrlQuery().With(L"id", step->id)), step->title) + categories;
    }
    return endAtRoot(SEC_ID_INBOXES_FOLDER, LoadMessage(MSG_INBOXES));
}

Markup CBasicPage::BuildAppObjectPath(const PageContext& caller, ISObjectRepository* repository, ISInfoObject* object,
                                      const std::optional<SelfLink>& self)
{
    const PageContext page = caller.For("CBasicPage::BuildAppObjectPath");
    ParentWalk walk(page, repository, APP_QUERIES, object, self.has_value());
    const bool isOlapConnection = Described(Get(object, &ISInfoObject::get_Kind)) == KIND_OLAP_CONNECTION;

    std::vector<Step> passed;
    while (std::optional<Step> step = walk.Next()) {
        if (IsAmong(step->id, APP_ROOTS) || (step->id == OLAP_CONNECTIONS_FOLDER && !isOlapConnection))
            break;
        if (isOlapConnection) {
            return BuildPathLink(OwnUrl::Call(L"javascript:window.top.goOLAPConnections()"),
                                 LoadMessage(MSG_OLAP_CONNECTIONS)) +
                   SelfCell(self);
        }

        const Markup end = step->id == walk.ObjectID() ? Markup() : SelfCell(self);
        if (step->cuid == CUID_CONNECTIONS_FOLDER)
            return BuildPathLink(OwnUrl::Call(L"javascript:window.top.goConnections()"), NameOf(repository, *step)) +
                   end;
        if (step->cuid == CUID_UNIVERSES_FOLDER) {
            return BuildPathLink(OwnUrl::Call(L"javascript:window.top.goUniverses()"), NameOf(repository, *step)) +
                   UniverseFolders(repository, passed, self ? self->url.Path() : OwnUrl()) + end;
        }
        if (step->id != walk.ObjectID())
            passed.push_back(std::move(*step));
    }
    return SelfCell(self);
}
