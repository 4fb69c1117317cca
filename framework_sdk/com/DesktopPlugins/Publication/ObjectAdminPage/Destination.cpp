#include "BasicPage/Rights.h"
#include "ObjectAdminPage/DestinationKinds.h"
#include "ObjectAdminPage/ObjectAdminPage.h"
#include "adminhelper/AdminBasics.h"

namespace {

/// The value of "dest" to show: the one that was asked for, or else the stored destination's.
std::wstring_view ShownKind(std::wstring_view requested, std::wstring_view storedName)
{
    if (!requested.empty()) {
        const bool known = requested == DEST_UNKNOWN || FindDestinationKind(&DestinationKind::formValue, requested);
        return known ? requested : DEST_FILE_REPOSITORY;
    }
    if (const DestinationKind* stored = FindDestinationKind(&DestinationKind::progId, storedName))
        return stored->formValue;
    return storedName.empty() ? DEST_FILE_REPOSITORY : DEST_UNKNOWN;
}

CComPtr<ISDestination> RequireDestination(const PageContext& page, ISInfoObject* object)
{
    const auto schedule = page.Require(Get(object, &ISInfoObject::get_SchedulingInfo), OnFailure::NoPage);
    return page.Require(Get(schedule, &ISScheduleSettings::get_Destination));
}

bool IsSentAsMailBody(const PageContext& page, ISInfoObject* object, std::wstring_view progId)
{
    if (progId != PROGID_PELM_W)
        return false;
    const auto options =
        page.Require(Then(GetInterface<ISReportFormatOptions>(object), &ISReportFormatOptions::get_FormatOptions),
                     OnFailure::NoPage);
    return Described(Get(options, &ISFormatOptions::get_Format)) == qvReportFormatNative;
}

} // namespace

BOOL CObjectAdminPage::HandleGetDestination(IWASRequest* request, IWASErrorLog* log)
{
    return ServePage(request, log, "CObjectAdminPage::HandleGetDestination", [&](const PageContext& page) {
        page.PreventCaching();
        const Url directory(page.Directory());
        SchedulingMode mode = ReadSchedulingMode(page);
        mode.editable = mode.quick || (mode.editable && CheckObjectRight(m_pInfoObj, RIGHT_SET_DESTINATION, false));

        const auto destination = RequireDestination(page, m_pInfoObj);
        const SWCharString storedName = page.Require(Get(destination, &ISDestination::get_Name));
        const SWCharString requested = page.ParameterOr(L"dest", L"");
        const std::wstring_view shown = ShownKind(requested, storedName);
        const DestinationKind* kind = FindDestinationKind(&DestinationKind::formValue, shown);
        const DestinationKind* storedKind = FindDestinationKind(&DestinationKind::progId, storedName);

        CComPtr<ISDeliveryPlugin> plugin;
        if (kind && storedKind) {
            plugin = RequireDestinationPlugin(page, storedName);
            page.Check(destination->CopyToPlugin(plugin));
            page.For("CObjectAdminPage::GetDestination").Require(Get(plugin, &ISDeliveryPlugin::get_ScheduleOptions));
        }
        ISDeliveryPlugin* const settings = kind == storedKind ? static_cast<ISDeliveryPlugin*>(plugin) : nullptr;

        bool cleanup = page.Require(Get(destination, &ISDestination::get_Cleanup)) != VARIANT_FALSE;
        if (const std::optional<SWCharString> posted = shown == DEST_INBOX ? page.Posted(L"cleanup") : std::nullopt)
            cleanup = *posted == L"true";

        const auto repository = page.Require(GetRepository(m_pInfoObj));
        const SWCharString progId = Described(Get(m_pInfoObj, &ISInfoObject::get_ProgID));
        const SectionContext context{
            .page = page,
            .repository = repository,
            .plugin = settings,
            .query = mode.FullQuery(),
            .access = mode.Access(),
            .uniqueFileNames = SupportsUniqueFileName(),
            .isDocument = IsDocumentKind(progId),
            .withoutAttachment = IsSentAsMailBody(page, m_pInfoObj, progId),
        };
        Markup section;
        if (kind)
            section = kind->section(context, settings ? kind->read(page, settings) : DestinationForm());
        else if (shown == DEST_FILE_REPOSITORY)
            section = FillTemplate(HTML_FILE_REPOSITORY_SECTION);

        const bool isPackage = (page.Require(GetObjectKindMask(repository, mode.id)) & KIND_MASK_OBJECT_PACKAGE) != 0;
        const ScheduleButtons buttons = BuildScheduleButtons(page, mode, {}, isPackage);
        const Url formUrl(BuildCommandURL(page, L"dest", context.query));
        return page.Write(FillTemplate(HTML_DESTINATION_PAGE, directory, Html(shown), formUrl, formUrl,
                                       Url(BuildCommandURL(page, L"set_dest", context.query)), section,
                                       mode.Access().Disabled(), Flag(mode.editable), buttons.schedule, buttons.update,
                                       buttons.reset, buttons.cancel, Flag(mode.reschedule), Checked(cleanup),
                                       Flag(context.withoutAttachment)));
    });
}

BOOL CObjectAdminPage::HandleSetDestination(IWASRequest* request, IWASErrorLog* log)
{
    return ServePage(request, log, "CObjectAdminPage::HandleSetDestination", [&](const PageContext& page) {
        const SWCharString chosen = page.RequiredPosted(L"dest");
        const bool cleanup = chosen != DEST_FILE_REPOSITORY && page.RequiredPosted(L"cleanup") == L"true";
        const auto destination = RequireDestination(page, m_pInfoObj);

        // The form goes into the plug-in first, so that one that is refused leaves the destination as it was.
        if (const DestinationKind* kind = FindDestinationKind(&DestinationKind::formValue, chosen)) {
            const auto plugin = RequireDestinationPlugin(page, kind->progId);
            if (page.RequiredPosted(L"server_default") == L"true") {
                UseServerDefaults(page, destination, kind->progId);
            } else {
                if (page.Require(Get(destination, &ISDestination::get_Name)) == kind->progId)
                    page.Check(destination->CopyToPlugin(plugin));
                kind->store(page, plugin, page.Require(GetRepository(m_pInfoObj)));
                page.Check(destination->put_Name(CComBSTR(kind->progId)));
                page.Check(destination->SetFromPlugin(plugin));
            }
        } else {
            page.Check(destination->put_Name(CComBSTR(L"")));
        }
        page.Check(destination->put_Cleanup(ToVariantBool(cleanup)));
        return FinishSchedulingSubmit(page, [&] { return HandleGetDestination(request, log); });
    });
}
