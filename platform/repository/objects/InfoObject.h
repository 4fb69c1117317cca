// A repository object in memory. Threads may share it.
//
// An object that was read is only a row of its page until somebody needs its bag. What a commit has to write is found
// by comparing that bag with the baseline: the properties as they were last read or stored.
#pragma once

#include "repository/bag/ListView.h"
#include "repository/objects/Session.h"
#include "repository/store/Change.h"
#include "repository/store/Page.h"

namespace repository {

class Collection;
class PluginHost;

class InfoObject : public ImplementsDual<ISInfoObject> {
public:
    /// Answered with the InfoObject itself, also through its plug-in.
    static constexpr IID IID_SELF = Guid(L"{D3A41F68-52C7-4B0E-8E19-A7C60B5F94D2}");

    /// An object that is not stored yet, with an ID of its own and owned by the session's user. It starts with
    /// `content`, which it takes over, or blank.
    static CComPtr<InfoObject> New(Session& session, const Kind& kind, const BagPtr& content = nullptr);
    /// The object that a caller's pointer leads to. Throws ComError for null, and for an object of another make.
    static CComPtr<InfoObject> Behind(ISInfoObject* face);

    InfoObject(Session& session, const Kind& kind, LONG id) noexcept;
    /// A row of a page, which has seen the store as `seen` says.
    InfoObject(Session& session, std::shared_ptr<const Page> page, std::size_t row, Seen seen,
               std::weak_ptr<Collection> collection) noexcept;

    Session& GetSession() const noexcept { return *m_session; }
    const Kind& GetKind() const noexcept { return m_kind; }
    LONG Id() const;
    /// Nothing while the object is new.
    std::optional<LONG> StoredId() const;

    /// The object's bag.
    BagPtr Content();
    /// The same, for a view of one of its properties. Throws E_ITEM_NOT_FOUND when the query did not select that, since
    /// the view would show defaults in place of what is stored, and a commit would store them.
    BagPtr ContentWith(std::wstring_view name);
    /// The place of a nested bag, under the same condition.
    BagPath PathOf(std::wstring_view name) { return BagPath(ContentWith(name)) / name; }
    /// The links of a list property, as long as nobody has the bag and they can be read without building it.
    std::optional<std::span<const Link>> UntouchedLinks(std::wstring_view name) const noexcept;
    /// A new bag with all that the object would hold after a commit, also what its query did not select.
    BagPtr FullContent();

    /// Both take effect with the next commit.
    void AddGrant(Grant grant);
    void SetPasswordHash(std::string hash);

    /// Whether a plug-in that is created now writes its kind's defaults.
    enum class Defaults { Keep, Write };
    /// What callers are given: the plug-in that wraps the object, or the object itself. An object that is in an older
    /// layout than its plug-in's is first upgraded by the plug-in, in memory, so that its next save stores the result.
    /// A failed upgrade is undone: the object keeps its old form and version, and is upgraded when it is read again.
    CComPtr<ISInfoObject> Face(Defaults defaults = Defaults::Keep);
    void SetCollection(std::weak_ptr<Collection> collection);

    /// A copy under the same ID, with the same changes and the same baseline. A stand-in is to be scheduled in this
    /// object's place, and is never stored; any other copy commits as this object would.
    CComPtr<InfoObject> MakeCopy(Session& session, bool standIn);
    bool IsStandIn() const noexcept { return m_isStandIn; }

    /// What the object has to learn when a change of its has been stored. It is small, since a commit keeps one for
    /// each of its objects.
    struct Receipt {
        LONG id = 0;
        /// The parent that a stored object has left.
        std::optional<LONG> formerParent;
        Blob baseline;
        std::vector<std::wstring> editedLists;
        std::size_t grants = 0;
        std::optional<std::string> passwordHash;
        /// The stamp of the commit that stored the change.
        LONG stamp = 0;
    };

    /// True when it surely has no changes.
    bool IsUntouched() const noexcept { return !m_touched; }
    /// The ID that it was read or made with, whatever its bag says.
    LONG GivenId() const;
    /// What a commit would do now. `receipt` may be null.
    Change PendingChange(Receipt* receipt = nullptr);
    /// What the object has seen of the store; nothing while it is new.
    std::optional<Seen> SeenSoFar() const;
    /// Notes that the receipt's change is stored, and empties the pending lists.
    void Stored(Receipt receipt) noexcept;

