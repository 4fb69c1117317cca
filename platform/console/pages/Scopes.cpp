/*
 * Works out who receives which copy of a publication and renders it as a piece of a page.
 * ScopesCard gives only a frame with an address, and the request to that address reaches
 * ServeScopes, which runs Resolve, then TitlesIn, then Row for each scope kept. Resolve copies the
 * IDs and formulas that are to be shown into plain structures, so that the names of users and
 * profiles can be fetched together afterwards. Both the scopes and the users within one are cut
 * off at a limit, and what was left out is counted.
 */
#include "api/Messages.h"
#include "api/Templates.h"
#include "console/Responses.h"
#include "console/pages/Pages.h"
#include "console/pages/Personalization.h"
#include "console/pages/RelationLists.h"

namespace console {
namespace {

constexpr LONG MAX_SCOPES = 50;
constexpr LONG MAX_USERS = 12;

struct Scope {
    // Pairs of a profile's ID and its formula. Empty for the scope of the users without any
    // profile value.
    std::vector<std::pair<LONG, SWCharString>> values;
    ListStart users;
};

/// The scopes that the card shows. The users without any profile value share one scope, which is shown even when it
/// comes after the first ones, so that the card always says who receives a copy that is not personalised.
struct Resolution {
    std::vector<Scope> scopes;
    LONG omittedScopes = 0;
};

Scope ReadScope(ISScope* scope)
{
    Scope read{{}, ReadStart(Get(scope, &ISScope::get_Principals).OrThrow(), MAX_USERS)};
    for (const auto& value : GetItems(Get(scope, &ISScope::get_ProfileValues).OrThrow()).OrThrow()) {
        read.values.emplace_back(Get(value, &ISProfileValue::get_ProfileID).OrThrow(),
                                 Get(value, &ISProfileValue::get_Formula).OrThrow());
    }
    return read;
}

bool IsPersonalized(ISScope* scope)
{
    return GetCount(Get(scope, &ISScope::get_ProfileValues).OrThrow()).OrThrow() > 0;
}

Resolution Resolve(ISPublication* publication)
{
    // The scopes are obtained here on every call, so a failure to resolve the recipients surfaces
    // as a ComError from this line or the reads below.
    const auto scopes = Get(publication, &ISPublication::get_Scopes).OrThrow();
    const LONG count = GetCount(scopes).OrThrow();
    Resolution resolution;
    bool unpersonalizedShown = false;
    for (LONG position = 1; position <= count; ++position) {
        const auto scope = GetItemAt(scopes, position).OrThrow();
        // Past the limit the loop goes on only to find the scope without profile values. Of 80
        // scopes with that one at position 70, the first 50 and the 70th are shown and 29 omitted;
        // were it at position 10, 50 would be shown and 30 omitted. Once it has been shown,
        // IsPersonalized is no longer called.
        if (position > MAX_SCOPES && (unpersonalizedShown || IsPersonalized(scope)))
            continue;
        resolution.scopes.push_back(ReadScope(scope));
        unpersonalizedShown = unpersonalizedShown || resolution.scopes.back().values.empty();
    }
    // Counted from what was kept and not from MAX_SCOPES, as there may be one scope beyond the
    // limit.
    resolution.omittedScopes = count - static_cast<LONG>(resolution.scopes.size());
    return resolution;
}

Titles TitlesIn(const Visit& visit, const Resolution& resolution)
{
    // Users and profiles share one list because both are in SYSTEM_OBJECTS, so one query names
    // them all. A profile usually recurs from scope to scope, and Titles copes with repeated IDs.
    std::vector<LONG> ids;
    for (const Scope& scope : resolution.scopes) {
        ids.insert(ids.end(), scope.users.ids.begin(), scope.users.ids.end());
        for (const auto& value : scope.values)
            ids.push_back(value.first);
    }
    return {visit, SYSTEM_OBJECTS, ids};
}

Html Names(const ListStart& users, const Titles& titles)
{
    SWCharString names;
    for (const LONG id : users.ids)
        AppendSeparated(names, L", ", titles.Of(id));
    // Joined by a space and not a comma, since it continues the sentence and is not another name.
    if (users.omitted > 0)
        AppendSeparated(names, L" ", LoadMessage(MSG_CONSOLE_AND_MORE, Count{users.omitted}));
    return Html(names);
}

Markup Row(const Scope& scope, const Titles& titles)
{
    Markup values;
    for (const auto& [profile, formula] : scope.values)
        values += FillTemplate(HTML_CONSOLE_SCOPE_VALUE, Html(titles.Of(profile)), Html(formula));
    // The number is that of all users in the scope, not of the names listed: 12 shown and 30
    // omitted give 42.
    return FillTemplate(HTML_CONSOLE_SCOPE_ROW, values.IsEmpty() ? Html(MSG_CONSOLE_NOT_PERSONALIZED) : values,
                        Count{static_cast<long long>(scope.users.ids.size()) + scope.users.omitted},
                        Names(scope.users, titles));
}

Markup Table(const Visit& visit, const Resolution& resolution)
{
    const Titles titles = TitlesIn(visit, resolution);
    Markup rows;
    for (const Scope& scope : resolution.scopes)
        rows += Row(scope, titles);
    if (resolution.omittedScopes > 0)
        rows += FillTemplate(HTML_CONSOLE_MORE_SCOPES, Count{resolution.omittedScopes});
    // There are no rows only when the publication has no scopes at all, as the first ones are
    // always kept.
    return rows.IsEmpty() ? FillTemplate(HTML_CONSOLE_EMPTY, Html(MSG_CONSOLE_NO_SCOPES))
                          : FillTemplate(HTML_CONSOLE_SCOPE_TABLE, rows);
}

} // namespace

Markup ScopesCard(LONG publication)
{
    // The "id" in this address is what OpenPublication reads when ServeScopes answers it.
    return FillTemplate(HTML_CONSOLE_SCOPES_CARD, Url(UrlQuery().With(L"id", publication).After(L"scopes")));
}

Response ServeScopes(const Visit& visit)
{
    return Page(Table(visit, Resolve(OpenPublication(visit))));
}

} // namespace console
