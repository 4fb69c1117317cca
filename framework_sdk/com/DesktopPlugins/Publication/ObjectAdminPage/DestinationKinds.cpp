#include "ObjectAdminPage/DestinationKinds.h"

#include "ObjectAdminPage/ListEdits.h"
#include "ObjectAdminPage/ObjectAdminPage.h"
#include "adminhelper/Recipients.h"

#include <algorithm>

namespace {

using Disk = ISDiskDeliveryOptions;
using Ftp = ISFtpDeliveryOptions;
using Smtp = ISSmtpDeliveryOptions;
using Inbox = ISManagedDeliveryOptions;

constexpr LONG MAX_PORT = 65535;

/// Copies an option that is set into its field, and notes that the destination has settings of its own.
template <class T>
void Take(const PageContext& page, DestinationForm& form, T& field, Result<T> option)
{
    if (std::optional<T> value = IfSet(page, std::move(option))) {
        field = std::move(*value);
        form.serverDefault = false;
    }
}

DestinationForm ReadFileOptions(const PageContext& page, Disk* options)
{
    DestinationForm form;
    SWCharString password;
    Take(page, form, form.user, Get(options, &Disk::get_UserName));
    Take(page, form, password, Get(options, &Disk::get_Password));
    Take(page, form, form.file, GetDestFileDirAndName(page.Require(Get(options, &Disk::get_DestinationFiles))));
    form.hasPassword = !password.empty();
    return form;
}

DestinationForm ReadDisk(const PageContext& page, ISDeliveryPlugin* plugin)
{
    DestinationForm form = ReadFileOptions(page, RequireOptions<Disk>(page, plugin));
    form.hasPassword = form.hasPassword && !form.user.empty();
    return form;
}

DestinationForm ReadFtp(const PageContext& page, ISDeliveryPlugin* plugin)
{
    const auto options = RequireOptions<Ftp>(page, plugin);
    DestinationForm form = ReadFileOptions(page, options);
    Take(page, form, form.host, Get(options, &Ftp::get_ServerName));
    Take(page, form, form.port, Get(options, &Ftp::get_Port));
    Take(page, form, form.account, Get(options, &Ftp::get_Account));
    return form;
}

DestinationForm ReadSmtp(const PageContext& page, ISDeliveryPlugin* plugin)
{
    const auto options = RequireOptions<Smtp>(page, plugin);
    DestinationForm form;
    form.mail = ReadMail(page, options);
    const MailSettings& mail = form.mail;
    form.serverDefault = !mail.sender && !mail.subject && !mail.message && mail.to.empty() && mail.cc.empty();

    VARIANT_BOOL attach = VARIANT_TRUE;
    Take(page, form, attach, Get(options, &Smtp::get_EnableAttachments));
    form.useAttachment = attach != VARIANT_FALSE;
    if (const auto attachment = IfSet(page, GetItemAt(page.Require(Get(options, &Smtp::get_Attachments)), 1))) {
        form.file.name = IfSet(page, Get(*attachment, &ISAttachment::get_EmbedName)).value_or(L"");
        form.serverDefault = false;
    }
    return form;
}

DestinationForm ReadInbox(const PageContext& page, ISDeliveryPlugin* plugin)
{
    const auto options = RequireOptions<Inbox>(page, plugin);
    const auto recipients = page.Require(Get(options, &Inbox::get_Recipients));
    DestinationForm form;
    form.serverDefault = IfSet(page, Get(options, &Inbox::get_SendOption)).value_or(qvSendCopy) == qvSendCopy &&
                         IfSet(page, GetItemAt(recipients, 1)).value_or(0) == 0;
    return form;
}

void StoreCredentials(const PageContext& page, Disk* options)
{
    page.Check(options->put_UserName(CComBSTR(page.RequiredPosted(L"user"))));
    if (const SWCharString password = page.RequiredPosted(L"password"); password != PASSWORD_MASK)
        page.Check(options->put_Password(CComBSTR(password)));
}

void StoreFile(const PageContext& page, Disk* options)
{
    CObjectAdminPage::SetDestFiles(page, page.Require(Get(options, &Disk::get_DestinationFiles)));
}

void StoreDisk(const PageContext& page, ISDeliveryPlugin* plugin, ISObjectRepository* /*repository*/)
{
    const auto options = RequireOptions<Disk>(page, plugin);
    StoreCredentials(page, options);
    StoreFile(page, options);
}

LONG ReadPostedPort(const PageContext& page)
{
    const LONG port = SWCharStringConv::FromString(page.RequiredPosted(L"port")).value_or(-1);
    if (port < 0 || port > MAX_PORT)
        page.FailInvalidValue(LoadMessage(MSG_INVALID_PORT));
    return port;
}

void StoreFtp(const PageContext& page, ISDeliveryPlugin* plugin, ISObjectRepository* /*repository*/)
{
    const auto options = RequireOptions<Ftp>(page, plugin);
    StoreCredentials(page, options);
    page.Check(options->put_ServerName(CComBSTR(page.RequiredPosted(L"host"))));
    page.Check(options->put_Port(ReadPostedPort(page)));
    page.Check(options->put_Account(CComBSTR(page.RequiredPosted(L"account"))));
    StoreFile(page, options);
}

void StoreSmtp(const PageContext& page, ISDeliveryPlugin* plugin, ISObjectRepository* /*repository*/)
{
    const auto options = RequireOptions<Smtp>(page, plugin);
    StoreMail(page, options, ReadPostedMail(page));
    const bool attach = page.RequiredPosted(L"useattachment") == L"true";
    page.Check(options->put_EnableAttachments(ToVariantBool(attach)));
    if (!attach)
        return;
    const auto attachments = page.Require(Get(options, &Smtp::get_Attachments));
    page.Check(DeleteAllItems(attachments));
    page.Check(attachments->Add(CComBSTR(L""), CComBSTR(ReadPostedFileName(page))));
}

void StoreInbox(const PageContext& page, ISDeliveryPlugin* plugin, ISObjectRepository* repository)
{
    SetManagedOptions(page, repository, page.Require(Get(plugin, &ISDeliveryPlugin::get_ScheduleOptions)));
}

constexpr DestinationKind KINDS[] = {
    {L"disk", PROGID_DISK_W, ReadDisk, BuildDiskSection, StoreDisk},
    {L"ftp", PROGID_FTP_W, ReadFtp, BuildFtpSection, StoreFtp},
    {L"smtp", PROGID_SMTP_W, ReadSmtp, BuildMailSection, StoreSmtp},
    {DEST_INBOX, PROGID_MANAGED_W, ReadInbox, BuildInboxSection, StoreInbox},
};

} // namespace

const DestinationKind* FindDestinationKind(std::wstring_view DestinationKind::*key, std::wstring_view text)
{
    const DestinationKind* kind = std::ranges::find(KINDS, text, key);
    return kind == std::end(KINDS) ? nullptr : kind;
}

void CObjectAdminPage::SetDestFiles(const PageContext& caller, ISStringList* files)
{
    const PageContext page = caller.For("CObjectAdminPage::SetDestFiles");
    DestFile file{page.RequiredPosted(L"dir")};
    file.name = ReadPostedFileName(page);
    page.Check(SetDestFile(files, file));
}
