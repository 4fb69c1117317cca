/*
 * Keeps a list of repository objects that callers can extend, copy into, merge, delete from and
 * commit as one. Each member pairs the object with the face that callers see, and positions count
 * from 1 as in the platform's other lists. Deleting only moves an object to a second list, and
 * Commit hands both lists to the repository's commit. The mutex guards both lists, while new
 * members are built before it is taken. Collections and objects may be combined only if their
 * sessions share one store.
 */
#include "repository/objects/Collection.h"

#include "com/Result.h"

#include <algorithm>

namespace repository {
namespace {

/// Answered by the repository's collections only, so that one can be told from another object's ISObjectCollection.
constexpr IID IID_OWN_COLLECTION = Guid(L"{0E5A9C71-84B2-4D3F-A6C8-71F4B09D2E63}");

// Add, Copy and OfPage call weak_from_this, which works only for an object that a shared_ptr owns,
// hence make_shared.
CComPtr<Collection> Make(Session& session)
{
    return std::make_shared<Collection>(session).get();
}

} // namespace

CComPtr<Collection> Collection::Of(Session& session, const Objects& objects)
{
    CComPtr<Collection> collection = Make(session);
    for (const CComPtr<InfoObject>& object : objects)
        collection->m_members.push_back({object});
    return collection;
}

CComPtr<Collection> Collection::OfPage(Session& session, const std::shared_ptr<const Page>& page,
                                       std::shared_ptr<query::Matches> matches)
{
    CComPtr<Collection> collection = Make(session);
    collection->m_matches = std::move(matches);
    collection->m_members.reserve(page->Size());
    const Seen seen = session.SeenAt(page->Stamp());
    session.NotePage(page);
    // Each row becomes an object without a face, which At makes on demand. The objects refer back
    // weakly, because the collection already owns them and a strong reference would form a cycle.
    for (std::size_t row = 0; row < page->Size(); ++row)
        collection->m_members.push_back(
            {MakeObject<InfoObject>(session, page, row, seen, collection->weak_from_this())});
    return collection;
}

Collection& Collection::Behind(ISObjectCollection* collection)
{
    if (!collection)
        throw ComError(E_POINTER);
    CComPtr<ISObjectCollection> own;
    // Only this class answers the private IID, so success proves that the downcast below is valid.
    // The local pointer lets go on return, so the reference is good only while the caller keeps
    // the collection alive.
    if (FAILED(collection->QueryInterface(IID_OWN_COLLECTION, reinterpret_cast<void**>(own.Out()))))
        throw ComError(E_INVALIDARG, L"The collection is not one of this repository.");
    return static_cast<Collection&>(*own);
}

void Collection::Commit(Session& session, CommitMode mode)
{
    CheckSameStore(session);
    // Held throughout the commit, so no member is added or removed between the reading of the
    // lists and the clearing of the deletions.
    const std::lock_guard lock(m_mutex);
    Objects objects;
    objects.reserve(m_members.size());
    for (const Member& member : m_members)
        objects.push_back(member.object);
    repository::Commit(session, mode, objects, m_deleted);
    // Reached only when the commit did not throw; after a failure the deletions stay listed and
    // the next commit tries them again.
    m_deleted.clear();
}

HRESULT Collection::QueryInterface(REFIID riid, void** ppv) noexcept
{
    // The private IID is answered with the ISObjectCollection pointer, the type from which Behind
    // casts down.
    return QueryOwnInterface(this, riid == IID_OWN_COLLECTION ? ISObjectCollection::iid : riid, ppv);
}

HRESULT Collection::get_ResultCount(LONG* count) noexcept
{
    // A query's count comes from its matches and can exceed the members, which are just the rows
    // of one page.
    return Answer(count, [&] { return m_matches ? m_matches->Count() : Size(); });
}

HRESULT Collection::get_InfoStore(ISObjectRepository** repository) noexcept
{
    return Answer(repository, [&] { return m_session; });
}

HRESULT Collection::Add(ISPluginInfo* kind, ISInfoObject** object) noexcept
{
    return Answer(object, [&] {
        const std::wstring progId = Get(kind, &ISPluginInfo::get_ProgID).OrThrow();
        const CComPtr<InfoObject> added = InfoObject::New(*m_session, *Required(FindKind(progId)));
        added->SetCollection(weak_from_this());
        // The face is made here with the Write defaults and stored with the member, so At returns
        // this one and makes no other.
        return Append({added, added->Face(InfoObject::Defaults::Write)});
    });
}

HRESULT Collection::Copy(ISInfoObject* source, QvCopyMode mode, ISInfoObject** copy) noexcept
{
    CComPtr<ISInfoObject> unwanted;
    // A caller may pass null for the copy; the local pointer then takes the result, and the member
    // is added all the same.
    return Answer(copy ? copy : unwanted.Out(), [&] {
        const CComPtr<InfoObject> original = InfoObject::Behind(source);
        CheckSameStore(original->GetSession());
        if (mode != qvCopyKeepID && mode != qvCopyWorking && mode != qvCopyNewObject)
            throw ComError(E_INVALIDARG);

        const CComPtr<InfoObject> added =
            mode == qvCopyNewObject ? InfoObject::New(*m_session, original->GetKind(), original->FullContent())
                                    : original->MakeCopy(*m_session, mode == qvCopyKeepID);
        added->SetCollection(weak_from_this());
        const CComPtr<ISInfoObject> face = added->Face();
        // The plug-in hears of the copy before Append, so a hook that fails leaves the collection
        // as it was. A working copy is not announced.
        if (const auto plugin = mode == qvCopyWorking ? nullptr : InterfaceOf<ISDesktopPluginEx>(face))
            ThrowIfFailed(plugin->OnCopied(original->Id()));
        return Append({added, face});
    });
}

HRESULT Collection::Merge(ISObjectCollection* other) noexcept
{
    return PlatformCall([&] {
        Collection& source = Behind(other);
        CheckSameStore(*source.m_session);
        // The other list is copied under its own lock, released before this one's is taken. Two
        // collections merging into each other therefore never wait with one lock held, and merging
        // a collection into itself adds nothing.
        std::vector<Member> merged = [&] {
            const std::lock_guard lock(source.m_mutex);
            return source.m_members;
        }();

        const std::lock_guard lock(m_mutex);
        std::unordered_set<const InfoObject*> present;
        for (const Member& member : m_members)
            present.insert(member.object);
        std::erase_if(merged, [&](const Member& member) { return present.contains(member.object); });
        m_members.insert(m_members.end(), merged.begin(), merged.end());
    });
}

HRESULT Collection::Delete(VARIANT index) noexcept
{
    return PlatformCall([&] {
        const std::lock_guard lock(m_mutex);
        // PositionOf counts from 1, so position 1 is begin() + 0.
        const auto member = m_members.begin() + (PositionOf(index) - 1);
        m_deleted.push_back(member->object);
        m_members.erase(member);
    });
}

LONG Collection::Size()
{
    const std::lock_guard lock(m_mutex);
    return static_cast<LONG>(m_members.size());
}

CComPtr<ISInfoObject> Collection::At(LONG position)
{
    Member& member = m_members[static_cast<std::size_t>(position - 1)];
    // Kept once made, so repeated calls return the same face.
    if (!member.face)
        member.face = member.object->Face();
    return member.face;
}

std::optional<LONG> Collection::Locate(const ListIndex& index)
{
    const std::optional<LONG> id = index.Id();
    // An index without an ID gives an empty optional, which equals no member's ID. With duplicates
    // the first wins, and the result counts from 1.
    const auto found = std::ranges::find_if(m_members, [&](const Member& member) { return member.object->Id() == id; });
    return found == m_members.end() ? std::nullopt : std::optional(static_cast<LONG>(found - m_members.begin() + 1));
}

CComPtr<ISInfoObject> Collection::Append(Member member)
{
    const std::lock_guard lock(m_mutex);
    return m_members.emplace_back(std::move(member)).face;
}

void Collection::CheckSameStore(const Session& other) const
{
    if (&other.GetStore() != &m_session->GetStore())
        throw ComError(E_INVALIDARG, L"The objects are those of another repository.");
}

} // namespace repository
