/*
 * Answers the platform's logon, user, rights, plug-in and repository interfaces from one object,
 * bound to one store and one user. Queries and commits pass through Collection, while the session
 * keeps track of which store version its reads saw and what its own commits left. A session opened
 * for a page's form also remembers the whole objects it handed out; KeepShown gives them to the
 * store under the form's key, where ShownOf finds them later. A mutex guards the state that
 * changes, and the store, user, shown version and form are fixed at construction.
 */
#include "repository/objects/Session.h"

#include "api/Messages.h"
#include "repository/objects/Administration.h"
#include "repository/objects/Collection.h"
#include "repository/objects/RightDefinitions.h"
#include "repository/query/Search.h"
#include "repository/store/Page.h"
#include "repository/store/Rights.h"
#include "vklib/Trace.h"

namespace repository {
namespace {

class PluginInfo : public Implements<ISPluginInfo> {
public:
    explicit PluginInfo(const Kind& kind) noexcept : m_kind(kind) {}

    HRESULT get_ProgID(BSTR* progId) noexcept override
    {
        return Answer(progId, [&] { return m_kind.ProgID(); });
    }

    HRESULT get_RootFolderID(LONG* id) noexcept override
    {
        return Answer(id, [&] { return m_kind.rootFolder; });
    }

    HRESULT get_Rights(ISRightDefinitions** rights) noexcept override { return Answer(rights, MakeRightDefinitions); }

private:
    // Held by reference, so the kind must outlive the object.
    const Kind& m_kind;
};

} // namespace

HRESULT Session::get_UserInfo(ISLogonUserInfo** user) noexcept
{
    return Answer(user, [&] { return CComPtr(this); });
}

HRESULT Session::get_Locale(LCID* locale) noexcept
{
    return Answer(locale, [] { return PLATFORM_LOCALE; });
}

HRESULT Session::get_TimeZone(LONG* message) noexcept
{
    return Answer(message, [] { return static_cast<LONG>(MSG_SESSION_TIME_ZONE.number); });
}

HRESULT Session::get_PluginManager(ISPluginManager** manager) noexcept
{
    return Answer(manager, [&] { return CComPtr(this); });
}

HRESULT Session::get_RightsChecker(ISRightsChecker** checker) noexcept
{
    return Answer(checker, [&] { return CComPtr(this); });
}

HRESULT Session::get_Service(BSTR server, BSTR service, IUnknown** object) noexcept
{
    return Answer(object, [&]() -> CComPtr<IUnknown> {
        // Only an empty server name together with this service name means the session itself; any
        // other pair is looked up among the server's services.
        if (BstrView(server).empty() && BstrView(service) == NativeChar_Services::ZRMi_IInfoStore)
            return CComPtr<ISObjectRepository>(this);
        return ServerService(*this, BstrView(server), BstrView(service));
    });
}

HRESULT Session::get_ServiceNames(BSTR server, LONG /*which*/, ISPropertyList** names) noexcept
{
    return Answer(names, [&] { return ServerServiceNames(*this, BstrView(server)); });
}

HRESULT Session::get_UserId(LONG* id) noexcept
{
    return Answer(id, [&] { return m_user; });
}

HRESULT Session::get_UserName(BSTR* name) noexcept
{
    return Answer(name, [&] { return UserProperty(WP_PX_NAME_W); });
}

HRESULT Session::get_NamedValue(BSTR name, BSTR* value) noexcept
{
    return Answer(value, [&] { return UserProperty(BstrView(name)); });
}

HRESULT Session::Check(LONG right, BSTR object, BSTR /*progId*/, LONG* answer) noexcept
{
    return Answer(answer, [&] {
        // The VARIANT only borrows the caller's string and is never cleared, so ownership stays
        // with the caller.
        const std::optional<LONG> id = ListIndex(VARIANT{VT_BSTR, {.bstrVal = object}}).Id();
        if (!id)
            throw ComError(E_INVALIDARG);
        // An answer that is already known spares the transaction below.
        if (const std::optional<bool> recalled = Rights::Recalled(*m_store, m_user, right, *id))
            return LONG{*recalled};
        Transaction transaction(*m_store);
        return LONG{Rights(transaction, m_user).Allows(right, *id)};
    });
}

HRESULT Session::get_PluginInfo(VARIANT kind, ISPluginInfo** plugin) noexcept
{
    return Answer(plugin, [&] { return MakeObject<PluginInfo>(*Required(FindKind(Required(AsText(kind))))); });
}

HRESULT Session::Query(BSTR query, ISObjectCollection** result) noexcept
{
    return Answer(result, [&] {
        STrace(L"Query: %1", BstrView(query));
        const query::Answer found = query::Search(*m_store, m_user, BstrView(query));
        return Collection::OfPage(*this, found.page, found.matches);
    });
}

HRESULT Session::Commit(ISObjectCollection* objects) noexcept
{
    return PlatformCall([&] { Collection::Behind(objects).Commit(*this, CommitMode::Plain); });
}

HRESULT Session::Schedule(ISObjectCollection* objects) noexcept
{
    return PlatformCall([&] { Collection::Behind(objects).Commit(*this, CommitMode::Scheduling); });
}

HRESULT Session::NewCollection(ISObjectCollection** collection) noexcept
{
    return Answer(collection, [&] { return Collection::Of(*this, {}); });
}

HRESULT Session::get_LogonSession(ISLogonSession** session) noexcept
{
    return Answer(session, [&] { return CComPtr(this); });
}

HRESULT Session::OpenAsShown(LONG version, BSTR form, ISObjectRepository** repository) noexcept
{
    return Answer(repository, [&] {
        // The store's current stamp is the highest version allowed: at stamp 40, version 40 is
        // accepted and 41 refused. A negative version passes and opens a session with no shown
        // version.
        if (version > Transaction(*m_store).Stamp())
            throw ComError(E_INVALIDARG, L"The store has not reached that version.");
        return CComPtr<ISObjectRepository>(MakeObject<Session>(
            m_store, m_user, version < 0 ? std::nullopt : std::optional(version), std::wstring(BstrView(form))));
    });
}

HRESULT Session::KeepShown() noexcept
{
    return PlatformCall([&] {
        const std::lock_guard lock(m_mutex);
        // Without a form there is no key to keep the objects under, so the call succeeds and does
        // nothing.
        if (m_form.empty())
            return;
        ShownForms::Objects objects;
        for (const std::shared_ptr<const Page>& page : m_pages) {
            // Each object is recorded as its page and row. An id that occurs on several pages ends
            // up with the last one noted.
            for (std::size_t row = 0; row < page->Size(); ++row)
                objects[page->IdentityAt(row).id] = {page, row};
        }
        m_store->Forms().Keep(m_form, m_user, std::move(objects));
    });
}

HRESULT Session::get_MadeFrom(BSTR form, LONG* id) noexcept
{
    return Answer(id, [&] {
        Transaction transaction(*m_store);
        Statement made = transaction.Data().Select(
            "SELECT ifnull(json_extract(made, '$[0]'), 0) FROM form_keys WHERE key = ?", ToUtf8(BstrView(form)));
        // Gives the first object made from the form: a stored list of [12, 15] answers 12. An
        // unknown key and an empty list both answer 0.
        return made.Step() ? made.Long(0) : LONG{0};
    });
}

void Session::NotePage(const std::shared_ptr<const Page>& page)
{
    // A page shows a few objects whole; a listing selects what it shows, and is no object that a form edits.
    constexpr std::size_t MOST_OBJECTS = 64;
    const std::lock_guard lock(m_mutex);
    if (m_form.empty() || !page->Selected().names.empty() || page->Size() > MOST_OBJECTS)
        return;
    std::size_t noted = 0;
    for (const auto& known : m_pages)
        noted += known->Size();
    // The limit covers the session's pages together, and a page is kept whole or not at all. With
    // 60 objects noted, a page of 5 is passed over, but a later page of 4 still fits.
    if (noted + page->Size() <= MOST_OBJECTS)
        m_pages.push_back(page);
}

BagPtr Session::ShownOf(LONG id) const
{
    return m_form.empty() ? nullptr : m_store->Forms().ShownOf(m_form, m_user, id);
}

void Session::NoteStored(LONG id, BagPtr content)
{
    m_store->Forms().Stored(m_form, m_user, id, std::move(content));
}

void Session::ClaimForm(Transaction& transaction, const Ids& made)
{
    const std::lock_guard lock(m_mutex);
    // A commit that makes nothing leaves the form unused. A session that has already claimed its
    // form must return here, since the lookup below would find its own row and take it for another
    // request's.
    if (m_form.empty() || made.empty() || m_claimedForm)
        return;
    Database& data = transaction.Data();
    if (data.Select("SELECT stamp FROM form_keys WHERE key = ?", ToUtf8(m_form)).Step())
        throw ComError(E_FORM_USED, LoadMessage(MSG_FORM_USED));
    data.Execute("INSERT INTO form_keys VALUES (?, ?, ?)", ToUtf8(m_form), transaction.WriteStamp(), IdTable(made));
    m_claimedForm = true;
}

HRESULT Session::get_ShownVersion(LONG* version) noexcept
{
    return Answer(version, [&] {
        const std::lock_guard lock(m_mutex);
        // With nothing read so far, the store's present stamp is taken and remembered, so that
        // later calls do not drift with other sessions' commits.
        if (!m_current) {
            Transaction transaction(*m_store);
            m_current = transaction.Stamp();
        }
        // A page that only read may show what the form sent back, as it was on the page that it came from.
        return m_shown && !m_committed ? std::min(*m_shown, *m_current) : *m_current;
    });
}

Seen Session::SeenAt(LONG readStamp)
{
    const std::lock_guard lock(m_mutex);
    // Keeps the oldest stamp: reads at 12 and then 10 leave 10. For a form sent from version 9, a
    // read at 12 is reported as seen at 9, with 12 passed along as the actual read stamp.
    m_current = std::min(m_current.value_or(readStamp), readStamp);
    return {std::min(m_shown.value_or(readStamp), readStamp), {}, readStamp};
}

void Session::Committed(LONG before, LONG stamp)
{
    const std::lock_guard lock(m_mutex);
    // When another commit came between what was read and this one, what was read stays the version.
    if (!m_current || *m_current == before)
        m_current = stamp;
    m_committed = true;
}

std::wstring Session::UserProperty(std::wstring_view name) const
{
    Transaction transaction(*m_store);
    // The user is itself an object in the store, so this loads a page of that single id with just
    // the one property. A property without a text value is an error, not an empty string.
    return Required(Page(transaction, {&m_user, 1}, {{std::wstring(name)}}).BagAt(0)->Text(name));
}

} // namespace repository
