#include "PluginAdminPage/PluginAdminPage.h"

void CPluginAdminPage::AppendTabHTML(const PageContext& page, std::wstring_view label, TabStatus status,
                                     const UrlQuery& tabQuery, Markup& html, bool subTab)
{
    if (subTab && status == TabStatus::CurrentAsLink)
        status = TabStatus::Current;
    const bool current = status == TabStatus::Current || status == TabStatus::CurrentAsLink;
    const bool linked = status == TabStatus::Other || status == TabStatus::CurrentAsLink;
    const bool disabled = status == TabStatus::Disabled;
    if (!current && !linked && !disabled)
        SAssertFailed("false", L"unknown TabStatus");

    const bool plain = status == TabStatus::Current || disabled;
    const Word state = current ? Word(L"s") : Mark(disabled, L"d");
    const Url directory(page.Directory());
    if (plain) {
        html += FillTemplate(subTab ? HTML_SUB_TAB : HTML_TAB, directory, Html(label), state, Markup());
        return;
    }
    const Url url(BuildBasicURL(page).With(UrlQuery().With(L"cmd", L"tabf").With(tabQuery)));
    html += FillTemplate(subTab ? HTML_SUB_TAB_LINK : HTML_TAB_LINK, directory, Html(label), state,
                         Mark(linked, Href(url)));
}

void CPluginAdminPage::AppendTab(const PageContext& page, std::wstring_view label, TabStatus status,
                                 const UrlQuery& tabQuery, Markup& html)
{
    AppendTabHTML(page, label, status, tabQuery, html, false);
}

void CPluginAdminPage::AppendSubTab(const PageContext& page, std::wstring_view label, TabStatus status,
                                    const UrlQuery& tabQuery, Markup& html)
{
    AppendTabHTML(page, label, status, tabQuery, html, true);
}

void CPluginAdminPage::AppendSubTabWithParentStatus(const PageContext& page, std::wstring_view label, TabStatus status,
                                                    const UrlQuery& tabQuery, Markup& html, TabStatus& parentStatus)
{
    if (status == TabStatus::Current || status == TabStatus::CurrentAsLink)
        parentStatus = TabStatus::CurrentAsLink;
    AppendSubTab(page, label, status, tabQuery, html);
}
