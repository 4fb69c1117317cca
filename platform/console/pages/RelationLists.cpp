/*
 * Shows, searches and changes the publication's lists of IDs, with one set of functions for all of
 * them. What differs between the lists stands in the RelationList constants: the getter, the table
 * and filter that say what may be entered, and the texts. ListCard renders the start of a list and
 * the address of ServeCandidates, whose entries carry fields named "add_" or "remove_" plus the
 * list's key. Posted with the Properties form, such a field reaches ApplyListChange, which alters
 * the open publication and leaves the commit to its caller.
 */
#include "console/pages/RelationLists.h"

#include "api/Kinds.h"
#include "api/Messages.h"
#include "api/Templates.h"
#include "console/Responses.h"
#include "console/pages/Pages.h"

#include <algorithm>

namespace console {
namespace {

using SWCharStringConv::ToString;

constexpr LONG MAX_ENTRIES = 50;
constexpr std::size_t MAX_CANDIDATES = 20;

constexpr wchar_t IS_PRINCIPAL[] = L"PX_KIND IN ('User', 'UserGroup')";

// The order matters to ApplyListChange, which stops at the first list that has a field in the
// form.
const RelationList* const LISTS[] = {&DOCUMENTS, &PROFILES, &PRINCIPALS, &EXCLUDED_PRINCIPALS};

void Add(const Visit& visit, const RelationList& list, ISObjectRelativeIDs* ids, LONG id)
{
    // Repeats the condition by which ServeCandidates searches, as the posted ID need not come from
    // that search. It runs before the list is touched, so a refused ID leaves the old entry of a
    // single-entry list in place.
    if (visit
            .Query(Concat({L"SELECT PX_ID FROM ", list.table, L" WHERE ", list.filter, L" AND PX_ID = ", ToString(id)}))
            .empty())
        throw ComError(E_INVALIDARG, LoadMessage(MSG_CONSOLE_NOT_FOR_LIST, id));
    // An entry that is already there counts as success. For a single-entry list this also avoids
    // clearing and refilling it with the same ID.
    if (Holds(ids, id))
        return;
    if (list.single)
        ThrowIfFailed(ids->Clear());
    ThrowIfFailed(ids->Add(id));
}

// The string is static because DOCUMENTS keeps only a view of it; a local string would be gone by
// the time the filter is used.
std::wstring_view IsDocument()
{
    static const std::wstring condition = KindHasRole(KIND_ROLE_DOCUMENT) + L" AND PX_INSTANCE = 0";
    return condition;
}

} // namespace

// Not constexpr like the others, since its filter is put together at run time.
const RelationList DOCUMENTS{L"documents",
                             &ISPublication::get_Documents,
                             INFO_OBJECTS,
                             IsDocument(),
                             MSG_CONSOLE_DOCUMENT,
                             MSG_CONSOLE_FIND_DOCUMENT,
                             MSG_CONSOLE_NO_DOCUMENT,
                             true};
// A constexpr object would normally be local to this file. The extern declaration in the header,
// seen first, is what lets other files use it.
constexpr RelationList PROFILES{
    L"profiles",          &ISPublication::get_Profiles, SYSTEM_OBJECTS,         L"PX_KIND = 'Profile'",
    MSG_CONSOLE_PROFILES, MSG_CONSOLE_FIND_PROFILE,     MSG_CONSOLE_NO_PROFILES};
constexpr RelationList PRINCIPALS{
    L"principals",          &ISPublication::get_Principals, SYSTEM_OBJECTS,           IS_PRINCIPAL,
    MSG_CONSOLE_PRINCIPALS, MSG_CONSOLE_FIND_PRINCIPAL,     MSG_CONSOLE_NO_PRINCIPALS};
constexpr RelationList EXCLUDED_PRINCIPALS{L"excluded",
                                           &ISPublication::get_ExcludedPrincipals,
                                           SYSTEM_OBJECTS,
                                           IS_PRINCIPAL,
                                           MSG_CONSOLE_EXCLUDED,
                                           MSG_CONSOLE_FIND_EXCLUDED,
                                           MSG_CONSOLE_NO_EXCLUDED};

bool Holds(ISObjectRelativeIDs* ids, LONG id)
{
    // An ID that is missing from the list comes back as E_ITEM_NOT_FOUND, which OrUnset turns into
    // 0. Other failures throw and are not taken for "not held".
    return OrUnset(Get(ids, &ISObjectRelativeIDs::get_Item, CComVariant(KeyOf(id)))) != 0;
}

ListStart ReadStart(ISPublication* publication, const RelationList& list)
{
    // Of a list with 53 entries this gives the first 50 IDs and an `omitted` of 3; with 50 or
    // fewer, `omitted` is 0.
    return ReadStart(Get(publication, list.getter).OrThrow(), MAX_ENTRIES);
}

Markup ListCard(const Visit& visit, ISPublication* publication, const RelationList& list)
{
    const ListStart start = ReadStart(publication, list);
    // The titles must be looked up in the list's own table, as Titles reads from a single one.
    const Titles titles(visit, list.table, start.ids);
    Markup entries;
    for (const LONG id : start.ids)
        entries += FillTemplate(HTML_CONSOLE_LIST_ENTRY, Html(titles.Of(id)), Html(list.key), id);
    if (start.ids.empty())
        entries += FillTemplate(HTML_CONSOLE_LIST_NOTE, Html(list.whenEmpty));
    if (start.omitted > 0)
        entries += FillTemplate(HTML_CONSOLE_LIST_NOTE, Html(LoadMessage(MSG_CONSOLE_AND_MORE, Count{start.omitted})));

    const UrlQuery search = UrlQuery().With(L"id", IdOf(publication)).With(L"list", list.key);
    return FillTemplate(HTML_CONSOLE_LIST_CARD, Html(list.key), Html(list.heading), entries, Html(list.searchLabel),
                        Url(search.After(L"candidates")), SavedNote(visit, list.key));
}

std::wstring_view ApplyListChange(const Visit& visit, ISPublication* publication)
{
    const Values& form = visit.request.form;
    // Only one list is changed per form: the loop returns at the first match, and fields for later
    // lists are not looked at.
    for (const RelationList* list : LISTS) {
        const std::optional<LONG> added = form.OptionalNumber(Concat({L"add_", list->key}));
        const std::optional<LONG> removed = form.OptionalNumber(Concat({L"remove_", list->key}));
        if (!added && !removed)
            continue;

        const CComPtr<ISObjectRelativeIDs> ids = Get(publication, list->getter).OrThrow();
        if (added)
            Add(visit, *list, ids, *added);
        // Removing an ID that is no longer held does nothing, so sending the same form twice does
        // not fail.
        if (removed && Holds(ids, *removed))
            ThrowIfFailed(ids->Delete(CComVariant(KeyOf(*removed))));
        // This view stays valid after the return, because it refers to the key of a constant and
        // not to the form.
        return list->key;
    }
    return {};
}

Response ServeCandidates(const Visit& visit)
{
    const Values& query = visit.request.query;
    // LISTS holds pointers, and the projection reads `key` through them. The result is therefore a
    // pointer to a pointer, hence the double dereference below.
    const auto* named = std::ranges::find(LISTS, query.Text(L"list"), &RelationList::key);
    if (named == std::end(LISTS))
        throw ComError(E_INVALIDARG, LoadMessage(MSG_INVALID_PARAMETER, L"list"));
    const RelationList& list = **named;

    const CComPtr<ISObjectRelativeIDs> ids = Get(OpenPublication(visit), list.getter).OrThrow();
    const Excerpt found =
        ReadExcerpt(visit, MAX_CANDIDATES,
                    Concat({L"PX_ID, PX_NAME, PX_KIND FROM ", list.table, L" WHERE ", list.filter, L" AND ",
                            NameContains(Trim(query.Text(L"find"))), L" ORDER BY PX_NAME, PX_ID"}));
    Markup entries;
    for (const auto& object : found.objects) {
        const LONG id = IdOf(object);
        const bool held = Holds(ids, id);
        const bool isGroup = TextProperty(object, WP_PX_KIND_W) == KIND_USER_GROUP;
        // The field's name must match what ApplyListChange puts together: for the profiles,
        // "add_profiles" or "remove_profiles", with the object's ID beside it. Whether the ID is
        // held now decides which of the two is offered.
        entries += FillTemplate(HTML_CONSOLE_CANDIDATE, Html(Concat({held ? L"remove_" : L"add_", list.key})), id,
                                Html(held ? MSG_CONSOLE_REMOVE : MSG_CONSOLE_ADD), Html(TitleOf(object)),
                                Mark(isGroup, Html(MSG_CONSOLE_GROUP)));
    }
    // One note serves both cases. `more` implies that there are entries, so testing it is enough
    // to choose the text.
    if (found.objects.empty() || found.more)
        entries +=
            FillTemplate(HTML_CONSOLE_LIST_NOTE, Html(found.more ? MSG_CONSOLE_MORE_MATCHES : MSG_CONSOLE_NO_MATCH));
    return Page(entries);
}

} // namespace console
