#include "ObjectAdminPage/DestinationKinds.h"

#include "ObjectAdminPage/ObjectAdminPage.h"
#include "adminhelper/AdminBasics.h"
#include "adminhelper/Recipients.h"

namespace {

struct Marks {
    Marks(bool editable, bool serverDefault)
        : own(Mark(!serverDefault, L"CHECKED")), byDefault(Mark(serverDefault, L"CHECKED")),
          disabled(Mark(!editable, L"DISABLED")), readOnly(Mark(!editable, L"READONLY"))
    {
    }

    Markup own;
    Markup byDefault;
    Markup disabled;
    Markup readOnly;
};

Markup BuildFileNameBlock(const SectionContext& context, const Marks& marks, std::wstring_view name,
                          const Markup& directoryBlock)
{
    const FileNameOptions options = GetFileNameOptionFlags(name, context.editable, context.uniqueFileNames);
    return FillTemplate(HTML_FILE_NAME_BLOCK, Mark(name.empty(), L"CHECKED"), Mark(!name.empty(), L"CHECKED"),
                        Html(name), directoryBlock, marks.disabled, marks.readOnly, options.extensionMark,
                        options.hasIdOption, options.idOption);
}

Markup BuildFileBlock(const SectionContext& context, const Marks& marks, const DestFile& file)
{
    return BuildFileNameBlock(context, marks, file.name,
                              FillTemplate(HTML_DIRECTORY_BLOCK, Html(file.directory), marks.readOnly));
}

} // namespace

Markup BuildDiskSection(const SectionContext& context, const DestinationForm& form)
{
    const Marks marks(context.editable, form.serverDefault);
    return FillTemplate(HTML_DISK_SECTION, BuildFileBlock(context, marks, form.file), Html(form.user),
                        Mark(form.hasPassword, PASSWORD_MASK), marks.own, marks.byDefault, marks.disabled,
                        marks.readOnly);
}

Markup BuildFtpSection(const SectionContext& context, const DestinationForm& form)
{
    const Marks marks(context.editable, form.serverDefault);
    return FillTemplate(HTML_FTP_SECTION, Html(form.host), form.port, Html(form.user),
                        Mark(form.hasPassword, PASSWORD_MASK), Html(form.account),
                        BuildFileBlock(context, marks, form.file), marks.own, marks.byDefault, marks.disabled,
                        marks.readOnly);
}

Markup BuildMailSection(const SectionContext& context, const DestinationForm& form)
{
    const Marks marks(context.editable, form.serverDefault);
    const MailInserts mail(form.mail);
    const Markup documentText = context.isDocument ? FillTemplate(HTML_MAIL_DOCUMENT_HINT) : Markup();
    if (context.withoutAttachment) {
        return FillTemplate(HTML_MAIL_BODY_SECTION, mail.sender, mail.to, mail.cc, mail.subject, mail.message,
                            marks.own, marks.byDefault, marks.disabled, marks.readOnly, documentText);
    }
    return FillTemplate(HTML_MAIL_SECTION, mail.sender, mail.to, mail.cc, mail.subject, mail.message,
                        BuildFileNameBlock(context, marks, form.file.name, {}), marks.own, marks.byDefault,
                        Mark(form.useAttachment, L"CHECKED"), documentText, marks.disabled, marks.readOnly);
}

Markup BuildInboxSection(const SectionContext& context, const DestinationForm& form)
{
    const PageContext& page = context.page;
    const std::optional<SWCharString> postedDefault = page.Posted(L"server_default");
    const Marks marks(context.editable, postedDefault ? *postedDefault == L"true" : form.serverDefault);

    CComPtr<ISManagedDeliveryOptions> options;
    if (context.plugin)
        options = RequireOptions<ISManagedDeliveryOptions>(page, context.plugin);
    const UrlQuery query = context.query.With(L"dest", DEST_INBOX);
    const RecipientPages pages{RecipientMode::Inbox, CObjectAdminPage::BuildCommandURL(page, L"dest", query),
                               CObjectAdminPage::BuildCommandURL(page, L"inboxlist", query)};
    return FillTemplate(HTML_INBOX_SECTION, LoadDestManagedPropertiesHTML(page, context.repository, pages, options),
                        marks.byDefault, marks.own, marks.disabled);
}
