/*
 * Moves the chosen users and groups between the posted ID texts, the HTML that shows them and the
 * ID list stored with a delivery. For display, LoadDestManagedPropertiesHTML settles the send
 * option and the stored recipients, and LoadDestManagedSendListHTML then lets posted lists replace
 * those and fetches one page of names. For saving, SetManagedOptions writes the options and hands
 * the list to UpdateSendToList, which touches only the entries that differ. Display drops the
 * pieces of a posted text that are no ID, whereas saving goes through ReadPostedPrincipals, which
 * ends the handler on them.
 */
#include "adminhelper/Recipients.h"

#include "BasicPage/Paging.h"
#include "BasicPage/RequestText.h"
#include "adminhelper/ListedObjects.h"
#include "adminhelper/UserOptions.h"
#include "common/QueryPager.h"

namespace {

/// The one bit of the inbox's destination option that does not survive a save.
constexpr LONG DESTINATION_OPTION_DROPPED = 0x10;

// Any text but "shortcut", an empty one included, means a copy.
QvSendOption SendOptionOf(std::wstring_view posted)
{
    return posted == L"shortcut" ? qvSendShortcut : qvSendCopy;
}

SWCharString RequiredField(const PageContext& page, std::wstring_view name)
{
    return page.RequiredPosted(name, LoadMessage(MSG_MISSING_POST_VALUE, name));
}

} // namespace

std::vector<LONG> ReadIDText(std::wstring_view text)
{
    std::vector<LONG> ids = ReadIDs(text, L',', "SStringConv::FromString(id, long_val)");
    // Negative numbers parse but are dropped, so "5,-3,8" yields 5 and 8. Zero is kept.
    std::erase_if(ids, [](LONG id) { return id < 0; });
    return ids;
}

void ParseIDText(std::wstring_view text, PXSet<LONG>& ids)
{
    for (const LONG id : ReadIDText(text))
        ids.Add(id);
}

// The text is rebuilt from the parsed numbers, so nothing else that the request sent reaches the
// queries and HTML made from it.
SWCharString PostedIDText(const PageContext& page, std::wstring_view name)
{
    return JoinIDs(ReadIDText(page.Posted(name).value_or(L"")));
}

Markup BuildRecipientPager(const PageContext& page, std::wstring_view firstName, std::wstring_view lastName)
{
    return BuildPrevNextNavigation(page.Directory(), firstName.empty(), lastName.empty(),
                                   OwnUrl::Call(L"javascript:onNext()"), OwnUrl::Call(L"javascript:onPrevious()"));
}

Markup LoadDestManagedPropertiesHTML(const PageContext& caller, ISObjectRepository* repository,
                                     const RecipientPages& pages, ISManagedDeliveryOptions* options,
                                     std::wstring_view ids)
{
    const PageContext page = caller.For("LoadDestManagedPropertiesHTML");
    // This mode has no send option and takes the caller's `ids`. The inbox branch below ignores
    // `ids` and reads its recipients from `options`.
    if (pages.mode == RecipientMode::ScheduleFor)
        return FillTemplate(HTML_SCHEDULE_FOR_SECTION, LoadDestManagedSendListHTML(page, repository, pages, ids));

    // A posted choice wins over the stored one, so that an unsaved change survives when the form
    // is shown again. Copy is the default when there is neither.
    QvSendOption sendAs = qvSendCopy;
    if (const std::optional<SWCharString> posted = page.Posted(L"send_as"))
        sendAs = SendOptionOf(*posted);
    else if (options)
        sendAs = page.Require(Get(options, &ISManagedDeliveryOptions::get_SendOption));

    // With null options this stays null, and the list starts out empty.
    CComPtr<ISIdList> recipients;
    if (options)
        recipients = page.Require(Get(options, &ISManagedDeliveryOptions::get_Recipients));
    PXSet<LONG> stored;
    const SWCharString storedText = BuildIDSetFromManagedDests(page, recipients, stored);

    const auto mark = [&](QvSendOption option) { return Markup(L" ") + Mark(sendAs == option, L"CHECKED"); };
    return FillTemplate(HTML_INBOX_SETTINGS, mark(qvSendShortcut), mark(qvSendCopy),
                        LoadDestManagedSendListHTML(page, repository, pages, storedText));
}

