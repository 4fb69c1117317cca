#include "api/Messages.h"
#include "api/Templates.h"
#include "console/pages/Personalization.h"
#include "console/pages/RelationLists.h"
#include "vklib/ErrorReporter.h"

#include <algorithm>

namespace console {
namespace {

constexpr LONG MAX_SCOPES = 50;
constexpr LONG MAX_USERS = 12;

/// A scope, or without values the users who have none.
struct Audience {
    std::vector<std::pair<LONG, SWCharString>> values;
    ListStart users;
};

struct Resolution {
    std::vector<Audience> scopes;
    LONG omittedScopes = 0;
    Audience withoutValues;
};

Audience ReadScope(ISScope* scope)
{
    Audience audience{{}, ReadStart(Get(scope, &ISScope::get_Principals).OrThrow(), MAX_USERS)};
    for (const auto& value : GetItems(Get(scope, &ISScope::get_ProfileValues).OrThrow()).OrThrow()) {
        audience.values.emplace_back(Get(value, &ISProfileValue::get_ProfileID).OrThrow(),
                                     Get(value, &ISProfileValue::get_Formula).OrThrow());
    }
    return audience;
}

Resolution Resolve(ISPublication* publication)
{
    const auto scopes = Get(publication, &ISPublication::get_Scopes).OrThrow();
    const LONG count = GetCount(scopes).OrThrow();
    Resolution resolution;
    resolution.omittedScopes = std::max(count - MAX_SCOPES, 0);
    for (LONG position = 1; position <= count - resolution.omittedScopes; ++position)
        resolution.scopes.push_back(ReadScope(GetItemAt(scopes, position).OrThrow()));
    resolution.withoutValues.users =
        ReadStart(Get(publication, &ISPublication::get_NoProfileUsers).OrThrow(), MAX_USERS);
    return resolution;
}

Titles TitlesIn(const Visit& visit, const Resolution& resolution)
{
    std::vector<LONG> ids = resolution.withoutValues.users.ids;
    for (const Audience& scope : resolution.scopes) {
        ids.insert(ids.end(), scope.users.ids.begin(), scope.users.ids.end());
        for (const auto& value : scope.values)
            ids.push_back(value.first);
    }
    return {visit, SYSTEM_OBJECTS, ids};
}

Markup Row(const Audience& audience, Message<> withoutValues, const Titles& titles)
{
    Markup values;
    for (const auto& [profile, formula] : audience.values)
        values += FillTemplate(HTML_CONSOLE_SCOPE_VALUE, Html(titles.Of(profile)), Html(formula));

    const ListStart& users = audience.users;
    SWCharString names;
    for (const LONG id : users.ids)
        AppendSeparated(names, L", ", titles.Of(id));
    if (users.omitted > 0)
        AppendSeparated(names, L" ", LoadMessage(MSG_CONSOLE_AND_MORE, users.omitted));
    return FillTemplate(HTML_CONSOLE_SCOPE_ROW, values.IsEmpty() ? Html(withoutValues) : values,
                        static_cast<LONG>(users.ids.size()) + users.omitted, Html(names));
}

Markup Table(const Visit& visit, const Resolution& resolution)
{
    const Titles titles = TitlesIn(visit, resolution);
    Markup rows;
    for (const Audience& scope : resolution.scopes)
        rows += Row(scope, MSG_CONSOLE_NOT_PERSONALIZED, titles);
    if (resolution.omittedScopes > 0)
        rows += FillTemplate(HTML_CONSOLE_MORE_SCOPES, resolution.omittedScopes);
    if (!resolution.withoutValues.users.ids.empty())
        rows += Row(resolution.withoutValues, MSG_CONSOLE_NO_PROFILE_USERS, titles);
    return rows.IsEmpty() ? FillTemplate(HTML_CONSOLE_EMPTY, Html(MSG_CONSOLE_NO_SCOPES))
                          : FillTemplate(HTML_CONSOLE_SCOPE_TABLE, rows);
}

} // namespace

Markup ScopesCard(const Visit& visit, ISPublication* publication)
{
    Resolution resolution;
    const HRESULT hr = CatchAll([&] { resolution = Resolve(publication); });
    if (hr == E_OUTOFMEMORY)
        throw ComError(hr);
    return FillTemplate(HTML_CONSOLE_SCOPES_CARD, SUCCEEDED(hr)
                                                      ? Table(visit, resolution)
                                                      : FillTemplate(HTML_CONSOLE_UNRESOLVED, Html(GetCOMError(hr))));
}

} // namespace console
