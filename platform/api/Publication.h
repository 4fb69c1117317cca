// The publication's interfaces, as its clients see them: the type library QuarlinPublicationLib.
// Any thread may call any of them.
#pragma once

#include "api/InfoObject.h"

inline constexpr GUID LIBID_QuarlinPublicationLib = Guid(L"{9B6B6130-A4C7-4DD9-AAA2-13A4114C4A26}");

inline constexpr CLSID CLSID_Publication = Guid(L"{54423008-8D21-4560-BF4D-44AD3629C19B}");
inline constexpr CLSID CLSID_PublicationProfileTarget = Guid(L"{F8701373-4EC4-4015-AEEF-FD6DA23D4719}");
inline constexpr CLSID CLSID_PublicationProfileTargets = Guid(L"{9A0C495C-ACC1-4A9B-8222-710ABBA25324}");
inline constexpr CLSID CLSID_ProfileValue = Guid(L"{62D68E5C-C3E3-4691-98C2-504789D38742}");
inline constexpr CLSID CLSID_ProfileValues = Guid(L"{575903EC-7293-45FC-B8C9-E7C9528624B0}");
inline constexpr CLSID CLSID_ScopePrincipals = Guid(L"{B829D5C4-783C-4134-96D9-DC271CA81E49}");
inline constexpr CLSID CLSID_PublicationScope = Guid(L"{3CDDA2F4-D248-4A32-BC11-9B892992BAE8}");
inline constexpr CLSID CLSID_PublicationScopes = Guid(L"{ADD88E33-BD0A-49ED-A865-90D9880B8469}");
inline constexpr CLSID CLSID_NoProfileUsers = Guid(L"{E52834D1-AA94-436C-B4C8-CC9F86D1D5FA}");

enum QvOutputFormat : LONG { qvOutputFormatFullClient, qvOutputFormatPDF, qvOutputFormatHTML, qvOutputFormatXLS };

/// How the profile values that a user inherits from several groups combine.
enum QvProfileResolutionType : LONG {
    /// The user receives one copy for each combination inherited.
    qvTreeWalk,
    /// The combinations are first merged, profile by profile.
    qvWalkMerge,
};

/// The shape that the publication's collections share. Positions count from 1. An omitted index is the
/// first, except among the profile targets, which need one.
template <class Collection, class Element>
struct ISAutomationCollection : IDispatch {
    static constexpr GUID library = LIBID_QuarlinPublicationLib;

    /// S_FALSE when fewer than `count` elements were left. `fetched` may be null only for a count of 1.
    virtual HRESULT Next(LONG count, Element* elements, LONG* fetched) noexcept = 0;
    virtual HRESULT Reset() noexcept = 0;
    virtual HRESULT Skip(LONG count) noexcept = 0;
    virtual HRESULT Clone(Collection** copy) noexcept = 0;
    virtual HRESULT get_Count(LONG* count) noexcept = 0;
    virtual HRESULT get_Item(VARIANT index, Element* element) noexcept = 0;
    /// An IEnumVARIANT over the elements as they are now.
    virtual HRESULT _NewEnum(IUnknown** enumerator) noexcept = 0;
};

/// Binds a profile to a variable of a document.
struct ISPublicationProfileTarget : IDispatch {
    static constexpr IID iid = Guid(L"{C9816890-5A8D-46AE-ABF2-72647473A87E}");
    static constexpr GUID library = LIBID_QuarlinPublicationLib;

    virtual HRESULT get_ProfileID(LONG* id) noexcept = 0;
    virtual HRESULT put_ProfileID(LONG id) noexcept = 0;
    virtual HRESULT get_TargetID(LONG* documentId) noexcept = 0;
    virtual HRESULT put_TargetID(LONG documentId) noexcept = 0;
    virtual HRESULT get_Variable(BSTR* variable) noexcept = 0;
    virtual HRESULT put_Variable(BSTR variable) noexcept = 0;
};

struct ISPublicationProfileTargets : ISAutomationCollection<ISPublicationProfileTargets, ISPublicationProfileTarget*> {
    static constexpr IID iid = Guid(L"{329C8BEF-2623-4A43-88D6-E7DB201A6CE3}");

    /// Appends an empty target. Give it a profile, or the recipients cannot be resolved.
    virtual HRESULT Add(ISPublicationProfileTarget** target) noexcept = 0;
    virtual HRESULT Delete(VARIANT index) noexcept = 0;
    virtual HRESULT Clear() noexcept = 0;
};

/// One profile's value in a scope. The setters answer E_PROPERTY_READ_ONLY.
struct ISProfileValue : IDispatch {
    static constexpr IID iid = Guid(L"{557C170C-EB8D-4C6C-8D20-2BBAE888A54C}");
    static constexpr GUID library = LIBID_QuarlinPublicationLib;

    virtual HRESULT get_ProfileID(LONG* id) noexcept = 0;
    virtual HRESULT put_ProfileID(LONG id) noexcept = 0;
    virtual HRESULT get_Formula(BSTR* formula) noexcept = 0;
    virtual HRESULT put_Formula(BSTR formula) noexcept = 0;
};

