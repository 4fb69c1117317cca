/*
 * Shows and stores what happens after a scheduled run: auditing, plus one e-mail for success and
 * one for failure. The display handler reads the schedule into two MailBlock values and fills the
 * form from them. The submit handler turns the posted fields into two PostedMail values and writes
 * them to the schedule of m_pInfoObj, and FinishSchedulingSubmit then decides what follows. Both
 * directions go through the SMTP plug-in, which holds the e-mail options while they are read or
 * edited.
 */
#include "ObjectAdminPage/DeliverySettings.h"
#include "ObjectAdminPage/ObjectAdminPage.h"

namespace {

using Destinations = CComPtr<ISDestinationCollection>;

Destinations SuccessDestinations(const PageContext& page, ISNotificationSettings* settings)
{
    return page.Require(Get(settings, &ISNotificationSettings::get_SuccessDestinations), OnFailure::NoPage);
}

Destinations FailureDestinations(const PageContext& page, ISNotificationSettings* settings)
{
    return page.Require(Get(settings, &ISNotificationSettings::get_FailureDestinations), OnFailure::NoPage);
}

/// The form's part for one of the two e-mails.
struct MailBlock {
    // Also set for a first destination of another type, so the form shows the block as on.
    bool enabled = false;
    /// Neither holds for a destination that is no e-mail.
    bool usesDefaults = true;
    bool usesOwn = false;
    MailSettings mail;
};

// Looks at the first destination only. An empty list gives the default block: off, with the
// server's defaults preselected for when the user turns it on.
MailBlock ReadMailBlock(const PageContext& page, const CObjectAdminPage& owner, const Destinations& destinations)
{
    if (page.Require(GetCount(destinations)) < 1)
        return {};
    const auto destination = page.Require(GetItemAt(destinations, 1), OnFailure::NoPage);
    if (page.Require(Get(destination, &ISDestination::get_Name)) != PROGID_SMTP_W) {
        SAssertFailed("false", L"Unsupported type of notification.");
        return {.enabled = true, .usesDefaults = false};
    }

    // Without options of its own the block carries an empty MailSettings, so the text fields of
    // the form come out blank.
    const std::optional<MailSettings> own = owner.GetSMTPOptions(page, destination);
    return {true, !own, own.has_value(), own.value_or(MailSettings())};
}

bool IsOn(const PageContext& page, std::wstring_view field)
{
    // Every posted value other than "false" counts as on.
    return page.RequiredPosted(field) != L"false";
}

struct PostedMail {
    bool enabled = false;
    /// Nothing for the plug-in's defaults.
    std::optional<MailSettings> own;
};

// The switch named by `field` is read even when e-mail is off as a whole, so the form has to post
// it in either case. The fields with the suffix are read only when both switches are on.
PostedMail ReadPostedBlock(const PageContext& page, bool mailOn, std::wstring_view field, std::wstring_view suffix)
{
    if (!IsOn(page, field) || !mailOn)
        return {};
    // For the suffix "_fail_hidden" this reads "server_default_fail_hidden".
    if (page.RequiredPosted(Concat({L"server_default", suffix})) == L"true")
        return {.enabled = true};
    return {true, ReadPostedMail(page, suffix)};
}

/// Only a list's first destination belongs to the form.
void StoreBlock(const PageContext& page, const CObjectAdminPage& owner, const Destinations& destinations,
                const PostedMail& posted)
{
    const bool exists = page.Require(GetCount(destinations), OnFailure::NoPage) > 0;
    if (posted.enabled) {
        // An existing entry is reused, so saving the form twice does not add a second e-mail.
        // Either call can fail, and the Require below covers both.
        const auto destination = exists ? GetItemAt(destinations, 1)
                                        : Get(destinations, &ISDestinationCollection::Add, CComBSTR(PROGID_SMTP_W));
        owner.UpdateSMTPOption(page, page.Require(destination, OnFailure::NoPage), posted.own);
    } else if (exists) {
        // Collection positions start at 1. Further destinations stay in the list.
        page.Check(destinations->Delete(CComVariant(1)));
    }
}

void RemoveNotification(const PageContext& page, ISScheduleSettings* schedule)
{
    const auto properties = page.Require(Get(schedule, &ISScheduleSettings::get_Properties));
    // HandleGetNotification tests this same property, so once it is gone the form shows auditing
    // and both e-mails as off. An object that never had it passes through unchanged.
    if (IfSet(page, GetItem(properties, WP_PX_NOTIFICATION_W)))
        page.Check(properties->Delete(CComVariant(WP_PX_NOTIFICATION_W)));
}

} // namespace

std::optional<MailSettings> CObjectAdminPage::GetSMTPOptions(const PageContext& caller,
                                                             ISDestination* destination) const
{
    const PageContext page = caller.For("CReportAdminPage::GetSMTPOptions");
    const auto plugin = RequireDestinationPlugin(page, PROGID_SMTP_W, OnFailure::GenericErrorPage);
    // The options can only be read from the plug-in, so the destination's values have to be copied
    // into it first.
    page.Check(destination->CopyToPlugin(plugin));
    MailSettings mail = ReadMail(page, RequireOptions<ISSmtpDeliveryOptions>(page, plugin));
    // One filled field is enough to make the settings the destination's own: a subject alone
    // returns `mail`. A message that is present but empty counts as missing.
    if (!mail.sender && !mail.subject && mail.to.empty() && mail.cc.empty() && mail.message.value_or(L"").empty())
        return std::nullopt;
    return mail;
}

