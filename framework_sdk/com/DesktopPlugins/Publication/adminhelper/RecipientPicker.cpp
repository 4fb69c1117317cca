/*
 * Builds the page on which users and groups are added to or removed from a choice that is still
 * only posted. LoadDestManagedAddRemoveHTML takes one of three views from the request: the groups
 * view fills two lists, and each of the user views fills one. Whichever view is shown, both ID
 * texts, the send option and the other posted fields are written back into the page, since the
 * choice is held nowhere else until it is saved.
 */
#include "adminhelper/Recipients.h"

#include "adminhelper/CompleteCollection.h"
#include "adminhelper/UserOptions.h"

namespace {

/// The page's script knows the views by these numbers.
enum View : std::size_t { viewGroups, viewAddUsers, viewRemoveUsers };

// An absent or unknown "uorgselect" falls back to the groups view.
View PostedView(const PageContext& page)
{
    const std::optional<SWCharString> view = page.Posted(L"uorgselect");
    if (view == L"add_users")
        return viewAddUsers;
    return view == L"rem_users" ? viewRemoveUsers : viewGroups;
}

/// The page's two lists. Only the first can go on over several pages.
struct Lists {
    UserOptions first;
    Markup second;
};

/// The posted page of the groups that are not chosen, and all that are. Like the users, the groups go on over pages,
/// so that the page costs what it shows, however many groups there are.
Lists BuildUserGroupOptions(const PageContext& caller, ISObjectRepository* repository, const SWCharString& chosen)
{
    const PageContext page = caller.For("BuildUserGroupOptions");
    // `exclude` turns the chosen IDs into the ones to leave out. The text filter is not applied to
    // groups, although the page carries it along.
    Lists lists{BuildUserOptions(page, repository,
                                 {.ids = chosen,
                                  .exclude = true,
                                  .kind = KIND_USER_GROUP,
                                  .nextStart = PostedPrincipalKey(page, L"start", KIND_USER_GROUP),
                                  .previousEnd = PostedPrincipalKey(page, L"end", KIND_USER_GROUP)})};
    // Without this return the query below would contain an empty "IN ()".
    if (chosen.empty())
        return lists;
    // `chosen` enters the query as bare text, so it must be an ID text as PostedIDText builds it.
    // The lower bound on PX_NAME and the ordering by PX_NAME belong together: they let the rows be
    // fetched in pieces, each starting after the last name of the one before.
    const SWCharString pattern =
        Concat({L"SELECT PX_ID, PX_NAME FROM DX_SYSTEMOBJECTS WHERE PX_KIND = '", KIND_USER_GROUP, L"' AND PX_ID IN (",
                chosen, L") AND PX_NAME > '%1' ORDER BY PX_NAME"});
    for (const auto& group : page.Require(GetItems(GetCompleteCollection(page, repository, {pattern})))) {
        lists.second += FillTemplate(HTML_OPTION_ROW, page.Require(Get(group, &ISInfoObject::get_ID)),
                                     Html(Described(Get(group, &ISInfoObject::get_Title))), Markup());
    }
    return lists;
}

/// The posted page of the users that can be added to `chosen`, or else removed from them.
UserOptions BuildUserOnlyOptions(const PageContext& page, ISObjectRepository* repository, const SWCharString& chosen,
                                 const SWCharString& filter, bool add)
{
    // With users 4 and 6 chosen, the add view lists everyone but these two, and the remove view
    // lists only them.
    return BuildUserOptions(page, repository,
                            {.ids = chosen,
                             .exclude = add,
                             .filter = filter,
                             .nextStart = PostedPrincipalKey(page, L"start", KIND_USER),
                             .previousEnd = PostedPrincipalKey(page, L"end", KIND_USER)});
}

} // namespace

Markup LoadDestManagedAddRemoveHTML(const PageContext& page, ISObjectRepository* repository,
                                    const RecipientPages& pages, std::wstring_view title, bool enabled)
{
    const View view = PostedView(page);
    const SWCharString filter = page.Posted(L"filter").value_or(L"");
    const SWCharString groups = PostedIDText(page, L"grouplist");
    const SWCharString users = PostedIDText(page, L"userlist");

    // The user views leave the second list empty.
    const Lists lists = view == viewGroups
                            ? BuildUserGroupOptions(page, repository, groups)
                            : Lists{BuildUserOnlyOptions(page, repository, users, filter, view == viewAddUsers)};

    const bool inbox = pages.mode == RecipientMode::Inbox;
    const Url directory(page.Directory());
    // Paging follows the first list alone, because the second is complete. Both names are
    // references into `lists`.
    const SWCharString& firstName = lists.first.first.name;
    const SWCharString& lastName = lists.first.last.name;
    // `view` indexes the label arrays and is also sent to the page as a number, so the order of
    // the enumerators must match both the arrays and the script.
    const Markup section = FillTemplate(
        HTML_RECIPIENT_PICKER_LISTS, directory, static_cast<LONG>(view),
        Html((inbox ? MSG_INBOX_FIRST_LABELS : MSG_SCHEDULE_FOR_FIRST_LABELS)[view]),
        Html(view == viewGroups ? MSG_GROUPS : MSG_USERS),
        Html((inbox ? MSG_INBOX_SECOND_LABELS : MSG_SCHEDULE_FOR_SECOND_LABELS)[view]), lists.first.options,
        lists.second, Html(filter), Html(firstName), Html(lastName), BuildRecipientPager(page, firstName, lastName),
        Mark(!enabled, L"d"), PlaceText(lists.first.first), PlaceText(lists.first.last));

    // "send_as" and "commit_newdest" are reduced to fixed words instead of being echoed. Anything
    // but "shortcut" becomes "copy", as it does when the form is saved.
    return FillTemplate(HTML_RECIPIENT_PICKER_PAGE, directory, section, Html(groups), Html(users),
                        page.Posted(L"send_as") == L"shortcut" ? Word(L"shortcut") : Word(L"copy"),
                        Mark(page.Posted(L"commit_newdest") == L"1", L"1"), Html(page.Posted(L"cleanup").value_or(L"")),
                        Url(pages.picker), Html(pages.form.Text()), Html(title),
                        Html(inbox ? MSG_INBOX_PICKER_HINT : MSG_SCHEDULE_FOR_PICKER_HINT));
}
