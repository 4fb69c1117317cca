/*
 * Presents the options of a delivery plug-in through the interface that fits its kind of
 * destination. MakeDeliveryOptions picks the class by ProgID, and each class reads and writes the
 * options bag nested in the plug-in's bag. The views also answer IPluginOptions, through which
 * Destination.cpp learns the kind and reaches the plug-in's bag to copy or remove the options as a
 * whole.
 */
#include "repository/schedule/DeliveryOptions.h"

#include "repository/bag/Lists.h"
#include "repository/schedule/Settings.h"

namespace repository {
namespace {

// These names are the keys of the stored values, so changing a string cuts off what was stored
// under the old one.
constexpr wchar_t PX_USERNAME[] = L"PX_USERNAME";
constexpr wchar_t PX_OUTPUT_FILES[] = L"PX_OUTPUT_FILES";
constexpr wchar_t PX_SERVER_NAME[] = L"PX_SERVER_NAME";
constexpr wchar_t PX_PORT[] = L"PX_PORT";
constexpr wchar_t PX_ACCOUNT[] = L"PX_ACCOUNT";
constexpr wchar_t PX_SENDER[] = L"PX_SENDER";
constexpr wchar_t PX_SUBJECT[] = L"PX_SUBJECT";
constexpr wchar_t PX_MESSAGE[] = L"PX_MESSAGE";
constexpr wchar_t PX_TO[] = L"PX_TO";
constexpr wchar_t PX_CC[] = L"PX_CC";
constexpr wchar_t PX_ATTACHMENTS[] = L"PX_ATTACHMENTS";
constexpr wchar_t PX_MIME_TYPE[] = L"PX_MIME_TYPE";
constexpr wchar_t PX_EMBED_NAME[] = L"PX_EMBED_NAME";
constexpr wchar_t PX_SEND_OPTION[] = L"PX_SEND_OPTION";
constexpr wchar_t PX_DESTINATION_OPTION[] = L"PX_DESTINATION_OPTION";
constexpr wchar_t PX_CREATE_NEW_OBJECT[] = L"PX_CREATE_NEW_OBJECT";
constexpr wchar_t PX_INSTANCE_AS_PARENT[] = L"PX_INSTANCE_AS_PARENT";
constexpr wchar_t PX_RECIPIENTS[] = L"PX_RECIPIENTS";

// For getters that have no value to offer for an absent property. ManagedOptions passes 0 or false
// instead.
constexpr std::nullopt_t NO_DEFAULT = std::nullopt;

// The base of all four kinds. The settings work on the path of the nested options, while the
// plug-in's bag is kept beside them, because replacing or removing the options has to be done on
// the bag that holds them.
template <class Interface>
class Options : public SettingsView<Interface, IPluginOptions> {
public:
    Options(std::wstring_view kind, const BagPtr& plugin)
        : SettingsView<Interface, IPluginOptions>(BagPath(plugin) / WP_PX_DEST_SCHEDULEOPTIONS_W), m_kind(kind),
          m_plugin(plugin)
    {
    }

    // The result points into m_kind, so it is valid only as long as this object lives.
    std::wstring_view Kind() const noexcept final { return m_kind; }
    // Dereferenced without a check, so the plug-in given to the constructor must not be null.
    Bag& Plugin() const noexcept final { return *m_plugin; }

private:
    // A copy, as the constructor is given only a view of the text.
    const std::wstring m_kind;
    const BagPtr m_plugin;
};

// The user name, password and file list that disk and FTP destinations have in common. FtpOptions
// adds the server to them, so a change here affects both kinds.
template <class Interface>
class FileOptions : public Options<Interface> {
public:
    using Options<Interface>::Options;

    HRESULT get_UserName(BSTR* name) noexcept final { return m_settings.GetText(PX_USERNAME, name, NO_DEFAULT); }
    HRESULT put_UserName(BSTR name) noexcept final { return m_settings.PutText(PX_USERNAME, name); }
    HRESULT get_Password(BSTR* text) noexcept final { return m_settings.GetText(WP_PX_CRED_KEY_W, text, NO_DEFAULT); }

