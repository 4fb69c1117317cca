// One user's access to a store: the logon session, and the services that it hands out. Threads may share it.
#pragma once

#include "api/Repository.h"
#include "com/Object.h"
#include "repository/store/Change.h"
#include "repository/store/Store.h"

namespace repository {

class Page;

/// The locale of every session and object: English (United States).
inline constexpr LCID PLATFORM_LOCALE = 0x0409;

class Session : public Implements<ISLogonSession, ISLogonUserInfo, ISRightsChecker, ISPluginManager, ISObjectRepository,
                                  ISPageVersions> {
public:
    /// `shown` is the version of the page that a request's form was sent from; nothing outside a request. `form` is
    /// the key of that form, or of the form that the request's page carries.
    Session(std::shared_ptr<Store> store, LONG user, std::optional<LONG> shown = std::nullopt,
            std::wstring form = {}) noexcept
        : m_store(std::move(store)), m_user(user), m_shown(shown), m_form(std::move(form))
    {
    }

    Store& GetStore() const noexcept { return *m_store; }
    LONG User() const noexcept { return m_user; }

    /// What the objects of a page read at that stamp have seen, and a note that something was read so.
    Seen SeenAt(LONG readStamp);
    /// Notes that this session's commit moved the store from one stamp to the next.
    void Committed(LONG before, LONG stamp);
    /// Notes a page of objects that the session handed out, which its form's page may show.
    void NotePage(const std::shared_ptr<const Page>& page);
    /// The object as the page of the session's form showed it, or as the form's last save left it; null when unknown.
    BagPtr ShownOf(LONG id) const;
    bool HasForm() const noexcept { return !m_form.empty(); }
    /// The object as a save from the session's form has stored it.
    void NoteStored(LONG id, BagPtr content);
    /// Within the commit's transaction: refuses with E_FORM_USED when another request's commit made objects from the
    /// same form, and notes that this one does.
    void ClaimForm(Transaction& transaction, const Ids& made);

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

    HRESULT OpenAsShown(LONG version, BSTR form, ISObjectRepository** repository) noexcept override;
    HRESULT get_ShownVersion(LONG* version) noexcept override;
    HRESULT KeepShown() noexcept override;
    HRESULT get_MadeFrom(BSTR form, LONG* id) noexcept override;

private:
    std::wstring UserProperty(std::wstring_view name) const;

    const std::shared_ptr<Store> m_store;
    const LONG m_user;
    const std::optional<LONG> m_shown;
    const std::wstring m_form;

    mutable std::mutex m_mutex;
    /// The oldest stamp of what was read, and then of what its own commits left when nothing came between.
    std::optional<LONG> m_current;
    bool m_committed = false;
    /// The pages of whole objects that it handed out, for its form's page; only while it has a form.
    std::vector<std::shared_ptr<const Page>> m_pages;
    bool m_claimedForm = false;
};

} // namespace repository
