// The publication: the plug-in object that wraps a repository object of that kind. The platform initializes it before
// it hands it out; from then on any thread may call it.
#pragma once

#include "api/Publication.h"
#include "common/CategoryContent.h"

class CComPublicationRelativeIDs : public IObjectRelatives<CComPublicationRelativeIDs> {};

class CPublicationPlg : public ICategoryContent<ISPublication>, public IDispatchImpl<ISPublicationBase> {
public:
    /// IDispatch is answered by QueryDispatch, and any other interface by the wrapped object.
    using Interfaces =
        InterfaceMap<ISDesktopPluginInfo, ISDesktopPlugin, ISDesktopPluginEx, ISCategoryContent, ISPublicationBase,
                     ISPublication, Through<ISInfoObject, IDispatchImpl<ISPluginInfoObject>>, ISupportErrorInfo>;

    // PublicationPlg.cpp
    /// Gives a new publication its defaults.
    HRESULT Initialize(ISInfoObject* object, VARIANT_BOOL isNew) noexcept override;
    /// The name also decides which face the calling thread gets when it next asks for IDispatch.
    HRESULT get_PluginInterface(BSTR name, IDispatch** face) noexcept override;

    // Presentation.cpp
    HRESULT get_Picture(QvPictureType type, VARIANT* picture) noexcept override;
    HRESULT get_LocalizedName(BSTR* name) noexcept override;
    HRESULT get_Actions(IUnknown** actions) noexcept override;
    HRESULT DoAction(LONG windowHandle, LONG actionId, VARIANT argument) noexcept override;

    // Settings.cpp
    HRESULT get_OutputFormat(QvOutputFormat* format) noexcept override;
    HRESULT put_OutputFormat(QvOutputFormat format) noexcept override;
    HRESULT get_ProfileResolutionType(QvProfileResolutionType* type) noexcept override;
    HRESULT put_ProfileResolutionType(QvProfileResolutionType type) noexcept override;

    enum PropertyBagKind : LONG { eObjectProperties, eSchedulingInfo, eProcessingInfo };

    /// The nested bag of a property in one of the wrapped object's bags. A missing property is added on request, and
    /// E_ITEM_NOT_FOUND otherwise.
    Result<CComPtr<ISPropertyCollection>> GetPropertySubBag(std::wstring_view name, PropertyBagKind kind,
                                                            bool create) const;

    // Processing.cpp
    /// Nothing is rolled back. Information without PX_FILES is taken over, and then answered E_ITEM_NOT_FOUND.
    HRESULT RefreshProcessingInfo(ISProcessingSettings* processing) noexcept override;
    /// Null unless the publication is an instance.
    HRESULT get_Files(ISFiles** files) noexcept override;
    HRESULT FormatJobServerError(ISPropertyCollection* error, BSTR* text) noexcept override;

    // Lists.cpp
    HRESULT get_Documents(ISObjectRelativeIDs** ids) noexcept override;
    HRESULT get_Profiles(ISObjectRelativeIDs** ids) noexcept override;
    HRESULT get_Principals(ISObjectRelativeIDs** ids) noexcept override;
    HRESULT get_ExcludedPrincipals(ISObjectRelativeIDs** ids) noexcept override;

    // Recipients.cpp
    HRESULT get_ProfileTargets(ISPublicationProfileTargets** targets) noexcept override;
    HRESULT get_Scopes(ISScopes** scopes) noexcept override;
    HRESULT get_NoProfileUsers(ISNoProfileUsers** users) noexcept override;

    // Subscriptions.cpp
    HRESULT Subscribe(LONG userId) noexcept override;
    HRESULT Unsubscribe(LONG userId) noexcept override;
    /// Only the user's own ID excludes the user; an excluded group does not.
    HRESULT IsSubscribed(LONG userId, VARIANT_BOOL* subscribed) noexcept override;

    // CommitHooks.cpp
    HRESULT PrepareForCommit(VARIANT_BOOL scheduling) noexcept override;
    HRESULT AfterCommit(VARIANT_BOOL scheduling) noexcept override;
    HRESULT PrepareForDelete() noexcept override;

    // ConsoleRequests.cpp
    HRESULT DoHTMLAction(IWASRequest* request, LONG actionId, BSTR submitData) noexcept override;

protected:
    HRESULT QueryOtherInterface(REFIID riid, void** ppv) noexcept override;

private:
    using ListGetter = HRESULT (ISPublication::*)(ISObjectRelativeIDs**) noexcept;
    /// One of the two lists that a subscription moves a user between.
    struct Audience {
        ListGetter getter;
        const wchar_t* name;
    };

    /// Answers the reporter's HRESULT.
    static HRESULT ReportError(HRESULT hr, ULONG message, REFIID interfaceId) noexcept;

    /// The first checks of an entry point that needs the wrapped object and a pointer: E_FAIL without the object, and
    /// a reported E_POINTER, asserted with `message`, for a null pointer. Neither has an exit line.
    HRESULT CheckCall(Call& call, const void* pointer, const wchar_t* message,
                      SourceLocation where = SourceLocation::Current()) const noexcept;

    ISPublication* PublicationFace() noexcept { return this; }
    HRESULT QueryDispatch(void** ppv) noexcept;
    static HRESULT LoadGifPicture(WORD id, VARIANT* picture);
    Result<CComPtr<ISPropertyCollection>> GetProcessingInfoProperties() const;
    Result<CComPtr<ISPropertyCollection>> GetSchedulingInfoProperties() const;
    HRESULT GetList(const char* method, std::wstring_view list, CComPtr<ISObjectRelativeIDs>& kept,
                    ISObjectRelativeIDs** ids) noexcept;
    HRESULT EnsureProfileTargets(ISPublicationProfileTargets** targets);
    /// Runs one resolution, `find`, into new `Elements` and hands them out as a new `Collection`. `notCreated` is the
    /// message for a collection that cannot be created.
    template <class Collection, class Elements, class Interface, class Find>
    HRESULT Resolve(Call& call, Find find, ULONG notCreated, Interface** result);
    /// Takes the user off one list and puts it on the other. Each of the two edits is recorded as pending, also when
    /// this object's list needs no change, so that of two clients that move one user at once the later commit decides.
    HRESULT MoveUser(const char* method, LONG userId, Audience from, Audience to) noexcept;
    /// Records the edit in the list's pending lists alone: the user on the one of the edit and off the other.
    HRESULT NotePendingEdit(std::wstring_view list, bool add, LONG userId);
    HRESULT CheckFileCount(ISPropertyCollection* bag) const;

    // Each is filled on its first request, under the object's lock, and kept from then on.
    CComPtr<ISPublicationProfileTargets> m_pProfileTargets;
    CComPtr<ISObjectRelativeIDs> m_pPrincipals;
    CComPtr<ISObjectRelativeIDs> m_pExcludedPrincipals;
    CComPtr<ISObjectRelativeIDs> m_pDocuments;
    CComPtr<ISObjectRelativeIDs> m_pProfiles;
    CComPtr<ISFiles> m_pFiles;
};
