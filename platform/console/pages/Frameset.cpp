/*
 * Draws the frame around a publication, with its title, folder crumbs, tab links and the address
 * of its content, and finds the way back from a page to its tab. The table of tabs serves both
 * directions: ServeFrameset chooses an entry from the request's selectors, while TabOf and
 * ServeTabStrip search for the entry that has a given command or page. Links carry a tab's name,
 * never its number.
 */
#include "api/Messages.h"
#include "api/Templates.h"
#include "console/Responses.h"
#include "console/pages/Pages.h"
#include "console/pages/Parts.h"

#include <algorithm>

namespace console {
namespace {

// A tab that has sub-tabs leaves its own command and page empty, since its content is that of the
// chosen sub-tab.
struct Tab {
    /// A request names a tab by its number or by its name.
    std::wstring_view number;
    std::wstring_view name;
    Message<> label;
    /// The plug-in's command for the content, or else the console's own page.
    std::wstring_view command;
    OwnUrl page;
    std::span<const Tab> subTabs;
};

constexpr Tab CATEGORY_TABS[] = {
    {L"1", L"CorpCats", MSG_CONSOLE_TAB_CORPORATE, L"corpcat"},
    {L"2", L"PersCats", MSG_CONSOLE_TAB_PERSONAL, L"perscat"},
};

// The links appear in this order, which is not that of the numbers. The first entry is also what
// Choose falls back to, so moving another one to the front changes the tab that opens by default.
constexpr Tab TABS[] = {
    {L"1", L"Properties", MSG_CONSOLE_TAB_PROPERTIES, L"prop"},
    {L"2", L"Schedule", MSG_CONSOLE_TAB_SCHEDULE, L"recurr"},
    // The platform's instance limits are a part of this tab that the console does not have: a link to them opens the
    // instances, and the tab says so.
    {L"3", L"History", MSG_CONSOLE_TAB_HISTORY, {}, L"history"},
    {L"4", L"Destination", MSG_CONSOLE_TAB_DESTINATION, L"dest"},
    {L"5", L"Notification", MSG_CONSOLE_TAB_NOTIFICATION, L"notification"},
    {L"7", L"ScheduleFor", MSG_CONSOLE_TAB_SCHEDULE_FOR, L"schedulefor"},
    {L"8", L"ServerGroup", MSG_CONSOLE_TAB_SERVER_GROUP, L"get_proc"},
    {L"6", L"Categories", MSG_CONSOLE_TAB_CATEGORIES, {}, {}, CATEGORY_TABS},
};

/// A plug-in sends both selectors and leaves one of them at its default, so the one that names another tab than
/// the first counts.
const Tab& Choose(std::span<const Tab> tabs, std::wstring_view number, std::wstring_view name)
{
    // The first tab is left out of both searches: with number 1 and name History, the number finds
    // nothing and the name decides. If both name a later tab, the number wins; if neither does,
    // the first tab is the answer. The table must not be empty, or subspan and front would be
    // undefined.
    const std::span<const Tab> others = tabs.subspan(1);
    auto chosen = std::ranges::find(others, number, &Tab::number);
    if (chosen == others.end())
        chosen = std::ranges::find_if(others, [&](const Tab& tab) { return EqualsNoCase(tab.name, name); });
    return chosen == others.end() ? tabs.front() : *chosen;
}

// The current tab is recognized by its address, not its contents, so the pointer must lead into
// the same table. Null or an end pointer marks no link, and an empty table gives empty markup.
Markup Links(std::span<const Tab> tabs, const Tab* current, const UrlQuery& base, std::wstring_view selector)
{
    Markup links;
    for (const Tab& tab : tabs) {
        links += FillTemplate(HTML_CONSOLE_TAB, Url(base.With(selector, tab.name).After(L"AdminFrameset.jsp")),
                              Html(tab.label), Mark(&tab == current, Markup(L"aria-current=\"page\"")));
    }
    return links;
}

constexpr wchar_t HOME_PAGE[] = L"/admin/home";

OwnUrl ContentUrl(const Tab& tab, LONG id)
{
    return tab.command.empty() ? UrlQuery().With(L"id", id).After(tab.page) : CommandUrl(id, tab.command);
}

Markup Crumb(Result<CComVariant> id, Result<CComVariant> name)
{
    return FillTemplate(HTML_CONSOLE_CRUMB, Url(FolderUrl(AsLong(std::move(id).OrThrow()).value_or(0))),
                        Html(AsText(std::move(name).OrThrow()).value_or(L"")));
}

/// The folders above the folder, from the top one down, and the folder itself, as the plug-in's pages show them.
/// Nothing for the top folder, and for one that the user may not view.
Markup FolderCrumbs(const Visit& visit, LONG folder)
{
    using SWCharStringConv::ToString;
    if (IsRootFolder(folder))
        return {};
    const Objects found = visit.Query(L"SELECT PX_NAME, PX_PATH FROM DX_INFOOBJECTS WHERE PX_ID = " + ToString(folder));
    if (found.empty())
        return {};
    const auto path = Then(Get(found.front(), &ISInfoObject::get_Properties), &ISPropertyCollection::get_Item,
                           CComVariant(WP_PX_PATH_W));
    const CComPtr<ISPropertyCollection> levels = Then(path, &ISPropertyItem::get_Properties).OrThrow();
    Markup crumbs;
    // The highest level is the top folder, so counting down writes the path from the top: with
    // three folders the suffixes run 3, 2, 1. Without a count the loop is skipped and only the
    // folder's own crumb remains.
    for (LONG level = AsLong(GetValue(levels, WP_PX_NUM_FOLDERS_W).OrThrow()).value_or(0); level > 0; --level) {
        const SWCharString suffix = ToString(level);
        crumbs += Crumb(GetValue(levels, WP_PX_FOLDER_ID_W + suffix), GetValue(levels, WP_PX_FOLDER_NAME_W + suffix));
    }
    return crumbs + FillTemplate(HTML_CONSOLE_CRUMB, Url(FolderUrl(folder)), Html(TitleOf(found.front())));
}

} // namespace

Response ServeFrameset(const Visit& visit)
{
    const Values& query = visit.request.query;
    const LONG id = query.Number(L"id");
    const CComPtr<ISInfoObject> object = visit.Open(id);
    if (!IsPublication(object))
        return ServeOtherObject(object);
    // For an instance the parent is its publication, to whose History tab the request is sent on;
    // for a publication it is the folder that the crumbs show.
    const LONG parent = Get(object, &ISInfoObject::get_ParentID).OrThrow();
    if (IsInstance(object))
        return Redirect(FramesetUrl(parent).With(UrlQuery().With(L"seltab", L"History")));

    const Tab& tab = Choose(TABS, query.Text(L"tabid"), query.Text(L"seltab"));
    // For seltab=Categories and selsubtab=PersCats the content is the perscat command. A tab
    // without sub-tabs is its own content, and the sub-tab selectors are ignored.
    const Tab& content =
        tab.subTabs.empty() ? tab : Choose(tab.subTabs, query.Text(L"subtabid"), query.Text(L"selsubtab"));
    const UrlQuery base = UrlQuery().With(L"id", id);
    const Markup scheduleButton = HasRight(visit, id, RIGHT_SCHEDULE)
                                      ? FillTemplate(HTML_CONSOLE_BUTTON_LINK, Url(CommandUrl(id, L"quickschedframe")),
                                                     Html(MSG_CONSOLE_QUICK_SCHEDULE), Word(L"_top"))
                                      : Markup();
    return Page(FillTemplate(HTML_CONSOLE_FRAMESET, Html(ShownTitle(object)), FolderCrumbs(visit, parent),
                             scheduleButton, Links(TABS, &tab, base, L"seltab"),
                             Links(tab.subTabs, &content, base.With(L"seltab", tab.name), L"selsubtab"),
                             Html(content.label), Url(ContentUrl(content, id))));
}

OwnUrl TabOf(std::string_view page)
{
    // Whatever stands before the path, such as a scheme and host, is cut off. An address without
    // this path is replaced by the home page's, which has no ID and so ends at HOME_PAGE below.
    const std::size_t path = page.find("/admin/");
    const Request shown(Method::Get,
                        path == std::string_view::npos ? std::string_view("/admin/home") : page.substr(path));
    std::optional<LONG> id;
    // An ID that can't be read throws; CatchAll turns that into a failure code, so a malformed
    // address leads to the home page and not to an error.
    if (FAILED(CatchAll([&] { id = shown.query.OptionalNumber(L"id"); })) || !id)
        return HOME_PAGE;

    const std::wstring_view command = shown.query.Text(L"cmd");
    // The history page is recognized by its path because its tab has no command. The test for an
    // empty command matters for the same reason: a page without one would otherwise match both
    // History and Categories.
    const auto shows = [&](const Tab& tab) {
        return shown.path == "/admin/history" ? tab.page.Text() == L"history"
                                              : !command.empty() && tab.command == command;
    };
    UrlQuery selection = UrlQuery().With(L"id", *id);
    // For cmd=perscat the match is a sub-tab of Categories, so both selectors are added. If
    // nothing matches, the address keeps the ID alone and the frameset opens its first tab.
    for (const Tab& tab : TABS) {
        const auto sub = std::ranges::find_if(tab.subTabs, shows);
        if (shows(tab) || sub != tab.subTabs.end())
            selection = selection.With(L"seltab", tab.name);
        if (sub != tab.subTabs.end())
            selection = selection.With(L"selsubtab", sub->name);
    }
    return selection.After(L"/admin/AdminFrameset.jsp");
}

Response ServeTabStrip(LONG id, std::wstring_view command)
{
    const auto shows = [&](const Tab& tab) { return tab.command == command; };
    // A command of a sub-tab marks the tab above it. When none matches, this is the end pointer,
    // which Links compares but doesn't dereference.
    const Tab* current = std::ranges::find_if(
        TABS, [&](const Tab& tab) { return shows(tab) || std::ranges::any_of(tab.subTabs, shows); });
    return Page(FillTemplate(HTML_CONSOLE_TAB_STRIP, Links(TABS, current, UrlQuery().With(L"id", id), L"seltab")));
}

Response ServeOtherObject(ISInfoObject* object)
{
    const SWCharString progId = Get(object, &ISInfoObject::get_ProgID).OrThrow();
    const bool isFolder = progId == PROGID_FOLDER_W || progId == PROGID_FAVORITES_FOLDER_W;
    return isFolder ? Redirect(FolderUrl(IdOf(object))) : UnavailablePage();
}

} // namespace console