/// A scope's values by ascending profile ID. The three edits answer E_PROPERTY_READ_ONLY.
struct ISProfileValues : ISAutomationCollection<ISProfileValues, ISProfileValue*> {
    static constexpr IID iid = Guid(L"{6FBD276D-B97E-4F38-A0B2-814E2F4E948A}");

    virtual HRESULT Add(LONG profileId, ISProfileValue** value) noexcept = 0;
    virtual HRESULT Delete(VARIANT index) noexcept = 0;
    virtual HRESULT Clear() noexcept = 0;
};

/// User IDs, ascending. An index may also be "#" and an ID.
struct ISScopePrincipals : ISAutomationCollection<ISScopePrincipals, LONG> {
    static constexpr IID iid = Guid(L"{9F67C827-7D6B-49F5-BC96-5699053660F6}");
};

/// User IDs, ascending. An index may also be "#" and an ID.
struct ISNoProfileUsers : ISAutomationCollection<ISNoProfileUsers, LONG> {
    static constexpr IID iid = Guid(L"{BA118C1F-02E5-41C3-80C0-2F59FECBA5CD}");
};

/// The recipients who share one combination of profile values.
struct ISScope : IDispatch {
    static constexpr IID iid = Guid(L"{804B2A68-05C3-4B02-91C5-469390F81D4E}");
    static constexpr GUID library = LIBID_QuarlinPublicationLib;

    virtual HRESULT get_Principals(ISScopePrincipals** users) noexcept = 0;
    virtual HRESULT get_ProfileValues(ISProfileValues** values) noexcept = 0;
};

struct ISScopes : ISAutomationCollection<ISScopes, ISScope*> {
    static constexpr IID iid = Guid(L"{61D2D53C-68B9-45AD-BBF5-A97BE185C3E7}");
};

/// The publication's own members, which two interfaces carry on top of different bases.
template <class Base>
struct ISPublicationMembers : Base {
    static constexpr GUID library = LIBID_QuarlinPublicationLib;

    virtual HRESULT get_ProfileTargets(ISPublicationProfileTargets** targets) noexcept = 0;
    /// A commit refuses more than one document.
    virtual HRESULT get_Documents(ISObjectRelativeIDs** ids) noexcept = 0;
    virtual HRESULT get_Profiles(ISObjectRelativeIDs** ids) noexcept = 0;
    /// The users and groups that receive the publication.
    virtual HRESULT get_Principals(ISObjectRelativeIDs** ids) noexcept = 0;
    virtual HRESULT get_ExcludedPrincipals(ISObjectRelativeIDs** ids) noexcept = 0;
    virtual HRESULT get_OutputFormat(QvOutputFormat* format) noexcept = 0;
    virtual HRESULT put_OutputFormat(QvOutputFormat format) noexcept = 0;
    /// Resolves the recipients anew on every call.
    virtual HRESULT get_Scopes(ISScopes** scopes) noexcept = 0;
    /// Takes over a document's processing information, but keeps the output format.
    virtual HRESULT RefreshProcessingInfo(ISProcessingSettings* processing) noexcept = 0;
    virtual HRESULT Subscribe(LONG userId) noexcept = 0;
    virtual HRESULT Unsubscribe(LONG userId) noexcept = 0;
    virtual HRESULT IsSubscribed(LONG userId, VARIANT_BOOL* subscribed) noexcept = 0;
    virtual HRESULT get_ProfileResolutionType(QvProfileResolutionType* type) noexcept = 0;
    virtual HRESULT put_ProfileResolutionType(QvProfileResolutionType type) noexcept = 0;
    /// The recipients without a value of any profile in use, resolved anew on every call.
    virtual HRESULT get_NoProfileUsers(ISNoProfileUsers** users) noexcept = 0;
};

/// An info object with the two category lists.
struct ISCategorizedObject : ISInfoObject {
    virtual HRESULT get_CorporateCategories(ISObjectRelativeIDs** ids) noexcept = 0;
    virtual HRESULT get_PersonalCategories(ISObjectRelativeIDs** ids) noexcept = 0;
};

struct ISPublication : ISPublicationMembers<ISCategorizedObject> {
    static constexpr IID iid = Guid(L"{A9DAFA90-07D7-4CFC-9099-5DC41540F2C7}");
};

struct ISPublicationBase : ISPublicationMembers<IDispatch> {
    static constexpr IID iid = Guid(L"{AF8DE202-CACE-4703-946E-A8B8F214D1C4}");
};

inline constexpr IID IID_ISPublication = ISPublication::iid;
inline constexpr IID IID_ISPublicationProfileTargets = ISPublicationProfileTargets::iid;
inline constexpr IID IID_ISProfileValues = ISProfileValues::iid;
inline constexpr IID IID_ISScopePrincipals = ISScopePrincipals::iid;
inline constexpr IID IID_ISNoProfileUsers = ISNoProfileUsers::iid;
inline constexpr IID IID_ISScope = ISScope::iid;
inline constexpr IID IID_ISScopes = ISScopes::iid;
