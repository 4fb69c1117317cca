// A repository object, and the interfaces through which the platform drives the plug-in that wraps one.
//
// Threads may share an object. Changes stay in memory until its collection is committed.
#pragma once

#include "api/PropertyBag.h"

struct ISDestination;
struct ISObjectCollection;
struct ISScheduleSettings;
struct IWASRequest;

enum QvPictureType : LONG { qvPictureIcon, qvPictureLargeIcon, qvPictureGif, qvPictureLargeGif, qvPictureThumbnail };

struct ISFile : IUnknown {
    static constexpr IID iid = Guid(L"{EA8757A3-F088-48EC-9CDD-851637D41376}");

    /// The file's address in the file repository.
    virtual HRESULT get_Name(BSTR* name) noexcept = 0;
    virtual HRESULT get_Size(LONG* bytes) noexcept = 0;
};

struct ISFiles : ISEnumerable<ISFile*> {
    static constexpr IID iid = Guid(L"{3E4BFD0B-0E4F-4BC8-8C5D-37DB4CE85671}");
};

/// A view of the object's PX_PROCESSINFO.
struct ISProcessingSettings : IUnknown {
    static constexpr IID iid = Guid(L"{48F7E2C7-F9B9-495F-A186-05B5E5DBC023}");

    virtual HRESULT get_Properties(ISPropertyCollection** bag) noexcept = 0;
};

struct ISSecuritySettings : IUnknown {
    static constexpr IID iid = Guid(L"{0A23F351-0186-11D3-9033-00A0C9DAC8C2}");

    /// Whether the session's user may do what the right allows on the object, as its commit would decide: the right
    /// itself, or its owner form on an object that the user owns. An owner form that is asked for itself is answered
    /// without looking at who the owner is.
    virtual HRESULT CheckRight(LONG right, VARIANT_BOOL* granted) noexcept = 0;
    /// Grants a right on the object from its next commit on, which only an administrator can make.
    virtual HRESULT Grant(LONG principal, LONG right) noexcept = 0;
};

struct ISInfoObject : IDispatch {
    static constexpr IID iid = Guid(L"{3E1E163E-C798-11D2-902A-00A0C9DAC8C2}");
    static constexpr GUID library = LIBID_QuarlinInfoStoreLib;

    virtual HRESULT get_Properties(ISPropertyCollection** bag) noexcept = 0;
    /// E_ITEM_NOT_FOUND for a property that the object lacks or that its query did not select.
    virtual HRESULT get_Property(BSTR name, VARIANT* value) noexcept = 0;
    virtual HRESULT put_Property(BSTR name, VARIANT value) noexcept = 0;
    virtual HRESULT get_ID(LONG* id) noexcept = 0;
    virtual HRESULT get_ParentID(LONG* id) noexcept = 0;
    virtual HRESULT get_Title(BSTR* title) noexcept = 0;
    virtual HRESULT put_Title(BSTR title) noexcept = 0;
    virtual HRESULT get_Description(BSTR* description) noexcept = 0;
    virtual HRESULT put_Description(BSTR description) noexcept = 0;
    virtual HRESULT get_Instance(VARIANT_BOOL* instance) noexcept = 0;
    virtual HRESULT get_Locale(LCID* locale) noexcept = 0;
    virtual HRESULT get_Actions(IUnknown** actions) noexcept = 0;
    /// The collection that the object was read into or added to.
    virtual HRESULT get_ParentInfoObjects(ISObjectCollection** collection) noexcept = 0;
    /// `picture` must hold a valid value, which is replaced.
    virtual HRESULT get_Picture(QvPictureType type, VARIANT* picture) noexcept = 0;
    virtual HRESULT DoAction(LONG windowHandle, LONG actionId, VARIANT argument) noexcept = 0;
    virtual HRESULT get_Files(ISFiles** files) noexcept = 0;
    /// Loads properties that the query did not select; `names` is a text of names separated by commas.
    virtual HRESULT QueryProperties(VARIANT names) noexcept = 0;
    virtual HRESULT get_SchedulingInfo(ISScheduleSettings** schedule) noexcept = 0;
    virtual HRESULT get_ProcessingInfo(ISProcessingSettings** processing) noexcept = 0;
    virtual HRESULT get_SecurityInfo(ISSecuritySettings** security) noexcept = 0;
    virtual HRESULT get_PluginInterface(BSTR name, IDispatch** face) noexcept = 0;
    virtual HRESULT DoHTMLAction(IWASRequest* request, LONG actionId, BSTR submitData) noexcept = 0;
    virtual HRESULT Equals(ISInfoObject* other, VARIANT_BOOL* equal) noexcept = 0;
    virtual HRESULT get_CUID(BSTR* cuid) noexcept = 0;
    virtual HRESULT get_GUID(BSTR* guid) noexcept = 0;
    virtual HRESULT get_RUID(BSTR* ruid) noexcept = 0;
    virtual HRESULT put_ParentID(LONG id) noexcept = 0;
    virtual HRESULT get_ParentCUID(BSTR* cuid) noexcept = 0;
    virtual HRESULT get_ProgID(BSTR* progId) noexcept = 0;
    virtual HRESULT get_ObjectType(LONG* type) noexcept = 0;
    virtual HRESULT get_Keyword(BSTR* keywords) noexcept = 0;
    virtual HRESULT put_Keyword(BSTR keywords) noexcept = 0;
    virtual HRESULT get_Parent(ISInfoObject** parent) noexcept = 0;
    /// Commits this object alone.
    virtual HRESULT Save() noexcept = 0;
    virtual HRESULT DeleteNow() noexcept = 0;
    virtual HRESULT get_SendToDestination(ISDestination** destination) noexcept = 0;
    virtual HRESULT get_Kind(BSTR* kind) noexcept = 0;
    virtual HRESULT get_IsDirty(VARIANT_BOOL* dirty) noexcept = 0;
    virtual HRESULT get_MarkedAsRead(VARIANT_BOOL* read) noexcept = 0;
    virtual HRESULT put_MarkedAsRead(VARIANT_BOOL read) noexcept = 0;
};

