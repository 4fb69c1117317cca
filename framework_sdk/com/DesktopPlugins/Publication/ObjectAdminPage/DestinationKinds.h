// The kinds of destination that have a delivery plug-in, and what the destination form does for each.
#pragma once

#include "ObjectAdminPage/DeliveryLists.h"
#include "ObjectAdminPage/DeliverySettings.h"
#include "ObjectAdminPage/SchedulingForm.h"

/// What the section of one kind shows.
struct DestinationForm {
    static constexpr LONG DEFAULT_FTP_PORT = 21;

    /// Whether the destination has no setting of its own.
    bool serverDefault = true;
    SWCharString user;
    /// The password itself never gets here.
    bool hasPassword = false;
    SWCharString host;
    LONG port = DEFAULT_FTP_PORT;
    SWCharString account;
    /// An attachment has only the name.
    DestFile file;
    MailSettings mail;
    bool useAttachment = true;
};

/// What a section depends on besides the settings.
struct SectionContext {
    const PageContext& page;
    ISObjectRepository* repository;
    /// Filled from the stored destination; null when that is of another kind.
    ISDeliveryPlugin* plugin;
    /// The parameters of the form's own URL.
    UrlQuery query;
    FormAccess access;
    bool uniqueFileNames;
    bool isDocument;
    /// The object's output is the e-mail's body, so that there is nothing to attach.
    bool withoutAttachment;
};

struct DestinationKind {
    /// The value of "dest".
    std::wstring_view formValue;
    /// The name of the plug-in, and of a stored destination.
    std::wstring_view progId;
    DestinationForm (*read)(const PageContext& page, ISDeliveryPlugin* plugin);
    Markup (*section)(const SectionContext& context, const DestinationForm& form);
    /// Writes the posted settings into the plug-in's options. The repository is where the IDs that they hold are
    /// looked up.
    void (*store)(const PageContext& page, ISDeliveryPlugin* plugin, ISObjectRepository* repository);
};

/// The value of "dest" for a destination that is only the file repository.
inline constexpr wchar_t DEST_FILE_REPOSITORY[] = L"lvq";
inline constexpr wchar_t DEST_INBOX[] = L"courier";
/// The value of "dest" for a stored destination of a kind that is not among these.
inline constexpr wchar_t DEST_UNKNOWN[] = L"unknown";

/// The kind whose `key` is that text; null when there is none.
const DestinationKind* FindDestinationKind(std::wstring_view DestinationKind::*key, std::wstring_view text);

Markup BuildDiskSection(const SectionContext& context, const DestinationForm& form);
Markup BuildFtpSection(const SectionContext& context, const DestinationForm& form);
Markup BuildMailSection(const SectionContext& context, const DestinationForm& form);
Markup BuildInboxSection(const SectionContext& context, const DestinationForm& form);
