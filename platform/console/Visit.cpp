/*
 * Opens the repository once for a request, at the version that the request's form was posted from,
 * and sends the visit's later reads through that one object. The constructor settles the version,
 * so the other methods, which query the repository or ask it for its versions interface, answer
 * for that same opening.
 */
#include "console/Visit.h"

#include "api/Messages.h"
#include "api/Publication.h"
#include "console/FormStamps.h"

namespace console {

Visit::Visit(const Request& visited, std::shared_ptr<WebSession> user, std::wstring form)
    : request(visited), session(std::move(user)), m_form(std::move(form))
{
    const auto versions = GetInterface<ISPageVersions>(GetRepository(session->Logon()).OrThrow()).OrThrow();
    const std::optional<LONG> posted = PostedVersion(request);
    // A request that posts no version passes -1 here. Of the failures, E_INVALIDARG alone is
    // turned into a message that names the field; the others leave unchanged through OrThrow.
    auto opened = Get(versions, &ISPageVersions::OpenAsShown, posted.value_or(LONG{-1}), CComBSTR(m_form));
    // A version that the store has not reached names no page that it showed.
    if (opened.hr == E_INVALIDARG)
        throw ComError(E_INVALIDARG, LoadMessage(MSG_INVALID_PARAMETER, PAGE_VERSION_FIELD));
    m_repository = std::move(opened).OrThrow();
}

LONG Visit::UserId() const
{
    const auto user = Get(session->Logon(), &ISLogonSession::get_UserInfo).OrThrow();
    return Get(user, &ISLogonUserInfo::get_UserId).OrThrow();
}

void Visit::KeepShown() const
{
    ThrowIfFailed(GetInterface<ISPageVersions>(m_repository).OrThrow()->KeepShown());
}

LONG Visit::MadeFrom(std::wstring_view form) const
{
    return Get(GetInterface<ISPageVersions>(m_repository).OrThrow(), &ISPageVersions::get_MadeFrom, CComBSTR(form))
        .OrThrow();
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
    // The ID is a LONG, so it adds nothing but digits and perhaps a sign to the query. An ID
    // without a row gives an empty list, not a failed query, hence the check before front().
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
