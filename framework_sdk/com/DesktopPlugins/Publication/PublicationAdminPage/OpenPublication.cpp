/*
 * Opens a publication in the console by redirecting the browser to the admin frame set, with four
 * query parameters that select the tab. A short tab name, given by the caller or read from the
 * request, is looked up in a table; what the table leaves open comes from the request's own
 * parameters, then from the defaults. The instance request takes the same redirect, while the
 * category requests go to GetCategories.
 */
#include "BasicPage/ConsoleUrls.h"
#include "PublicationAdminPage/PublicationAdminPage.h"
#include "adminhelper/AdminBasics.h"

#include <array>

namespace {

/// What selects a tab of the console's frame set, in the order of the URL.
constexpr std::array SELECTOR_PARAMETERS{L"seltab", L"selsubtab", L"tabid", L"subtabid"};

/// A value for each of the parameters; null leaves one as it is.
using Selectors = std::array<const wchar_t*, SELECTOR_PARAMETERS.size()>;

constexpr Selectors DEFAULT_SELECTORS{L"Properties", L"", L"1", L""};

// Null and an empty string differ here: null lets the request decide, an empty string would
// override it.
constexpr std::pair<std::wstring_view, Selectors> NAMED_TABS[] = {
    {L"inst", {L"History", nullptr, L"3", nullptr}},
    {L"instance_limits", {L"History", L"Limits", L"3", L"1"}},
    {L"corpcat", {L"Categories", L"CorpCats", L"6", L"1"}},
    {L"perscat", {L"Categories", L"PersCats", L"6", L"2"}},
};

Selectors SelectorsOfTab(std::wstring_view tab)
{
    for (const auto& [name, selectors] : NAMED_TABS) {
        if (EqualsNoCase(name, tab))
            return selectors;
    }
    // An unknown or empty name yields four nulls, so the request and the defaults decide
    // everything.
    return {};
}

UrlQuery TabSelection(const PageContext& page, const wchar_t* tab)
{
    // A tab from the caller hides the request's "tab". With "inst", seltab is History and tabid is
    // 3, while selsubtab and subtabid are taken from the request or stay empty.
    const Selectors named = SelectorsOfTab(tab ? tab : page.Parameter(L"tab").value_or(L""));
    UrlQuery selection;
    for (std::size_t i = 0; i < SELECTOR_PARAMETERS.size(); ++i) {
        const wchar_t* parameter = SELECTOR_PARAMETERS[i];
        selection = selection.With(parameter, named[i] ? named[i] : page.ParameterOr(parameter, DEFAULT_SELECTORS[i]));
    }
    return selection;
}

} // namespace

BOOL CPublicationAdminPage::HandleOpenObject(IWASRequest* request, IWASErrorLog* log, LONG id, const wchar_t* tab)
{
    return ServePage(request, log, "CPublicationAdminPage::HandleOpenObject", [&](const PageContext& page) {
        const OwnUrl directory = page.Directory();
        const LONG shown = id == ID_FROM_REQUEST ? page.RequiredNumber(L"id") : id;
        const OwnUrl frameset = page.Require(GetAdminFramesetURL(request, PROGID_PUBLICATION_T, directory, shown));
        return page.Redirect(frameset.With(TabSelection(page, tab)));
    });
}

BOOL CPublicationAdminPage::HandleGetInstances(IWASRequest* request, IWASErrorLog* log)
{
    return HandleOpenObject(request, log, ID_FROM_REQUEST, L"inst");
}

BOOL CPublicationAdminPage::HandleGetCorporateCategories(IWASRequest* request, IWASErrorLog* log)
{
    return GetCategories(request, log, L"corporate");
}

BOOL CPublicationAdminPage::HandleGetPersonalCategories(IWASRequest* request, IWASErrorLog* log)
{
    return GetCategories(request, log, L"personal");
}
