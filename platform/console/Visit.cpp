#include "console/Visit.h"

#include "api/Messages.h"
#include "api/Publication.h"
#include "console/FormStamps.h"

namespace console {

Visit::Visit(const Request& visited, std::shared_ptr<WebSession> user) : request(visited), session(std::move(user))
{
    const auto versions = GetInterface<ISPageVersions>(GetRepository(session->Logon()).OrThrow()).OrThrow();
    m_repository = Get(versions, &ISPageVersions::OpenAsShown, PostedVersion(request).value_or(LONG{-1})).OrThrow();
}

LONG Visit::ShownVersion() const
{
    return Get(GetInterface<ISPageVersions>(m_repository).OrThrow(), &ISPageVersions::get_ShownVersion).OrThrow();
}

Objects Visit::Query(std::wstring_view query) const
{
    return GetItems(RunQuery(Repository(), query).OrThrow()).OrThrow();
}

CComPtr<ISInfoObject> Visit::Open(LONG id) const
{
    const Objects found = Query(L"SELECT * FROM DX_INFOOBJECTS WHERE PX_ID = " + SWCharStringConv::ToString(id));
    if (found.empty())
        throw ComError(E_ITEM_NOT_FOUND, LoadMessage(MSG_CONSOLE_NO_SUCH_OBJECT, id));
    return found.front();
}

bool IsPublication(ISInfoObject* object) noexcept
{
    return InterfaceOf<ISPublication>(object) != nullptr;
}

bool IsInstance(ISInfoObject* object)
{
    return Get(object, &ISInfoObject::get_Instance).OrThrow() != VARIANT_FALSE;
}

} // namespace console