inline constexpr IID IID_ISInfoObject = ISInfoObject::iid;

/// The ISInfoObject that a plug-in object answers is this face, which goes on after the members of ISInfoObject. So the
/// platform reaches the upgrade of every plug-in, though a plug-in need not answer ISVersionedInfoObject.
struct ISPluginInfoObject : ISInfoObject {
    /// Brings an object that was stored in the layout of that version of its kind up to the current one. It changes
    /// the object in memory only, and may leave it half changed when it fails.
    virtual HRESULT UpdateInfoObject(LONG version) noexcept = 0;
    /// The object's own Property setter, also when a plug-in overrides it.
    virtual HRESULT SetPropertyValue(BSTR name, VARIANT value) noexcept = 0;
};

struct ISDesktopPlugin : IUnknown {
    static constexpr IID iid = Guid(L"{1E45F804-D354-11D2-902D-00A0C9DAC8C2}");

    /// The wrapped object; null before Initialize.
    virtual HRESULT get_InfoObject(ISInfoObject** object) noexcept = 0;
    /// A failure refuses the commit. `scheduling` is true in a scheduling commit.
    virtual HRESULT PrepareForCommit(VARIANT_BOOL scheduling) noexcept = 0;
    /// Called once, before the plug-in is handed to anybody.
    virtual HRESULT Initialize(ISInfoObject* object, VARIANT_BOOL isNew) noexcept = 0;
    virtual HRESULT OnCopied(LONG sourceId) noexcept = 0;
    virtual HRESULT FormatJobServerError(ISPropertyCollection* error, BSTR* text) noexcept = 0;
    virtual HRESULT LoadResourceString(ULONG message, BSTR* text) noexcept = 0;
    virtual HRESULT OnMoved(LONG oldParentId, LONG newParentId) noexcept = 0;
};

struct ISDesktopPluginEx : ISDesktopPlugin {
    static constexpr IID iid = Guid(L"{20006013-7D81-46E8-9F8D-0541CC84A30B}");

    /// A failure refuses the commit that would delete the object.
    virtual HRESULT PrepareForDelete() noexcept = 0;
    virtual HRESULT AfterCommit(VARIANT_BOOL scheduling) noexcept = 0;
    virtual HRESULT AfterDelete() noexcept = 0;
    virtual HRESULT PrepareForSchedule() noexcept = 0;
    virtual HRESULT get_IsContainer(VARIANT_BOOL* container) noexcept = 0;
    /// A flag that the plug-in keeps for the platform.
    virtual HRESULT get_PlatformFlag(VARIANT_BOOL* flag) noexcept = 0;
    virtual HRESULT put_PlatformFlag(VARIANT_BOOL flag) noexcept = 0;
};

struct ISDesktopPluginInfo : IDispatch {
    static constexpr IID iid = Guid(L"{FC78B092-08D3-4264-8230-5A36D1931DBF}");
    static constexpr GUID library = LIBID_QuarlinInfoStoreLib;

    virtual HRESULT get_Category(LONG* category) noexcept = 0;
    virtual HRESULT get_HasFileTypes(VARIANT_BOOL* has) noexcept = 0;
    /// Patterns such as "*.txt".
    virtual HRESULT get_FileTypes(ISStringList** patterns) noexcept = 0;
    virtual HRESULT get_LocalizedName(BSTR* name) noexcept = 0;
};

/// An object that can be filed in categories.
struct ISCategoryContent : IDispatch {
    static constexpr IID iid = Guid(L"{767D94F5-A05E-4B4D-8AA2-7D88895E11C8}");
    static constexpr GUID library = LIBID_QuarlinInfoStoreLib;

    virtual HRESULT get_CorporateCategories(ISObjectRelativeIDs** ids) noexcept = 0;
    virtual HRESULT get_PersonalCategories(ISObjectRelativeIDs** ids) noexcept = 0;
};

struct ISVersionedInfoObject : IDispatch {
    static constexpr IID iid = Guid(L"{3AA085C5-96F4-4730-B270-0C6CAFB1E782}");
    static constexpr GUID library = LIBID_QuarlinInfoStoreLib;

    /// Brings an object that was stored by that version of the platform up to the current layout.
    virtual HRESULT UpdateInfoObject(LONG version) noexcept = 0;
};
