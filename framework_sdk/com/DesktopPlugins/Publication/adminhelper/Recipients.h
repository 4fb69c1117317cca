// The users and groups that get an inbox delivery, or for whom an object is scheduled.
//
// Until its form is saved, a choice lives only in the posted ID texts "grouplist" and "userlist", which travel between
// the form and the page that edits them. A failure ends the handler with its error page.
#pragma once

#include "BasicPage/PageContext.h"
#include "api/Delivery.h"
#include "vklib/Containers.h"

enum class RecipientMode { Inbox, ScheduleFor };

struct RecipientPages {
    RecipientMode mode;
    /// The URL of the form that shows the chosen users and groups.
    OwnUrl form;
    /// The URL of the page that adds and removes them.
    OwnUrl picker;
};

/// The IDs in a posted ID text, in order. The first empty piece ends it, and a piece that is no ID is skipped.
std::vector<LONG> ReadIDText(std::wstring_view text);
void ParseIDText(std::wstring_view text, PXSet<LONG>& ids);
/// The posted field reduced to its IDs; empty when it is absent.
SWCharString PostedIDText(const PageContext& page, std::wstring_view name);

/// The users and groups of the posted fields "userlist" and "grouplist".
struct PostedPrincipals {
    std::vector<LONG> users;
    std::vector<LONG> groups;
};
/// The one reading of both lists, for every form that posts them. Ends the handler with the invalid-value page when
/// a list is not one of IDs, or when "userlist" names anything but users or "grouplist" anything but groups, as the
/// picker offers them; and with the missing-value page when either is absent.
PostedPrincipals ReadPostedPrincipals(const PageContext& page, ISObjectRepository* repository);

/// The links to a list's neighbouring pages, which static/recipients.js follows by posting the form.
Markup BuildRecipientPager(const PageContext& page, std::wstring_view firstName, std::wstring_view lastName);

// Showing the choice. What the request posts takes the place of what is stored.

/// The inbox's settings, from `options` unless that is null; or the schedule-for list, of `ids`.
Markup LoadDestManagedPropertiesHTML(const PageContext& caller, ISObjectRepository* repository,
                                     const RecipientPages& pages, ISManagedDeliveryOptions* options,
                                     std::wstring_view ids = {});
Markup LoadDestManagedSendListHTML(const PageContext& page, ISObjectRepository* repository, const RecipientPages& pages,
                                   std::wstring_view ids);
/// Adds the recipients, of which there may be no list, to `ids` and answers them as an ID text.
SWCharString BuildIDSetFromManagedDests(const PageContext& caller, ISIdList* recipients, PXSet<LONG>& ids);

// Editing it

/// The whole page that adds and removes users and groups. It stores nothing.
Markup LoadDestManagedAddRemoveHTML(const PageContext& page, ISObjectRepository* repository,
                                    const RecipientPages& pages, std::wstring_view title, bool enabled);

// Storing it

/// Writes the posted send option and recipients into the inbox plug-in's options.
void SetManagedOptions(const PageContext& caller, ISObjectRepository* repository, IUnknown* options);
/// Recipients that stay keep their order; new ones follow by ascending ID.
void UpdateSendToList(const PageContext& caller, ISObjectRepository* repository, ISIdList* recipients);