    HRESULT put_Password(BSTR text) noexcept final
    {
        // The flags mark the property as encrypted and hidden; the user name is put without them.
        return m_settings.PutText(WP_PX_CRED_KEY_W, text, qvPropFlagEncrypted | CWireObject::ePropHidden);
    }

    HRESULT get_DestinationFiles(ISStringList** paths) noexcept final
    {
        // The list has no put method. The caller gets a view of the property instead of handing in
        // a new list.
        return m_settings.GetView(PX_OUTPUT_FILES, paths, MakeStringList);
    }

protected:
    using Options<Interface>::m_settings;
};

using DiskOptions = FileOptions<ISDiskDeliveryOptions>;

class FtpOptions : public FileOptions<ISFtpDeliveryOptions> {
public:
    using FileOptions::FileOptions;

    HRESULT get_ServerName(BSTR* name) noexcept final { return m_settings.GetText(PX_SERVER_NAME, name, NO_DEFAULT); }
    HRESULT put_ServerName(BSTR name) noexcept final { return m_settings.PutText(PX_SERVER_NAME, name); }
    // No default is given, so the usual FTP port 21 is not filled in here for a port that was
    // never set.
    HRESULT get_Port(LONG* port) noexcept final { return m_settings.GetNumber(PX_PORT, port, NO_DEFAULT); }
    HRESULT put_Port(LONG port) noexcept final { return m_settings.PutNumber(PX_PORT, port); }
    HRESULT get_Account(BSTR* account) noexcept final { return m_settings.GetText(PX_ACCOUNT, account, NO_DEFAULT); }
    HRESULT put_Account(BSTR account) noexcept final { return m_settings.PutText(PX_ACCOUNT, account); }
};

// A view of one item's bag. Attachments::Add writes the MIME type to the same bag, under its own
// property.
class Attachment : public SettingsView<ISAttachment> {
public:
    using SettingsView::SettingsView;

    HRESULT get_EmbedName(BSTR* name) noexcept final { return m_settings.GetText(PX_EMBED_NAME, name, NO_DEFAULT); }
};

class Attachments : public BagListView<ISAttachments, ISAttachment*> {
public:
    using BagListView::BagListView;

    HRESULT Add(BSTR mimeType, BSTR embedName) noexcept final
    {
        return PlatformCall([&] {
            // The item is filled before it is appended, so a failure while setting a property
            // leaves no half-made attachment in the list.
            const BagPtr item = Bag::New();
            item->Set(PX_MIME_TYPE, CComVariant(BstrView(mimeType)));
            item->Set(PX_EMBED_NAME, CComVariant(BstrView(embedName)));
            m_list.Make()->ListAppend({{}, {}, item});
        });
    }

    HRESULT Delete(VARIANT index) noexcept final { return DeleteItem(index); }

private:
    CComPtr<ISAttachment> At(LONG position) final { return MakeObject<Attachment>(Required(ItemAt(position).bag)); }
};

// The attachments and the flag that enables them are separate properties: turning the flag off
// leaves the list in place, and adding an attachment does not turn it on.
class SmtpOptions : public Options<ISSmtpDeliveryOptions> {
public:
    using Options::Options;

    HRESULT get_SenderAddress(BSTR* text) noexcept final { return m_settings.GetText(PX_SENDER, text, NO_DEFAULT); }
    HRESULT put_SenderAddress(BSTR text) noexcept final { return m_settings.PutText(PX_SENDER, text); }
    HRESULT get_Subject(BSTR* text) noexcept final { return m_settings.GetText(PX_SUBJECT, text, NO_DEFAULT); }
    HRESULT put_Subject(BSTR text) noexcept final { return m_settings.PutText(PX_SUBJECT, text); }
    HRESULT get_Message(BSTR* text) noexcept final { return m_settings.GetText(PX_MESSAGE, text, NO_DEFAULT); }
    HRESULT put_Message(BSTR text) noexcept final { return m_settings.PutText(PX_MESSAGE, text); }
    HRESULT get_ToAddresses(ISStringList** to) noexcept final { return m_settings.GetView(PX_TO, to, MakeStringList); }
    HRESULT get_CCAddresses(ISStringList** cc) noexcept final { return m_settings.GetView(PX_CC, cc, MakeStringList); }