void CObjectAdminPage::UpdateSMTPOption(const PageContext& caller, ISDestination* destination,
                                        const std::optional<MailSettings>& own) const
{
    const PageContext page = caller.For("CReportAdminPage::UpdateSMTPOption");
    if (!own) {
        UseServerDefaults(page, destination, PROGID_SMTP_W);
        return;
    }
    const auto plugin = RequireDestinationPlugin(page, PROGID_SMTP_W, OnFailure::GenericErrorPage);
    // Loads the present options before the edit, so that whatever StoreMail leaves alone returns
    // unchanged with SetFromPlugin. A destination on the server's defaults has nothing to load.
    if (!IsDestinationEmpty(destination))
        page.Check(destination->CopyToPlugin(plugin));
    StoreMail(page, RequireOptions<ISSmtpDeliveryOptions>(page, plugin), *own);
    // Until this call the edits exist only in the plug-in.
    page.Check(destination->SetFromPlugin(plugin));
}

BOOL CObjectAdminPage::HandleGetNotification(IWASRequest* request, IWASErrorLog* log)
{
    return ServePage(request, log, "CReportAdminPage::HandleGetNotification", [&](const PageContext& page) {
        page.PreventCaching();
        const Url directory(page.Directory());
        const SchedulingMode mode = ReadSchedulingMode(page);
        const SWCharString packageId = page.ParameterOr(L"objpkgid", L"");
        // The package ID joins the query only when there is one. Both the submit link and the link
        // back to this form use the query, so the package is not lost between requests.
        const UrlQuery query = packageId.empty() ? mode.Query() : mode.Query().With(L"objpkgid", packageId);
        const auto schedule = page.Require(Get(m_pInfoObj, &ISInfoObject::get_SchedulingInfo), OnFailure::NoPage);

        LONG audit = 0;
        MailBlock success;
        MailBlock failure;
        // Without the property the settings are not read: `audit` stays 0 and both blocks keep
        // their defaults.
        if (IfSet(page, Get(schedule, &ISScheduleSettings::get_Property, CComBSTR(WP_PX_NOTIFICATION_W)))) {
            const auto settings =
                page.Require(Get(schedule, &ISScheduleSettings::get_Notifications), OnFailure::NoPage);
            audit = page.Require(Get(settings, &ISNotificationSettings::get_AuditOption));
            success = ReadMailBlock(page, *this, SuccessDestinations(page, settings));
            failure = ReadMailBlock(page, *this, FailureDestinations(page, settings));
        }

        // The option is compared as a whole value. With both flags set, `auditsBoth` ticks both
        // boxes; with qvAuditOnSuccess alone, only the first is ticked.
        const bool auditsBoth = audit == (qvAuditOnSuccess | qvAuditOnFailure);
        const MailInserts good(success.mail);
        const MailInserts bad(failure.mail);
        const ScheduleButtons buttons = BuildScheduleButtons(page, mode, packageId, false);
        // The inserts fill the template by position, so their order has to follow its
        // placeholders: the success block first, then the failure block with the same nine values.
        return page.Write(FillTemplate(
            HTML_NOTIFICATION_PAGE, directory, Url(BuildCommandURL(page, L"set_notification", query)), Flag(audit != 0),
            Checked(auditsBoth || audit == qvAuditOnSuccess), Checked(auditsBoth || audit == qvAuditOnFailure),
            Flag(success.enabled || failure.enabled), Checked(success.enabled), Checked(success.usesDefaults),
            Checked(success.usesOwn), good.sender, good.to, good.cc, good.subject, good.message,
            Checked(failure.enabled), Checked(failure.usesDefaults), Checked(failure.usesOwn), bad.sender, bad.to,
            bad.cc, bad.subject, bad.message, Url(BuildCommandURL(page, L"notification", query)),
            mode.Access().Disabled(), mode.Access().ReadOnly(), Flag(mode.editable), buttons.schedule, buttons.update,
            buttons.reset, buttons.cancel, Flag(mode.reschedule)));
    });
}

BOOL CObjectAdminPage::HandleUpdateNotification(IWASRequest* request, IWASErrorLog* log)
{
    return ServePage(request, log, "CObjectAdminPage::HandleUpdateNotification", [&](const PageContext& page) {
        page.PreventCaching();
        // The value itself is not used; the call only insists that the request names an object.
        page.RequiredParameter(L"id");
        const auto schedule = page.Require(Get(m_pInfoObj, &ISInfoObject::get_SchedulingInfo));
        const auto settings = page.Require(Get(schedule, &ISScheduleSettings::get_Notifications), OnFailure::NoPage);

        const bool auditOn = IsOn(page, L"auditnotifyenabled");
        const bool mailOn = IsOn(page, L"emailnotifyenabled");
        if (auditOn || mailOn) {
            // With auditing off, neither audit box is read and the option becomes 0, which is what
            // a form with only e-mail turned on stores.
            LONG audit = auditOn && IsOn(page, L"auditsucceed") ? qvAuditOnSuccess : 0;
            audit |= auditOn && IsOn(page, L"auditfail") ? qvAuditOnFailure : 0;
            // Both blocks are read before the first write below, so a missing field ends the
            // handler while the settings are still untouched.
            const PostedMail success = ReadPostedBlock(page, mailOn, L"emailnotifybasedonsuccess", L"_success_hidden");
            const PostedMail failure = ReadPostedBlock(page, mailOn, L"emailnotifybasedonfail", L"_fail_hidden");

            page.Check(settings->put_AuditOption(audit));
            StoreBlock(page, *this, SuccessDestinations(page, settings), success);
            StoreBlock(page, *this, FailureDestinations(page, settings), failure);
        } else {
            // With auditing and e-mail both off, the whole property goes rather than being stored
            // with empty settings.
            RemoveNotification(page, schedule);
        }
        // The redisplay reads the same m_pInfoObj, so it shows the values just set.
        return FinishSchedulingSubmit(page, [&] { return HandleGetNotification(request, log); });
    });
}
