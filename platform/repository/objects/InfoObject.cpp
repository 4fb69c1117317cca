// The object's state: its bag, its baseline, and its links to the collection and the plug-in.
#include "repository/objects/InfoObject.h"

#include "api/Messages.h"
#include "com/Result.h"
#include "repository/objects/Collection.h"
#include "repository/objects/PluginHost.h"
#include "repository/store/Codec.h"
#include "vklib/Trace.h"

#include <algorithm>

namespace repository {
namespace {

/// The baseline that storing `now` leaves. A transient property was skipped, so it keeps its old baseline, unless it
/// is a list that was stored through its pending lists. What is still transient then is dropped by the encoding.
BagPtr NextBaseline(const Change& change, BagPtr now)
{
    // An edit can go by a name that several link properties of the kind share, so a list counts as
    // edited when its own name matches or when it is one of the properties found under the edit's
    // name.
    const auto wasEdited = [&](const Property& list) {
        return std::ranges::any_of(change.lists, [&](const ListEdit& edit) {
            const auto isIt = [&](const LinkProperty* links) { return EqualsNoCase(links->name, list.name); };
            return EqualsNoCase(edit.name, list.name) ||
                   std::ranges::any_of(FindLinkProperties(*change.kind, edit.name), isIt);
        });
    };
    for (const Property& property : now->Properties()) {
        // Pending lists are edits still to be made. After the commit they are part of the lists
        // themselves, so the baseline must not hold them.
        if (IsPendingList(property.name)) {
            now->Remove(property.name);
        } else if (property.IsTransient() && wasEdited(property)) {
            // Clearing the flag keeps the list in the baseline, since the encoding would drop it
            // as transient.
            now->ChangeFlags(property.name, 0, qvPropFlagTransient);
        } else if (property.IsTransient() && change.baseline) {
            // The new value was not stored, so the old one goes back. The next comparison then
            // still sees the difference.
            if (std::optional<Property> old = change.baseline->Find(property.name))
                now->Put(std::move(*old));
        }
    }
    return now;
}

} // namespace

CComPtr<InfoObject> InfoObject::New(Session& session, const Kind& kind, const BagPtr& content)
{
    // The ID is drawn at once, so the object can be referred to before it is stored.
    const LONG id = session.GetStore().NewId();
    CComPtr<InfoObject> object = MakeObject<InfoObject>(session, kind, id);
    object->m_content = content ? content : IdentityBag({id, &kind, kind.rootFolder});
    // Given content may come from another object, so its ID and owner are overwritten in either
    // case.
    object->m_content->Set(WP_PX_ID_W, CComVariant(id));
    object->m_content->Set(WP_PX_OWNERID_W, CComVariant(session.User()));
    // Cloned after the ID and the owner are set, so neither differs from the baseline. A blank
    // object has no baseline at all.
    if (content)
        object->m_baseline = content->Clone();
    return object;
}

// Asks for the private IID_SELF, which an InfoObject answers with itself, so the pointer may also
// be a facet that passes the query on. A plain cast would be wrong for those.
CComPtr<InfoObject> InfoObject::Behind(ISInfoObject* face)
{
    if (!face)
        throw ComError(E_POINTER);
    CComPtr<InfoObject> object;
    if (FAILED(face->QueryInterface(IID_SELF, reinterpret_cast<void**>(object.Out()))))
        throw ComError(E_INVALIDARG, L"The object is not one of this repository.");
    return object;
}

// Starts as touched because there is no page to read from. Whoever calls this has to set
// `m_content` before others get the object, as New and MakeCopy do.
InfoObject::InfoObject(Session& session, const Kind& kind, LONG id) noexcept
    : m_session(&session), m_kind(kind), m_touched(true), m_id(id), m_isNew(true)
{
}

// The members are initialised in the order of their declaration: `m_kind` still reads from `page`,
// which is moved into `m_page` next, and `m_id` has to read from `m_page`. Reordering the
// declarations would read a pointer that is empty or not yet set.
InfoObject::InfoObject(Session& session, std::shared_ptr<const Page> page, std::size_t row, Seen seen,
                       std::weak_ptr<Collection> collection) noexcept
    : m_session(&session), m_kind(*page->IdentityAt(row).kind), m_page(std::move(page)), m_row(row),
      m_id(m_page->IdentityAt(row).id), m_isNew(false), m_seen(std::move(seen)), m_collection(std::move(collection))
{
}

LONG InfoObject::Id() const
{
    const Identity* identity = UntouchedIdentity();
    // The bag may have been given another ID by a caller. GivenId() is the one that does not
    // follow it.
    return identity ? identity->id : Required(m_content->Long(WP_PX_ID_W));
}

LONG InfoObject::GivenId() const
{
    const std::lock_guard lock(m_mutex);
    return m_id;
}

std::optional<LONG> InfoObject::StoredId() const
{
    // Stored() changes the ID and the new mark together, so they are read under the same lock.
    const std::lock_guard lock(m_mutex);
    return m_isNew ? std::nullopt : std::optional(m_id);
}

// Builds the bag at the first call and marks the object as touched for good. Two threads may both
// build one; the first to take the lock wins and the other's is dropped, so all callers share a
// single bag.
BagPtr InfoObject::Content()
{
    if (!m_touched) {
        // Built outside the lock, since a commit takes the bag's lock first.
        BagPtr read = m_page ? m_page->BagAt(m_row) : nullptr;
        const std::lock_guard lock(m_mutex);
        if (!m_content)
            m_content = std::move(read);
        // Set after `m_content`, so a thread that sees the mark without the lock also finds the
        // bag.
        m_touched = true;
    }
    return m_content;
}

BagPtr InfoObject::ContentWith(std::wstring_view name)
{
    // The selection is asked first, which settles the usual case without a search in the bag. An
    // object without a page passes, since nothing was left out of it.
    if (m_page && !m_page->Selected().Includes(name) && !Content()->Has(name)) {
        const std::lock_guard lock(m_mutex);
        // A property that was loaded later but is absent from the store is no error: its absence
        // is known, so defaults are right.
        if (!m_loadedAll && std::ranges::find(m_loadedLater, name) == m_loadedLater.end())
            throw ComError(E_ITEM_NOT_FOUND, Concat({L"The object's query did not select ", name, L"."}));
    }
    return Content();
}

std::optional<std::span<const Link>> InfoObject::UntouchedLinks(std::wstring_view name) const noexcept
{
    // An untouched object always has a page, so the pointer needs no check.
    return m_touched ? std::nullopt : m_page->LinksAt(m_row, name);
}

BagPtr InfoObject::FullContent()
{
    // Has to come first, since it has the bag built that the loop below reads through `m_content`.
    const Change change = PendingChange();
    // The empty selection reads everything, so what the query left out is included.
    BagPtr content = change.isNew ? Bag::New() : ReadStored({});
    change.ApplyTo(*content);

    // The category lists share their pending lists, which do not say where an ID belongs; the lists themselves do.
    for (const LinkProperty* links : FindLinkProperties(m_kind, WP_PX_CATEGORIES_W)) {
        if (const BagPtr list = m_content->Nested(links->name))
            content->Put(Property::OfBag(links->name, list->Clone()));
        content->Remove(links->editName);
    }
    // Computed properties are left out. The others lose the transient flag, with which the
    // encoding would drop them.
    for (const Property& property : content->Properties()) {
        if (IsComputed(property.name))
            content->Remove(property.name);
        else
            content->ChangeFlags(property.name, 0, qvPropFlagTransient);
    }
    return content;
}

void InfoObject::AddGrant(Grant grant)
{
    // Marks the object as touched, since an untouched one passes for unchanged and the grant would
    // go unnoticed. It takes `m_mutex` itself, so it must run before the lock, which is not
    // recursive.
    Content();
    const std::lock_guard lock(m_mutex);
    m_grants.push_back(grant);
}

void InfoObject::SetPasswordHash(std::string hash)
{
    // Touches the object for the same reason as a grant does. A second password before the commit
    // replaces the first.
    Content();
    const std::lock_guard lock(m_mutex);
    m_passwordHash = std::move(hash);
}

CComPtr<ISInfoObject> InfoObject::Face(Defaults defaults)
{
    if (m_kind.plugin.empty())
        return this;

    // Answers the live plug-in if there is one, and otherwise records `fallback`. The object holds
    // it weakly, so it does not keep its own wrapper alive.
    const auto livePlugin = [&](const std::shared_ptr<PluginHost>& fallback) {
        const std::lock_guard lock(m_mutex);
        if (std::shared_ptr<PluginHost> live = m_plugin.lock())
            return live;
        m_plugin = fallback;
        return fallback;
    };
    // The plug-in calls back while it is initialised and upgrades, so that happens outside the lock.
    std::shared_ptr<PluginHost> plugin = livePlugin(nullptr);
    if (!plugin) {
        std::shared_ptr<PluginHost> made = PluginHost::Wrap(*this, defaults == Defaults::Write);
        // Runs before the plug-in is published, so no other caller gets this plug-in with the
        // object still in its old layout.
        if (made)
            Upgrade(made->PluginFace());
        // Another thread may have published its plug-in in the meantime. Then that one is used and
        // `made` is dropped, so that callers share one wrapper.
        plugin = livePlugin(made);
    }
    return plugin ? GetInterface<ISInfoObject>(plugin).OrThrow() : CComPtr<ISInfoObject>(this);
}

// Reads the version from the row where it can, to spare building the bag. With a kind at version
// 3, a stored 2 answers 2, while a stored 3 or no version at all answers nothing.
std::optional<LONG> InfoObject::OlderVersion()
{
    const std::optional<LONG> version =
        m_touched || !m_page ? Content()->Long(WP_PX_VERSION_W) : m_page->LongAt(m_row, WP_PX_VERSION_W);
    return version && *version < m_kind.version ? version : std::nullopt;
}

void InfoObject::Upgrade(ISPluginInfoObject* plugin)
{
    if (!plugin || !OlderVersion())
        return;
    // The upgrade may need what the query did not select, and must not find it missing.
    if (m_page && !m_page->Selected().names.empty())
        Load({});

    // Commits take the bag's lock first too. Another thread may have upgraded the object in the meantime.
    const BagPtr content = Content();
    const auto held = content->Hold();
    // Asked again now that the bag is held: a thread that got here first has removed the version,
    // and a second upgrade would work on the new layout.
    const std::optional<LONG> version = OlderVersion();
    if (!version)
        return;
    // Serves to undo a failed upgrade: names that it added are removed, then the old properties
    // are put back over what it changed. Putting them back alone would leave the additions.
    const BagPtr before = content->Clone();
    if (const HRESULT hr = plugin->UpdateInfoObject(*version); FAILED(hr)) {
        // Nothing else holds the object's nested bags yet, since its plug-in has only just been made.
        for (const Property& property : content->Properties()) {
            if (!before->Has(property.name))
                content->Remove(property.name);
        }
        for (Property& property : before->Properties())
            content->Put(std::move(property));
        STrace(L"Object %1 keeps its layout of version %2, since its upgrade answered %3", GivenId(), *version,
               static_cast<ULONG>(hr));
        return;
    }
    // Without a version the object no longer counts as older, which is what stops a second
    // upgrade.
    content->Remove(WP_PX_VERSION_W);
    BagPtr upgraded = content->Clone();
    const std::lock_guard lock(m_mutex);
    m_upgraded = std::move(upgraded);
}

void InfoObject::SetCollection(std::weak_ptr<Collection> collection)
{
    const std::lock_guard lock(m_mutex);
    m_collection = std::move(collection);
}

CComPtr<InfoObject> InfoObject::MakeCopy(Session& session, bool standIn)
{
    // Content() and Baseline() take `m_mutex` themselves, so both have to be done before the lock
    // below.
    const BagPtr content = Content()->Clone();
    const BagPtr baseline = Baseline();
    const std::lock_guard lock(m_mutex);
    CComPtr<InfoObject> copy = MakeObject<InfoObject>(session, m_kind, m_id);
    copy->m_page = m_page;
    copy->m_row = m_row;
    copy->m_isStandIn = standIn;
    copy->m_isNew = m_isNew;
    copy->m_content = content;
    // Shared rather than cloned, which works because a baseline is replaced and never changed. It
    // already reflects the last commit, so `m_committedBaseline` need not be copied.
    copy->m_baseline = baseline;
    copy->m_loadedLater = m_loadedLater;
    if (!standIn) {
        copy->m_grants = m_grants;
        copy->m_passwordHash = m_passwordHash;
    }
    copy->m_loadedAll = m_loadedAll;
    copy->m_upgraded = m_upgraded;
    copy->m_seen = m_seen;
    return copy;
}

// Compares a clone of the bag with the baseline, so edits made while a commit runs do not alter
// the change. With a receipt it also prepares what Stored() will need; without one it skips that
// encoding.
Change InfoObject::PendingChange(Receipt* receipt)
{
    const BagPtr now = Content()->Clone();
    const BagPtr baseline = Baseline();
    const std::lock_guard lock(m_mutex);
    Change change(m_kind, m_id, m_isNew, baseline, *now);
    if (!m_isNew && !m_isStandIn)
        NoteWhatWasRead(change);
    change.grants = m_grants;
    change.passwordHash = m_passwordHash;
    change.upgraded = m_upgraded;
    if (!receipt)
        return change;

    *receipt = {change.id, {}, {}, {}, m_grants.size(), m_passwordHash};
    if (!m_isNew && change.Written(WP_PX_PARENTID_W))
        receipt->formerParent = baseline->Long(WP_PX_PARENTID_W);
    // Comes after the comparison, since NextBaseline edits `now` in place. The result is kept as
    // bytes, and decoded again only when a baseline is next needed.
    receipt->baseline = Encode(Property::OfBag({}, NextBaseline(change, now)), m_session->GetStore().Key());
    for (const ListEdit& edit : change.lists)
        receipt->editedLists.push_back(edit.name);
    return change;
}

std::optional<Seen> InfoObject::SeenSoFar() const
{
    const std::lock_guard lock(m_mutex);
    return m_isNew ? std::nullopt : std::optional(m_seen);
}

// Brings the object up to date after its commit. Since the change is already in the store, this
// must not fail: the first block only assigns, moves and resets, and steps that may need memory
// follow, each caught on its own.
void InfoObject::Stored(Receipt receipt) noexcept
{
    bool wasStored = false;
    {
        const std::lock_guard lock(m_mutex);
        m_id = receipt.id;
        if (m_isNew)
            m_seen.stamp = receipt.stamp;
        // Noted before the mark is cleared, because the two cases differ: a new object starts from
        // this commit's stamp, a stored one adds it to its own.
        wasStored = !m_isNew;
        m_isNew = false;
        // The next Baseline() call then decodes the bytes set below instead of using the old bag.
        m_baseline.reset();
        m_committedBaseline = std::move(receipt.baseline);
        m_upgraded.reset();
        // Counts differ when a grant was added during the commit: with 2 in the receipt and 3 now,
        // all three stay for the next commit. Likewise a password set meanwhile has another hash
        // and stays.
        if (m_grants.size() == receipt.grants)
            m_grants.clear();
        if (m_passwordHash == receipt.passwordHash)
            m_passwordHash.reset();
    }

    // Without its own stamp the object takes its own commit for another's, and is refused rather than loses anything.
    CatchAll([&] {
        const std::lock_guard lock(m_mutex);
        if (wasStored)
            m_seen.own.push_back(receipt.stamp);
    });
    // Edits that stay behind when memory is short are made again by the next commit, to no effect.
    CatchAll([&] {
        m_content->Remove(WP_PX_NEWOBJECT_W);
        for (const std::wstring& list : receipt.editedLists) {
            for (const std::wstring_view prefix : {PENDING_ADD_PREFIX, PENDING_DELETE_PREFIX}) {
                if (const BagPtr pending = m_content->Nested(Concat({prefix, list})))
                    pending->ListClear();
            }
        }
    });
}

/// A property that the object never read, and never stored itself, is written blind: it has nothing to compare.
void InfoObject::NoteWhatWasRead(Change& change) const
{
    // A property that the query selected counts as read even if it was absent, since its absence
    // was seen too.
    const auto wasRead = [&](std::wstring_view name) {
        const auto same = [&](const std::wstring& loaded) { return EqualsNoCase(loaded, name); };
        return change.baseline->Has(name) || (m_page && m_page->Selected().Includes(name)) ||
               std::ranges::any_of(m_loadedLater, same);
    };
    const auto note = [&](std::wstring_view name) {
        if (wasRead(name))
            change.read.emplace_back(name);
    };
    for (const Property& property : change.written)
        note(property.name);
    std::ranges::for_each(change.removed, note);
    change.seen = m_seen;
}

HRESULT InfoObject::QueryOtherInterface(REFIID riid, void** ppv) noexcept
{
    if (riid == IID_SELF)
        return CComPtr(this).CopyTo(reinterpret_cast<InfoObject**>(ppv));
    // A kind has at most one facet, and a new one is made for each query. Detach hands its
    // reference to the caller.
    if (!m_kind.facet || riid != m_kind.facet->iid)
        return E_NOINTERFACE;
    return CatchAll([&] { *ppv = m_kind.facet->make(*this).Detach(); });
}

BagPtr InfoObject::Baseline()
{
    const std::lock_guard lock(m_mutex);
    // What the last commit left goes before the page, whose row is outdated from then on. The
    // result is kept; a blank object gets null until it has been stored.
    if (!m_baseline && !m_committedBaseline.bytes.empty())
        m_baseline = Decode(m_committedBaseline.bytes, m_session->GetStore().Key()).bag;
    else if (!m_baseline && m_page)
        m_baseline = m_page->BagAt(m_row);
    return m_baseline;
}

// Reads the object alone, as a page of one row in a transaction of its own. It needs a stored
// object.
BagPtr InfoObject::ReadStored(Selection selection) const
{
    const LONG id = Required(StoredId());
    Transaction transaction(m_session->GetStore());
    try {
        return Page(transaction, {&id, 1}, std::move(selection)).BagAt(0);
    } catch (const ComError& error) {
        // An object that was read, and is gone, was deleted by another commit since.
        if (error.Code() == E_ITEM_NOT_FOUND)
            throw ComError(E_OBJECT_CHANGED, LoadMessage(MSG_OBJECT_CHANGED), id);
        throw;
    }
}

void InfoObject::LoadProperties(std::wstring_view names)
{
    Selection selection;
    // Names are trimmed and put in upper case, because ContentWith compares loaded names exactly.
    for (SStrTok tokens(names, L','); !tokens.AtEnd();)
        selection.names.push_back(ToUpper(Trim(tokens.LeftStr())));
    // An empty selection would stand for all properties, so a list without names must stop here.
    if (!selection.names.empty())
        Load(std::move(selection));
}

void InfoObject::Load(Selection selection)
{
    if (!StoredId())
        return;
    const BagPtr content = Content();
    // Worked on as a clone, since other threads and copies may share the current baseline.
    const BagPtr baseline = Baseline()->Clone();
    for (const Property& property : ReadStored(selection)->Properties()) {
        // What either bag has is skipped: edits are not overwritten, and a property that was
        // removed, and is still in the baseline, does not come back.
        if (baseline->Has(property.name) || content->Has(property.name))
            continue;
        // Goes into both bags, so that loading does not look like a change. The bag gets a clone,
        // so that edits to it leave the baseline alone.
        content->Put(property.Clone());
        baseline->Put(property);
    }
    const std::lock_guard lock(m_mutex);
    m_baseline = baseline;
    // Recorded even for names that the store did not have, so that ContentWith accepts them from
    // now on.
    m_loadedAll = m_loadedAll || selection.names.empty();
    m_loadedLater.insert(m_loadedLater.end(), selection.names.begin(), selection.names.end());
}

/// A collection owns its objects, so an object outlives a collection that its callers have let go, and gets another.
CComPtr<Collection> InfoObject::ParentCollection()
{
    const std::lock_guard lock(m_mutex);
    if (const std::shared_ptr<Collection> live = m_collection.lock())
        return live.get();
    // The object keeps only a weak link, since the collection owns its objects and a strong one
    // would close a cycle. The returned pointer is what keeps the new collection alive.
    CComPtr<Collection> own = Collection::Of(*m_session, {this});
    m_collection = own->weak_from_this();
    return own;
}

} // namespace repository