Markup LoadDestManagedSendListHTML(const PageContext& page, ISObjectRepository* repository, const RecipientPages& pages,
                                   std::wstring_view ids)
{
    UserOptionsQuery query{.ids = SWCharString(ids),
                           .withGroups = true,
                           .filter = page.Posted(L"filter").value_or(L""),
                           .nextStart = PostedPrincipalKey(page, L"start"),
                           .previousEnd = PostedPrincipalKey(page, L"end")};
    UsersAndGroups chosen;
    // The presence of "grouplist", not its content, tells that the request carries a choice. An
    // empty posted list means that nobody is chosen and must not bring back the stored recipients.
    if (page.Posted(L"grouplist")) {
        chosen = {PostedIDText(page, L"userlist"), PostedIDText(page, L"grouplist")};
        // Groups go first: groups 12 and users 7 and 9 make the query's list 12, 7, 9.
        query.ids = chosen.groups;
        if (!chosen.users.empty())
            AppendSeparated(query.ids, L",", chosen.users);
    } else {
        // Stored IDs do not tell users from groups, so the repository has to sort them. The query
        // keeps the unsplit `ids`.
        chosen = SplitUsersAndGroups(page, repository, ids);
    }

    const UserOptions list = BuildUserOptions(page, repository, query);
    return FillTemplate(HTML_RECIPIENT_LIST, Url(pages.picker), Html(chosen.groups), Html(chosen.users), list.options,
                        BuildRecipientPager(page, list.first.name, list.last.name), Html(list.first.name),
                        Html(list.first.kind), Html(list.last.name), Html(list.last.kind), Url(pages.form),
                        Url(page.Directory()),
                        Html(pages.mode == RecipientMode::Inbox ? MSG_INBOX_LIST : MSG_SCHEDULE_FOR_LIST),
                        PlaceText(list.first), PlaceText(list.last));
}

SWCharString BuildIDSetFromManagedDests(const PageContext& caller, ISIdList* recipients, PXSet<LONG>& ids)
{
    if (!recipients)
        return {};
    const std::vector<LONG> stored = caller.For("BuildIDSetFromManagedDests").Require(GetItems(recipients));
    for (const LONG id : stored) {
        SVERIFY(id != 0);
        ids.Add(id);
    }
    // Joined from the vector and not from the set, so the text keeps the stored order.
    return JoinIDs(stored);
}

PostedPrincipals ReadPostedPrincipals(const PageContext& page, ISObjectRepository* repository)
{
    // Checks go from presence to syntax to kind, so RequireListed sees only well-formed IDs.
    const auto read = [&](std::wstring_view field, Listed kind) {
        // Unlike ReadIDText, this reading can refuse the text as a whole instead of skipping a bad
        // piece.
        const std::optional<std::vector<LONG>> ids = ReadIDList(RequiredField(page, field), L',');
        if (!ids)
            page.FailInvalidValue(LoadMessage(MSG_INVALID_PARAMETER, field));
        RequireListed(page, repository, kind, field, *ids);
        return *ids;
    };
    PostedPrincipals posted;
    // Groups are read first, so when both fields are wrong the error page names "grouplist".
    posted.groups = read(L"grouplist", Listed::Groups);
    posted.users = read(L"userlist", Listed::Users);
    return posted;
}

void SetManagedOptions(const PageContext& caller, ISObjectRepository* repository, IUnknown* options)
{
    const PageContext page = caller.For("SetManagedOptions");
    const auto inbox = page.Require(GetInterface<ISManagedDeliveryOptions>(options), OnFailure::NoPage);
    // The value is not used. The read ends the handler before the first write if the option cannot
    // be had.
    page.Require(Get(inbox, &ISManagedDeliveryOptions::get_SendOption), OnFailure::NoPage);
    page.Check(inbox->put_SendOption(SendOptionOf(RequiredField(page, L"send_as"))));
    // Options without this value are left without it; any other failure ends the handler in
    // Require. Only the one bit is cleared: 0x13 is written back as 0x03.
    if (const Result<LONG> mask = Get(inbox, &ISManagedDeliveryOptions::get_DestinationOption);
        mask.hr != E_ITEM_NOT_FOUND)
        page.Check(inbox->put_DestinationOption(page.Require(mask) & ~DESTINATION_OPTION_DROPPED));
    UpdateSendToList(page, repository,
                     page.Require(Get(inbox, &ISManagedDeliveryOptions::get_Recipients), OnFailure::NoPage));
}

// Turns the stored list into the posted one by deleting and adding single entries. With 5, 9, 7
// stored and 12, 7, 3 posted, 7 stays, 9 and 5 are deleted, then 3 and 12 are added, which leaves
// 7, 3, 12.
void UpdateSendToList(const PageContext& caller, ISObjectRepository* repository, ISIdList* recipients)
{
    const PageContext page = caller.For("UpdateSendToList");
    // Both lists are read and checked before the first deletion, so a rejected ID leaves the
    // recipients as they were.
    const PostedPrincipals posted = ReadPostedPrincipals(page, repository);
    PXSet<LONG> wanted;
    for (const std::vector<LONG>* ids : {&posted.groups, &posted.users}) {
        for (const LONG id : *ids)
            wanted.Add(id);
    }

    // From the end, so that a removal does not move the entries that are still to be visited.
    for (LONG position = page.Require(GetCount(recipients)); position >= 1; --position) {
        const LONG id = page.Require(GetItemAt(recipients, position));
        SVERIFY(id != 0);
        // A match is also taken out of `wanted`. What remains there after the loop is exactly what
        // has to be added, and a second entry with the same ID finds no match and is deleted.
        if (!wanted.Remove(id))
            page.Check(recipients->Delete(CComVariant(position)));
    }
    for (const LONG id : wanted)
        page.Check(recipients->Add(id));
}
