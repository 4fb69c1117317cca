// Where a run's output goes. A destination's settings are edited through the delivery plug-in of its kind:
// CopyToPlugin, change the plug-in's options, SetFromPlugin.
//
// An option that was never set fails to read with E_ITEM_NOT_FOUND, but for the inbox's, which read as 0. A list that
// was never set is empty.
#pragma once

#include "api/PropertyBag.h"

/// Answered by the objects in SEC_ID_DESTINATION_PLUGINS_FOLDER, each named by its kind's ProgID.
struct ISDeliveryPlugin : IUnknown {
    static constexpr IID iid = Guid(L"{65C90542-6D42-4494-87BB-B8698CAE8F21}");

    /// A live view that answers the options interface of the plug-in's kind.
    virtual HRESULT get_ScheduleOptions(IUnknown** options) noexcept = 0;
};

struct ISDestination : IUnknown {
    static constexpr IID iid = Guid(L"{BDFF1A00-58F4-4CF0-97E7-1DFA1CD0C8F5}");

    /// The kind's ProgID; empty for the file repository only. Another name drops the options.
    virtual HRESULT get_Name(BSTR* name) noexcept = 0;
    virtual HRESULT put_Name(BSTR name) noexcept = 0;
    virtual HRESULT get_Cleanup(VARIANT_BOOL* cleanup) noexcept = 0;
    virtual HRESULT put_Cleanup(VARIANT_BOOL cleanup) noexcept = 0;
    virtual HRESULT get_DeliverPerUser(VARIANT_BOOL* perUser) noexcept = 0;
    virtual HRESULT put_DeliverPerUser(VARIANT_BOOL perUser) noexcept = 0;
    /// True while it has no options of its own, so that the server's defaults apply.
    virtual HRESULT get_Empty(VARIANT_BOOL* empty) noexcept = 0;
    /// Drops the name and the options; the two flags stay.
    virtual HRESULT Clear() noexcept = 0;
    virtual HRESULT CopyToPlugin(ISDeliveryPlugin* plugin) noexcept = 0;
    /// Takes the plug-in's name and options.
    virtual HRESULT SetFromPlugin(ISDeliveryPlugin* plugin) noexcept = 0;
};

struct ISDestinationCollection : ISEnumerable<ISDestination*> {
    static constexpr IID iid = Guid(L"{631A02E1-5458-4FB7-B866-6005B32DD26C}");

    virtual HRESULT Add(BSTR name, ISDestination** destination) noexcept = 0;
    virtual HRESULT Delete(VARIANT index) noexcept = 0;
};

struct ISDiskDeliveryOptions : IUnknown {
    static constexpr IID iid = Guid(L"{FDA99411-AA2A-41B3-B998-A8A2C65B1474}");

    virtual HRESULT get_UserName(BSTR* name) noexcept = 0;
    virtual HRESULT put_UserName(BSTR name) noexcept = 0;
    virtual HRESULT get_Password(BSTR* password) noexcept = 0;
    virtual HRESULT put_Password(BSTR password) noexcept = 0;
    virtual HRESULT get_DestinationFiles(ISStringList** paths) noexcept = 0;
};

/// The disk's options, and the server that the files go to.
struct ISFtpDeliveryOptions : ISDiskDeliveryOptions {
    static constexpr IID iid = Guid(L"{1D35CBA8-D312-4145-B72E-E001A6F7C6BF}");

    virtual HRESULT get_ServerName(BSTR* name) noexcept = 0;
    virtual HRESULT put_ServerName(BSTR name) noexcept = 0;
    virtual HRESULT get_Port(LONG* port) noexcept = 0;
    virtual HRESULT put_Port(LONG port) noexcept = 0;
    virtual HRESULT get_Account(BSTR* account) noexcept = 0;
    virtual HRESULT put_Account(BSTR account) noexcept = 0;
};

struct ISAttachment : IUnknown {
    static constexpr IID iid = Guid(L"{DD74B123-D9F1-45AD-98B5-85C7AB26644E}");

    virtual HRESULT get_EmbedName(BSTR* fileName) noexcept = 0;
};

struct ISAttachments : ISEnumerable<ISAttachment*> {
    static constexpr IID iid = Guid(L"{EDA1F8AB-48DC-4B94-8865-584168DEA1EB}");

    virtual HRESULT Add(BSTR mimeType, BSTR embedName) noexcept = 0;
    virtual HRESULT Delete(VARIANT index) noexcept = 0;
};

struct ISSmtpDeliveryOptions : IUnknown {
    static constexpr IID iid = Guid(L"{B2EF63E2-A708-4FC5-85D8-836FE90F4BC3}");

    virtual HRESULT get_SenderAddress(BSTR* address) noexcept = 0;
    virtual HRESULT put_SenderAddress(BSTR address) noexcept = 0;
    virtual HRESULT get_Subject(BSTR* subject) noexcept = 0;
    virtual HRESULT put_Subject(BSTR subject) noexcept = 0;
    virtual HRESULT get_Message(BSTR* text) noexcept = 0;
    virtual HRESULT put_Message(BSTR text) noexcept = 0;
    virtual HRESULT get_EnableAttachments(VARIANT_BOOL* enabled) noexcept = 0;
    virtual HRESULT put_EnableAttachments(VARIANT_BOOL enabled) noexcept = 0;
    virtual HRESULT get_ToAddresses(ISStringList** addresses) noexcept = 0;
    virtual HRESULT get_CCAddresses(ISStringList** addresses) noexcept = 0;
    virtual HRESULT get_Attachments(ISAttachments** attachments) noexcept = 0;
};

enum QvSendOption : LONG { qvSendCopy, qvSendShortcut };

/// The options of the inbox destination.
struct ISManagedDeliveryOptions : IUnknown {
    static constexpr IID iid = Guid(L"{1165E4AA-B51D-47A1-8656-EB75FE3AA346}");

    virtual HRESULT get_SendOption(QvSendOption* option) noexcept = 0;
    virtual HRESULT put_SendOption(QvSendOption option) noexcept = 0;
    virtual HRESULT get_DestinationOption(LONG* mask) noexcept = 0;
    virtual HRESULT put_DestinationOption(LONG mask) noexcept = 0;
    virtual HRESULT get_CreateNewObject(VARIANT_BOOL* create) noexcept = 0;
    virtual HRESULT put_CreateNewObject(VARIANT_BOOL create) noexcept = 0;
    virtual HRESULT get_InstanceAsParent(VARIANT_BOOL* asParent) noexcept = 0;
    virtual HRESULT put_InstanceAsParent(VARIANT_BOOL asParent) noexcept = 0;
    virtual HRESULT get_Recipients(ISIdList** principals) noexcept = 0;
};

/// A result in this format is sent as the body of an e-mail, never as its attachment.
inline constexpr LONG qvReportFormatNative = 0;

struct ISFormatOptions : IUnknown {
    static constexpr IID iid = Guid(L"{5C1B7E0A-93D4-4B62-A1F8-2E6D40C7B935}");

    virtual HRESULT get_Format(LONG* format) noexcept = 0;
    virtual HRESULT put_Format(LONG format) noexcept = 0;
};

/// Answered by a document of the kind PROGID_PELM_W: the format of its runs' results.
struct ISReportFormatOptions : IUnknown {
    static constexpr IID iid = Guid(L"{A7E2F641-0B58-4C9D-8E13-D95F3A60C2B4}");

    virtual HRESULT get_FormatOptions(ISFormatOptions** options) noexcept = 0;
};
