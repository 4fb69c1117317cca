#include "common/ScheduableContainer.h"

#include "api/Access.h"

HRESULT KeepRepository(ISInfoObject* object, CComPtr<ISObjectRepository>& repository) noexcept
{
    if (repository)
        STrace(L"m_pInfoStore.p should equal to NULL, check if you called Initialize twice");

    auto found = GetRepository(object);
    RETURN_IF_FAILED(found.hr);
    repository = std::move(found.Value());
    return S_OK;
}

HRESULT CreateObjectUnder(ISInfoObject* parent, ISObjectRepository* repository, std::wstring_view kind,
                          ISInfoObject** child) noexcept
{
    if (!child)
        return ReportNullPointer(L"Invalid pointer ppObj", GUID_NULL);
    if (!repository)
        return E_FAIL;

    return CatchAll([&] {
        const auto collection = Get(repository, &ISObjectRepository::NewCollection);
        RETURN_IF_FAILED(collection.hr);
        const auto manager =
            Then(Get(repository, &ISObjectRepository::get_LogonSession), &ISLogonSession::get_PluginManager);
        const auto plugin = Then(manager, &ISPluginManager::get_PluginInfo, CComVariant(kind));
        RETURN_IF_FAILED(plugin.hr);
        const auto created = Get(collection.Value(), &ISObjectCollection::Add, plugin.Value());
        RETURN_IF_FAILED(created.hr);

        const Result<LONG> id = Get(parent, &ISInfoObject::get_ID);
        SVerify(SUCCEEDED(id.hr), "SUCCEEDED(this->get_ID(&id))");
        SVerify(SUCCEEDED(created.Value()->put_ParentID(id.Value())), "SUCCEEDED(pNewObj->put_ParentID(id))");
        return created.Value().CopyTo(child);
    });
}
