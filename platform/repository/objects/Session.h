// One user's access to a store: the logon session, and the services that it hands out. Threads may share it.
#pragma once

#include "api/Repository.h"
#include "com/Object.h"
#include "repository/store/Store.h"

namespace repository {

/// The locale of every session and object: English (United States).
inline constexpr LCID PLATFORM_LOCALE = 0x0409;

class Session
    : public Implements<ISLogonSession, ISLogonUserInfo, ISRightsChecker, ISPluginManager, ISObjectRepository> {
public:
    Session(std::shared_ptr<Store> store, LONG user) noexcept : m_store(std::move(store)), m_user(user) {}

    Store& GetStore() const noexcept { return *m_store; }
    LONG User() const noexcept { return m_user; }

    HRESULT get_UserInfo(ISLogonUserInfo** user) noexcept override;
    HRESULT get_Locale(LCID* locale) noexcept override;
    HRESULT get_TimeZone(LONG* message) noexcept override;
    HRESULT get_PluginManager(ISPluginManager** manager) noexcept override;
    HRESULT get_RightsChecker(ISRightsChecker** checker) noexcept override;
    HRESULT get_Service(BSTR server, BSTR service, IUnknown** object) noexcept override;
    HRESULT get_ServiceNames(BSTR server, LONG which, ISPropertyList** names) noexcept override;

    HRESULT get_UserId(LONG* id) noexcept override;
    HRESULT get_UserName(BSTR* name) noexcept override;
    HRESULT get_NamedValue(BSTR name, BSTR* value) noexcept override;

    HRESULT Check(LONG right, BSTR object, BSTR progId, LONG* answer) noexcept override;

    HRESULT get_PluginInfo(VARIANT kind, ISPluginInfo** plugin) noexcept override;

    HRESULT Query(BSTR query, ISObjectCollection** result) noexcept override;
    HRESULT Commit(ISObjectCollection* objects) noexcept override;
    HRESULT Schedule(ISObjectCollection* objects) noexcept override;
    HRESULT NewCollection(ISObjectCollection** collection) noexcept override;
    HRESULT get_LogonSession(ISLogonSession** session) noexcept override;

private:
    std::wstring UserProperty(std::wstring_view name) const;

    const std::shared_ptr<Store> m_store;
    const LONG m_user;
};

} // namespace repository
