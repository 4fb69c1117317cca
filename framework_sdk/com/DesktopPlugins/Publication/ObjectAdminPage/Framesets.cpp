#include "BasicPage/ConsoleUrls.h"
#include "BasicPage/Rights.h"
#include "ObjectAdminPage/ObjectAdminPage.h"

#include <algorithm>

namespace {

constexpr std::wstring_view KNOWN_TABS[] = {L"inst",    L"rights",  L"category",
                                            L"corpcat", L"perscat", L"instance_limits"};

SWCharString ChosenTab(const PageContext& page, const wchar_t* tab = nullptr)
{
    return tab ? tab : page.ParameterOr(L"tab", L"prop");
}

} // namespace

BOOL CObjectAdminPage::HandleOpenObject(IWASRequest* request, IWASErrorLog* log, LONG id, const wchar_t* tab)
{
    return ServePage(request, log, "CObjectAdminPage::HandleOpenObject", [&](const PageContext& page) {
        page.PreventCaching();
        const UrlQuery object = UrlQuery().With(L"id", id == ID_FROM_REQUEST ? page.RequiredNumber(L"id") : id);
        const UrlQuery tabs = object.With(L"tab", ChosenTab(page, tab));
        return page.Write(FillTemplate(HTML_OBJECT_FRAMESET, Url(BuildCommandURL(page, L"path2", object)),
                                       Url(BuildCommandURL(page, L"tabf", tabs))));
    });
}

BOOL CObjectAdminPage::HandleOpenObject(const PageContext& caller, LONG id, const wchar_t* tab)
{
    const PageContext page = caller.For("CObjectAdminPage::HandleOpenObject");
    const UrlQuery query = UrlQuery().With(L"id", id).With(L"cmd", L"tabf").With(L"tab", ChosenTab(page, tab));
    return page.Redirect(BuildInfoObjectActionURL(ACTION_COMMAND, query));
}

BOOL CObjectAdminPage::HandleOpenObject(const PageContext& page, LONG id, LONG action)
{
    return page.For("CObjectAdminPage::HandleOpenObject")
        .Redirect(BuildInfoObjectActionURL(action, UrlQuery().With(L"id", id)));
}

BOOL CObjectAdminPage::HandleGetTabFrameSet(IWASRequest* request, IWASErrorLog* log, bool knownTab)
{
    return ServePage(request, log, "CObjectAdminPage::HandleGetTabFrameSet", [&](const PageContext& page) {
        page.PreventCaching();
        const UrlQuery object = UrlQuery().With(L"id", page.RequiredParameter(L"id"));
        const SWCharString tab = ChosenTab(page);
        LONG id = 0;
        SVERIFY(SUCCEEDED(m_pInfoObj->get_ID(&id)));

        const auto content = [&] {
            if (tab == L"rights")
                return BuildRightsURL(page, id);
            return tab == L"instance_limits" ? BuildInstanceLimitsURL(page, id) : BuildCommandURL(page, tab, object);
        };
        return page.Write(FillTemplate(HTML_TAB_FRAMESET, Flag(knownTab || std::ranges::count(KNOWN_TABS, tab) != 0),
                                       Url(BuildCommandURL(page, tab + L"_tab", object)), Url(content())));
    });
}

BOOL CObjectAdminPage::HandleGetTabFrameSetCmd(IWASRequest* request, IWASErrorLog* log)
{
    return HandleGetTabFrameSet(request, log, false);
}

BOOL CObjectAdminPage::HandleGetTabsCore(IWASRequest* request, IWASErrorLog* log, const TabList& mainRow,
                                         const TabList& subRow, bool flag)
{
    return ServePage(request, log, "CObjectAdminPage::HandleGetTabsCore", [&](const PageContext& page) {
        page.PreventCaching();
        const Url directory(page.Directory());
        const std::optional<SWCharString> id = page.Parameter(L"id");
        if (!SVerify(id.has_value(), "SUCCEEDED ( hr )"))
            page.FailMissingParameter(L"id");

        const auto cells = [&](const TabList& row, bool subTabs) {
            Markup html;
            for (const TabElement& tab : row.tabs)
                AppendTabHTML(page, tab.text, tab.status, UrlQuery().With(L"id", *id).With(L"tab", tab.key), html,
                              subTabs);
            return html;
        };
        return page.Write(FillTemplate(HTML_TAB_STRIP, directory, cells(mainRow, false), Html(mainRow.text), Flag(flag),
                                       cells(subRow, true), Flag(MayEdit(m_pInfoObj))));
    });
}

BOOL CObjectAdminPage::HandleGetTabs(IWASRequest* request, IWASErrorLog* log, const TabList& mainRow, bool flag)
{
    return HandleGetTabsCore(request, log, mainRow, {}, flag);
}

BOOL CObjectAdminPage::HandleGetNewObjectBreadCrumb(IWASRequest* request, IWASErrorLog* log)
{
    return ServePage(request, log, "CObjectAdminPage::HandleGetNewObjectBreadCrumb", [](const PageContext& page) {
        page.PreventCaching();
        return page.Write(FillTemplate(HTML_NEW_OBJECT_BREADCRUMB, Url(page.Directory())));
    });
}

BOOL CObjectAdminPage::HandleGetNewObjectBottomFrame(IWASRequest* request, IWASErrorLog* log)
{
    return ServePage(request, log, "CObjectAdminPage::HandleGetNewObjectBottomFrame", [](const PageContext& page) {
        page.PreventCaching();
        return page.Write(FillTemplate(HTML_NEW_OBJECT_BUTTONS, Url(page.Directory()), Url(LINK_TO_OBJECT_LIST)));
    });
}
