// Objects that are committed together. Threads may share a collection.
#pragma once

#include "repository/objects/Commit.h"
#include "repository/objects/WeaklyHeld.h"
#include "repository/query/Search.h"

namespace repository {

class Collection final : public WeaklyHeld<Collection, ListView<ISObjectCollection, ISInfoObject*>> {
public:
    /// A collection of these objects. It does not become their parent collection.
    static CComPtr<Collection> Of(Session& session, const Objects& objects);
    /// A query's result.
    static CComPtr<Collection> OfPage(Session& session, const std::shared_ptr<const Page>& page,
                                      std::shared_ptr<query::Matches> matches);
    /// Throws ComError for null, and for a collection that is not the repository's.
    static Collection& Behind(ISObjectCollection* collection);

    explicit Collection(Session& session) noexcept : m_session(&session) {}

    /// Commits with the rights of that session's user.
    void Commit(Session& session, CommitMode mode);

    HRESULT QueryInterface(REFIID riid, void** ppv) noexcept override;
    IUnknown* GetControllingUnknown() noexcept override { return this; }

    HRESULT get_ResultCount(LONG* count) noexcept override;
    HRESULT get_InfoStore(ISObjectRepository** repository) noexcept override;
    HRESULT Add(ISPluginInfo* kind, ISInfoObject** object) noexcept override;
    HRESULT Copy(ISInfoObject* source, QvCopyMode mode, ISInfoObject** copy) noexcept override;
    HRESULT Merge(ISObjectCollection* other) noexcept override;
    HRESULT Delete(VARIANT index) noexcept override;

private:
    struct Member {
        CComPtr<InfoObject> object;
        /// What callers are given: the plug-in or the object itself. Null until somebody asks.
        CComPtr<ISInfoObject> face;
    };

    LONG Size() override;
    CComPtr<ISInfoObject> At(LONG position) override;
    std::optional<LONG> Locate(const ListIndex& index) override;

    CComPtr<ISInfoObject> Append(Member member);
    void CheckSameStore(const Session& other) const;

    const CComPtr<Session> m_session;
    std::vector<Member> m_members;
    Objects m_deleted;
    /// Nothing unless the collection is a query's result.
    std::shared_ptr<query::Matches> m_matches;
};

} // namespace repository
