#include "ObjectAdminPage/DeliveryLists.h"
#include "ObjectAdminPage/DeliverySettings.h"
#include "ObjectAdminPage/ObjectAdminPage.h"
#include "vklib/DateTime.h"
#include "vklib/Paths.h"

#include <algorithm>

namespace {

/// The instance whose delivery is told, with the plug-in that holds its destination's options.
struct Delivery {
    const PageContext& page;
    ISInfoObject* instance;
    ISDeliveryPlugin* plugin;
    bool succeeded;
    FileNameValues values;
};

FileNameValues ReadFileNameValues(const PageContext& page, ISInfoObject* instance)
{
    FileNameValues values;
    values.name = page.Require(Get(instance, &ISInfoObject::get_Title));
    values.id = SWCharStringConv::ToString(page.Require(Get(instance, &ISInfoObject::get_ID)));
    const CComVariant owner = page.Require(GetProperty(instance, WP_PX_OWNER_W));
    SVERIFY(owner.vt == VT_BSTR);
    values.owner = AsText(owner).value_or(L"");
    if (const CComVariant start = GetProperty(instance, WP_PX_STARTTIME_W).Or({}); start.vt == VT_DATE) {
        values.startTime =
            sicDATEToSDateTime(start.date, STimeZone::TZ_Local).Format(L"yyyy-MM-dd-HH-mm-ss", STimeZone::TZ_Local);
    }
    return values;
}

/// The name of the instance's file in the file repository; empty when it has none.
SWCharString DeliveredName(const Delivery& delivery)
{
    const SWCharString address = CObjectAdminPage::GetObjectFileName(delivery.instance).Or({});
    try {
        return address.empty() ? L"" : LVQUrl(address).GetFileName();
    } catch (const LVQUrlException& error) {
        delivery.page.Report(error.Description());
        return {};
    }
}

/// The name stays empty while it is the default one and the run has not delivered.
DestFile DeliveredFile(const Delivery& delivery, ISDiskDeliveryOptions* options)
{
    DestFile file = GetDestFileDirAndName(Get(options, &ISDiskDeliveryOptions::get_DestinationFiles).Or({})).Or({});
    FileNameValues values = delivery.values;
    if (delivery.succeeded)
        values.filePath = DeliveredName(delivery);
    file.name = file.name.empty() ? values.filePath : CObjectAdminPage::ReplaceFileNamePlaceholders(file.name, values);
    return file;
}

Markup DescribeFtp(const Delivery& delivery)
{
    const auto options = RequireOptions<ISFtpDeliveryOptions>(delivery.page, delivery.plugin);
    const Html host(Described(Get(options, &ISFtpDeliveryOptions::get_ServerName)));
    const DestFile file = DeliveredFile(delivery, options);
    return file.name.empty() ? FillTemplate(HTML_DELIVERY_FTP_DIRECTORY, Html(file.directory), host)
                             : FillTemplate(HTML_DELIVERY_FTP_FILE, Html(file.name), Html(file.directory), host);
}

Markup DescribeDisk(const Delivery& delivery)
{
    const DestFile file =
        DeliveredFile(delivery, RequireOptions<ISDiskDeliveryOptions>(delivery.page, delivery.plugin));
    return file.name.empty() ? FillTemplate(HTML_DELIVERY_DISK_DIRECTORY, Html(file.directory))
                             : FillTemplate(HTML_DELIVERY_DISK_FILE, Html(file.name), Html(file.directory));
}

Markup DescribeMail(const Delivery& delivery)
{
    using Smtp = ISSmtpDeliveryOptions;
    const auto options = RequireOptions<Smtp>(delivery.page, delivery.plugin);
    SWCharString recipients = GetDestAddressList(Get(options, &Smtp::get_ToAddresses).Or({})).Or({});
    if (const SWCharString cc = GetDestAddressList(Get(options, &Smtp::get_CCAddresses).Or({})).Or({}); !cc.empty())
        AppendSeparated(recipients, L"; ", cc);
    return FillTemplate(HTML_DELIVERY_MAIL, Html(recipients), Html(Described(Get(options, &Smtp::get_Subject))));
}

Markup DescribeInbox(const Delivery& delivery)
{
    const auto reportFailure = [&](HRESULT hr) {
        if (FAILED(hr))
            delivery.page.ReportResult(hr);
    };
    const auto options = RequireOptions<ISManagedDeliveryOptions>(delivery.page, delivery.plugin);
    const Result<QvSendOption> sendAs = Get(options, &ISManagedDeliveryOptions::get_SendOption);
    reportFailure(sendAs.hr);

    SWCharString names;
    const auto recipients = Get(options, &ISManagedDeliveryOptions::get_Recipients);
    reportFailure(recipients ? CObjectAdminPage::GetIDCollectionNames(
                                   recipients.Value(), Described(GetRepository(delivery.instance)), names)
                             : recipients.hr);
    return FillTemplate(sendAs.Value() == qvSendShortcut ? HTML_DELIVERY_SHORTCUT : HTML_DELIVERY_COPY, Html(names));
}

struct KindText {
    std::wstring_view progId;
    /// For a destination without settings of its own.
    Message<> serverDefaults;
    Markup (*describe)(const Delivery& delivery);
};

constexpr KindText KIND_TEXTS[] = {
    {PROGID_FTP_W, MSG_DELIVERY_DEFAULT_FTP, DescribeFtp},
    {PROGID_DISK_W, MSG_DELIVERY_DEFAULT_DISK, DescribeDisk},
    {PROGID_SMTP_W, MSG_DELIVERY_DEFAULT_MAIL, DescribeMail},
    {PROGID_MANAGED_W, MSG_DELIVERY_DEFAULT_INBOX, DescribeInbox},
};

} // namespace

