#include "ObjectAdminPage/DestinationKinds.h"

#include "ObjectAdminPage/ObjectAdminPage.h"
#include "adminhelper/AdminBasics.h"
#include "adminhelper/Recipients.h"

namespace {

Markup BuildFileNameBlock(const SectionContext& context, std::wstring_view name, const Markup& directoryBlock)
{
    const FileNameOptions options = GetFileNameOptionFlags(name, context.access.usable, context.uniqueFileNames);
    return FillTemplate(HTML_FILE_NAME_BLOCK, Checked(name.empty()), Checked(!name.empty()), Html(name), directoryBlock,
                        context.access.Disabled(), context.access.ReadOnly(), options.extensionMark,
                        options.hasIdOption, options.idOption);
}

Markup BuildFileBlock(const SectionContext& context, const DestFile& file)
{
    return BuildFileNameBlock(context, file.name,
                              FillTemplate(HTML_DIRECTORY_BLOCK, Html(file.directory), context.access.ReadOnly()));
}

} // namespace

Markup BuildDiskSection(const SectionContext& context, const DestinationForm& form)
{
    return FillTemplate(HTML_DISK_SECTION, BuildFileBlock(context, form.file), Html(form.user),
                        Mark(form.hasPassword, PASSWORD_MASK), Checked(!form.serverDefault),
                        Checked(form.serverDefault), context.access.Disabled(), context.access.ReadOnly());
}

Markup BuildFtpSection(const SectionContext& context, const DestinationForm& form)
{
    return FillTemplate(HTML_FTP_SECTION, Html(form.host), form.port, Html(form.user),
                        Mark(form.hasPassword, PASSWORD_MASK), Html(form.account), BuildFileBlock(context, form.file),
                        Checked(!form.serverDefault), Checked(form.serverDefault), context.access.Disabled(),
                        context.access.ReadOnly());
}

Markup BuildMailSection(const SectionContext& context, const DestinationForm& form)
{
    const MailInserts mail(form.mail);
    const Markup documentText = context.isDocument ? FillTemplate(HTML_MAIL_DOCUMENT_HINT) : Markup();
    if (context.withoutAttachment) {
        return FillTemplate(HTML_MAIL_BODY_SECTION, mail.sender, mail.to, mail.cc, mail.subject, mail.message,
                            Checked(!form.serverDefault), Checked(form.serverDefault), context.access.Disabled(),
                            context.access.ReadOnly(), documentText);
    }
    return FillTemplate(HTML_MAIL_SECTION, mail.sender, mail.to, mail.cc, mail.subject, mail.message,
                        BuildFileNameBlock(context, form.file.name, {}), Checked(!form.serverDefault),
                        Checked(form.serverDefault), Checked(form.useAttachment), documentText,
                        context.access.Disabled(), context.access.ReadOnly());
}

Markup BuildInboxSection(const SectionContext& context, const DestinationForm& form)
{
    const PageContext& page = context.page;
    const std::optional<SWCharString> postedDefault = page.Posted(L"server_default");
    const bool serverDefault = postedDefault ? *postedDefault == L"true" : form.serverDefault;

    CComPtr<ISManagedDeliveryOptions> options;
    if (context.plugin)
        options = RequireOptions<ISManagedDeliveryOptions>(page, context.plugin);
    const RecipientPages pages =
        CObjectAdminPage::BuildRecipientPages(page, RecipientMode::Inbox, context.query.With(L"dest", DEST_INBOX));
    return FillTemplate(HTML_INBOX_SECTION, LoadDestManagedPropertiesHTML(page, context.repository, pages, options),
                        Checked(serverDefault), Checked(!serverDefault), context.access.Disabled());
}