    HRESULT get_EnableAttachments(VARIANT_BOOL* enabled) noexcept final
    {
        return m_settings.GetFlag(WP_PX_SMTP_ENABLEATTACHMENTS_W, enabled, NO_DEFAULT);
    }

    HRESULT put_EnableAttachments(VARIANT_BOOL enabled) noexcept final
    {
        return m_settings.PutFlag(WP_PX_SMTP_ENABLEATTACHMENTS_W, enabled);
    }

    HRESULT get_Attachments(ISAttachments** attachments) noexcept final
    {
        // The template arguments are spelled out because the function is passed on and not called
        // here, so there are no arguments to deduce them from.
        return m_settings.GetView(PX_ATTACHMENTS, attachments, MakeObject<Attachments, BagPath>);
    }
};

// Its numbers and flags have defaults, so a caller reads 0 or false for what was never set.
class ManagedOptions : public Options<ISManagedDeliveryOptions> {
public:
    using Options::Options;

    HRESULT get_SendOption(QvSendOption* how) noexcept final { return m_settings.GetNumber(PX_SEND_OPTION, how, 0); }
    HRESULT put_SendOption(QvSendOption how) noexcept final { return m_settings.PutNumber(PX_SEND_OPTION, how); }

    HRESULT get_DestinationOption(LONG* mask) noexcept final
    {
        return m_settings.GetNumber(PX_DESTINATION_OPTION, mask, 0);
    }

    HRESULT put_DestinationOption(LONG mask) noexcept final
    {
        // The mask is replaced as a whole, so a caller that wants to add a bit reads it first: 5
        // with bit 2 added is put as 7.
        return m_settings.PutNumber(PX_DESTINATION_OPTION, mask);
    }

    HRESULT get_CreateNewObject(VARIANT_BOOL* create) noexcept final
    {
        return m_settings.GetFlag(PX_CREATE_NEW_OBJECT, create, false);
    }

    HRESULT put_CreateNewObject(VARIANT_BOOL create) noexcept final
    {
        return m_settings.PutFlag(PX_CREATE_NEW_OBJECT, create);
    }

    HRESULT get_InstanceAsParent(VARIANT_BOOL* asParent) noexcept final
    {
        return m_settings.GetFlag(PX_INSTANCE_AS_PARENT, asParent, false);
    }

    // Independent of PX_CREATE_NEW_OBJECT: neither setter looks at or changes the other flag.
    HRESULT put_InstanceAsParent(VARIANT_BOOL asParent) noexcept final
    {
        return m_settings.PutFlag(PX_INSTANCE_AS_PARENT, asParent);
    }

    HRESULT get_Recipients(ISIdList** principals) noexcept final
    {
        // Recipients are kept as a list of IDs, where the SMTP addresses are lists of text.
        return m_settings.GetView(PX_RECIPIENTS, principals, MakeIdList);
    }
};

} // namespace

// The ProgID must match exactly, including case, although Destination ignores case when it
// compares names. A new kind needs a branch here as well as a class.
CComPtr<IPluginOptions> MakeDeliveryOptions(std::wstring_view kind, const BagPtr& plugin)
{
    if (kind == PROGID_DISK_W)
        return MakeObject<DiskOptions>(kind, plugin);
    if (kind == PROGID_FTP_W)
        return MakeObject<FtpOptions>(kind, plugin);
    if (kind == PROGID_SMTP_W)
        return MakeObject<SmtpOptions>(kind, plugin);
    if (kind == PROGID_MANAGED_W)
        return MakeObject<ManagedOptions>(kind, plugin);
    throw ComError(E_NOINTERFACE);
}

} // namespace repository
