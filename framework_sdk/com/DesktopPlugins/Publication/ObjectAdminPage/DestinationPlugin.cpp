#include "ObjectAdminPage/ObjectAdminPage.h"

#include "BasicPage/RequestText.h"

CComPtr<ISDeliveryPlugin> CObjectAdminPage::GetDestinationPlugin(const PageContext& caller, ISInfoObject* object,
                                                                 std::wstring_view kind, OnFailure how)
{
    const PageContext page = caller.For("CObjectAdminPage::GetDestinationPlugin");
    const SWCharString query =
        Concat({L"SELECT PX_NAME, PX_PROGID, PX_DEST_GLOBALOPTIONS, PX_DEST_SCHEDULEOPTIONS FROM DX_SYSTEMOBJECTS",
                L" WHERE PX_PARENTID = ", SWCharStringConv::ToString(SEC_ID_DESTINATION_PLUGINS_FOLDER),
                L" AND PX_NAME = '", QueryValue(kind), L"'"});
    const auto found = page.Require(RunQuery(page.Require(GetRepository(object), how), query), how);
    if (page.Require(GetCount(found), how) < 1)
        return {};
    return page.Require(GetInterface<ISDeliveryPlugin>(page.Require(GetItemAt(found, 1), how)),
                        OnFailure::InterfaceErrorPage);
}

CComPtr<ISDeliveryPlugin> CObjectAdminPage::RequireDestinationPlugin(const PageContext& page, std::wstring_view kind,
                                                                     OnFailure how) const
{
    CComPtr<ISDeliveryPlugin> plugin = GetDestinationPlugin(page, m_pInfoObj, kind, how);
    if (!plugin)
        page.End(WriteSaveRejectedPage(page.Writer()));
    return plugin;
}

bool CObjectAdminPage::IsDestinationEmpty(ISDestination* destination)
{
    return Described(Get(destination, &ISDestination::get_Empty)) == VARIANT_TRUE;
}