SWCharString CObjectAdminPage::ReplaceFileNamePlaceholders(std::wstring_view fileName, const FileNameValues& values)
{
    using Placeholder = std::pair<std::wstring_view, std::wstring_view>;
    std::vector<Placeholder> known{{L"%PX_NAME%", values.name}, {L"%PX_ID%", values.id}, {L"%PX_OWNER%", values.owner}};
    if (!values.startTime.empty())
        known.emplace_back(L"%PX_STARTTIME%", values.startTime);
    if (!values.filePath.empty()) {
        const std::wstring_view extension = SplitPath(values.filePath).extension;
        known.emplace_back(L"%EXT%", extension.empty() ? extension : extension.substr(1));
    }

    SWCharString replaced;
    while (!fileName.empty()) {
        const auto next =
            std::ranges::find_if(known, [&](const Placeholder& one) { return fileName.starts_with(one.first); });
        replaced += next == known.end() ? fileName.substr(0, 1) : next->second;
        fileName.remove_prefix(next == known.end() ? 1 : next->first.size());
    }
    return replaced;
}

Markup CObjectAdminPage::BuildDestinationInformation(const PageContext& caller, ISInfoObject* instance,
                                                     Message<> status)
{
    const PageContext page = caller.For("CObjectAdminPage::BuildDestinationInformation");
    FileNameValues values = ReadFileNameValues(page, instance);
    const auto destination =
        page.Require(Then(Get(instance, &ISInfoObject::get_SchedulingInfo), &ISScheduleSettings::get_Destination));
    const SWCharString name = Described(Get(destination, &ISDestination::get_Name));
    if (name.empty())
        return Html(MSG_DELIVERY_NONE);

    const KindText* kind = std::ranges::find(KIND_TEXTS, name, &KindText::progId);
    const bool known = kind != std::end(KIND_TEXTS);
    if (IsDestinationEmpty(destination) && SVERIFY(known))
        return Html(kind->serverDefaults);

    const auto plugin = GetDestinationPlugin(page, instance, name);
    if (!plugin)
        return Html(MSG_DELIVERY_PLUGIN_MISSING);
    if (!known) {
        SAssertFailed("false", L"Unknown Destination Found");
        page.FailWithText(L"");
    }
    page.Check(destination->CopyToPlugin(plugin));
    return kind->describe({page, instance, plugin, status == MSG_STATUS_SUCCESS, std::move(values)});
}
