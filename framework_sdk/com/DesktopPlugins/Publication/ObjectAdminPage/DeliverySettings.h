// What the destination and notification forms share on the way between a request and a delivery plug-in's options.
// A failure ends the handler with its error page.
#pragma once

#include "BasicPage/PageContext.h"
#include "api/Delivery.h"

/// Stands in a form for a stored password. Posted back, it keeps that password.
inline constexpr wchar_t PASSWORD_MASK[] = L"*******";

/// Nothing for an option that was never set. Another failure must not pass for that: the form would show the option
/// as empty, and its next save would clear it.
template <class T>
std::optional<T> IfSet(const PageContext& page, Result<T> option, SourceLocation where = SourceLocation::Current())
{
    if (option.hr == E_ITEM_NOT_FOUND)
        return std::nullopt;
    return page.Require(std::move(option), OnFailure::ErrorPage, where);
}

/// The options of the plug-in's kind.
template <class Options>
CComPtr<Options> RequireOptions(const PageContext& page, ISDeliveryPlugin* plugin,
                                SourceLocation where = SourceLocation::Current())
{
    const auto options = page.Require(Get(plugin, &ISDeliveryPlugin::get_ScheduleOptions), OnFailure::ErrorPage, where);
    return page.Require(GetInterface<Options>(options), OnFailure::NoPage, where);
}

/// Leaves the destination only its kind, so that the server's settings apply.
void UseServerDefaults(const PageContext& page, ISDestination* destination, std::wstring_view kind);

/// An e-mail's own texts. An option that was never set is nothing.
struct MailSettings {
    std::optional<SWCharString> sender;
    /// Addresses separated by ";".
    SWCharString to;
    SWCharString cc;
    std::optional<SWCharString> subject;
    std::optional<SWCharString> message;
};

MailSettings ReadMail(const PageContext& page, ISSmtpDeliveryOptions* options);
/// Requires the five fields, each with the suffix after its name.
MailSettings ReadPostedMail(const PageContext& page, std::wstring_view suffix = {});
void StoreMail(const PageContext& page, ISSmtpDeliveryOptions* options, const MailSettings& mail);

/// The texts as inserts.
struct MailInserts {
    explicit MailInserts(const MailSettings& mail);

    Html sender;
    Html to;
    Html cc;
    Html subject;
    Html message;
};

/// The posted "specname" when "filenametype" asks for it, and otherwise the empty name, which means the default one.
SWCharString ReadPostedFileName(const PageContext& page);