    HRESULT get_Properties(ISPropertyCollection** bag) noexcept override;
    HRESULT get_Property(BSTR name, VARIANT* value) noexcept override;
    HRESULT put_Property(BSTR name, VARIANT value) noexcept override;
    HRESULT get_ID(LONG* id) noexcept override;
    HRESULT get_ParentID(LONG* id) noexcept override;
    HRESULT get_Title(BSTR* title) noexcept override;
    HRESULT put_Title(BSTR title) noexcept override;
    HRESULT get_Description(BSTR* description) noexcept override;
    HRESULT put_Description(BSTR description) noexcept override;
    HRESULT get_Instance(VARIANT_BOOL* instance) noexcept override;
    HRESULT get_Locale(LCID* locale) noexcept override;
    HRESULT get_Actions(IUnknown** actions) noexcept override;
    HRESULT get_ParentInfoObjects(ISObjectCollection** collection) noexcept override;
    HRESULT get_Picture(QvPictureType type, VARIANT* picture) noexcept override;
    HRESULT DoAction(LONG windowHandle, LONG actionId, VARIANT argument) noexcept override;
    HRESULT get_Files(ISFiles** files) noexcept override;
    HRESULT QueryProperties(VARIANT names) noexcept override;
    HRESULT get_SchedulingInfo(ISScheduleSettings** schedule) noexcept override;
    HRESULT get_ProcessingInfo(ISProcessingSettings** processing) noexcept override;
    HRESULT get_SecurityInfo(ISSecuritySettings** security) noexcept override;
    HRESULT get_PluginInterface(BSTR name, IDispatch** face) noexcept override;
    HRESULT DoHTMLAction(IWASRequest* request, LONG actionId, BSTR submitData) noexcept override;
    HRESULT Equals(ISInfoObject* other, VARIANT_BOOL* equal) noexcept override;
    HRESULT get_CUID(BSTR* cuid) noexcept override;
    HRESULT get_GUID(BSTR* guid) noexcept override;
    HRESULT get_RUID(BSTR* ruid) noexcept override;
    HRESULT put_ParentID(LONG id) noexcept override;
    HRESULT get_ParentCUID(BSTR* cuid) noexcept override;
    HRESULT get_ProgID(BSTR* progId) noexcept override;
    HRESULT get_ObjectType(LONG* type) noexcept override;
    HRESULT get_Keyword(BSTR* keywords) noexcept override;
    HRESULT put_Keyword(BSTR keywords) noexcept override;
    HRESULT get_Parent(ISInfoObject** parent) noexcept override;
    HRESULT Save() noexcept override;
    HRESULT DeleteNow() noexcept override;
    HRESULT get_SendToDestination(ISDestination** destination) noexcept override;
    HRESULT get_Kind(BSTR* kind) noexcept override;
    HRESULT get_IsDirty(VARIANT_BOOL* dirty) noexcept override;
    HRESULT get_MarkedAsRead(VARIANT_BOOL* read) noexcept override;
    HRESULT put_MarkedAsRead(VARIANT_BOOL read) noexcept override;

private:
    HRESULT QueryOtherInterface(REFIID riid, void** ppv) noexcept override;

    /// Null once the bag exists, which may say otherwise.
    const Identity* UntouchedIdentity() const noexcept { return m_touched ? nullptr : &m_page->IdentityAt(m_row); }
    BagPtr Baseline();
    /// Call it with the lock held.
    void NoteWhatWasRead(Change& change) const;
    BagPtr ReadStored(Selection selection) const;
    void LoadProperties(std::wstring_view names);
    /// Adds what the object's query did not select; an empty selection stands for all.
    void Load(Selection selection);
    /// Nothing for an object in its plug-in's layout.
    std::optional<LONG> OlderVersion();
    void Upgrade(ISPluginInfoObject* plugin);
    CComPtr<Collection> ParentCollection();
    LONG ParentId();
    std::wstring Text(std::wstring_view name);
    void Put(std::wstring_view name, const VARIANT& value);

    const CComPtr<Session> m_session;
    const Kind& m_kind;
    /// Null for an object that was not read.
    std::shared_ptr<const Page> m_page;
    std::size_t m_row = 0;
    bool m_isStandIn = false;
    /// Set once `m_content` is, which never changes afterwards.
    std::atomic<bool> m_touched = false;

    mutable std::mutex m_mutex;
    LONG m_id;
    bool m_isNew;
    /// What a stored object has seen of the store.
    Seen m_seen;
    BagPtr m_content;
    /// Never changed, only replaced. It is built when needed, from what the last commit left or else from the page's
    /// row. A blank object has none.
    BagPtr m_baseline;
    Blob m_committedBaseline;
    std::vector<std::wstring> m_loadedLater;
    bool m_loadedAll = false;
    /// What the plug-in's upgrade made of the object; null unless it was upgraded since it was last stored.
    BagPtr m_upgraded;
    std::vector<Grant> m_grants;
    std::optional<std::string> m_passwordHash;
    std::weak_ptr<Collection> m_collection;
    std::weak_ptr<PluginHost> m_plugin;
};

} // namespace repository
