// The object repository as one logged-on user sees it. Threads may share a session, a repository and a collection.
#pragma once

#include "api/InfoObject.h"

struct ISLogonSession;
struct ISObjectRepository;

struct ISRightDefinition : IUnknown {
    static constexpr IID iid = Guid(L"{6F0C52B7-93D1-4A6E-B0A4-27C8E15D7F31}");

    virtual HRESULT get_RightID(LONG* id) noexcept = 0;
    /// The number of the message that names the right.
    virtual HRESULT get_ResourceID(LONG* message) noexcept = 0;
};

struct ISRightDefinitions : ISEnumerable<ISRightDefinition*> {
    static constexpr IID iid = Guid(L"{D24A8E60-1B7C-4F95-8C3D-5A90E6B4127E}");
};

/// What the platform knows of one object kind.
struct ISPluginInfo : IUnknown {
    static constexpr IID iid = Guid(L"{3908DD1B-9EAF-4609-BB07-8FED7CDE3A24}");

    virtual HRESULT get_ProgID(BSTR* progId) noexcept = 0;
    /// The folder in which new objects of the kind start.
    virtual HRESULT get_RootFolderID(LONG* id) noexcept = 0;
    /// The rights that can be granted on an object of the kind.
    virtual HRESULT get_Rights(ISRightDefinitions** rights) noexcept = 0;
};

struct ISPluginManager : IUnknown {
    static constexpr IID iid = Guid(L"{F3984A02-B563-428D-BCD6-22C55E504A10}");

    /// `kind` is a ProgID or a kind name; E_ITEM_NOT_FOUND for an unknown one.
    virtual HRESULT get_PluginInfo(VARIANT kind, ISPluginInfo** plugin) noexcept = 0;
};

enum QvCopyMode : LONG {
    /// The copy keeps its source's ID, to be scheduled in its place. It is never stored over the source.
    qvCopyKeepID = 0,
    /// The copy is the source itself as it stands, with its changes so far: a commit of it stores them over the
    /// source. What is tried on it and thrown away leaves the source as it was.
    qvCopyWorking = 1,
    /// The copy is a new object with an ID of its own.
    qvCopyNewObject = 2,
};

/// Objects that are committed together. Objects of a registered kind come wrapped in their plug-in.
struct ISObjectCollection : ISEnumerable<ISInfoObject*> {
    static constexpr IID iid = Guid(L"{B0B61096-1E41-4FDC-BA04-791BFC21C94C}");

    /// The number of all objects that the query matches, however few of them the collection holds.
    virtual HRESULT get_ResultCount(LONG* count) noexcept = 0;
    virtual HRESULT get_InfoStore(ISObjectRepository** repository) noexcept = 0;
    /// Appends a new object of the kind. It has its ID at once.
    virtual HRESULT Add(ISPluginInfo* kind, ISInfoObject** object) noexcept = 0;
    /// Appends a copy of the object as it stands in memory. `copy` may be null.
    virtual HRESULT Copy(ISInfoObject* source, QvCopyMode mode, ISInfoObject** copy) noexcept = 0;
    /// Appends the other collection's objects themselves, with their changes.
    virtual HRESULT Merge(ISObjectCollection* other) noexcept = 0;
    /// Takes an object out. The next commit deletes it from the repository, with its descendants.
    virtual HRESULT Delete(VARIANT index) noexcept = 0;
};

struct ISObjectRepository : IUnknown {
    static constexpr IID iid = Guid(L"{038DA4E1-8A0F-4DBE-BF82-B29036AB4EF2}");

    /// A malformed query fails with error info that says where.
    virtual HRESULT Query(BSTR query, ISObjectCollection** result) noexcept = 0;
    /// Stores the collection's changes, all of them or none. E_COMMIT_SPECIAL when the user lacks a right.
    virtual HRESULT Commit(ISObjectCollection* objects) noexcept = 0;
    /// The scheduling commit: makes a pending instance of each object, and stores the object too where the user may
    /// edit it. Scheduling an instance makes a new instance beside it and leaves it as it is stored.
    virtual HRESULT Schedule(ISObjectCollection* objects) noexcept = 0;
    virtual HRESULT NewCollection(ISObjectCollection** collection) noexcept = 0;
    virtual HRESULT get_PluginManager(ISPluginManager** manager) noexcept = 0;
    virtual HRESULT get_LogonSession(ISLogonSession** session) noexcept = 0;
};

/// What a page showed of the repository. A form sent from a page is judged against what that page showed, not
/// against what its request reads anew: a save changes what its user changed on the page and nothing else, and is
/// refused with E_OBJECT_CHANGED where another commit changed the same thing since. A form has a key of its own, and
/// a commit that makes objects acts once for each key; a second one is refused with E_FORM_USED. The console keeps the
/// version and the key in the forms that it serves.
struct ISPageVersions : IUnknown {
    static constexpr IID iid = Guid(L"{9B6E2D41-7C3A-4F58-A1E0-3D85C2B7F614}");

    /// A repository of the same logon, for one request. What it hands out counts as read at `version` when that is
    /// older than the read; a negative version stands for none. `form` is the key of the form that sent the request,
    /// or, for a page that shows a form, of the form that the page will carry; empty for none.
    virtual HRESULT OpenAsShown(LONG version, BSTR form, ISObjectRepository** repository) noexcept = 0;
    /// The version that what this repository has handed out shows, its own commits included.
    virtual HRESULT get_ShownVersion(LONG* version) noexcept = 0;
    /// Keeps the objects that this repository has handed out whole, as its page shows them, for the saves from the
    /// page's form. Without a form's key it does nothing.
    virtual HRESULT KeepShown() noexcept = 0;
    /// The first object that a commit from the form made; 0 when none did.
    virtual HRESULT get_MadeFrom(BSTR form, LONG* id) noexcept = 0;
};

struct ISLogonUserInfo : IUnknown {
    static constexpr IID iid = Guid(L"{C0321D60-9C95-493A-B91B-33A140E93A4A}");

    virtual HRESULT get_UserId(LONG* id) noexcept = 0;
    virtual HRESULT get_UserName(BSTR* name) noexcept = 0;
    /// A personal setting: the user object's property of that name, as text. Fails when there is none.
    virtual HRESULT get_NamedValue(BSTR name, BSTR* value) noexcept = 0;
};

struct ISRightsChecker : IUnknown {
    static constexpr IID iid = Guid(L"{96E40B7F-9025-4C9D-B610-AEC88EFC6717}");

    /// `object` is "#" and an ID. The answer is 1 when the user may do that, be it only as the owner.
    virtual HRESULT Check(LONG right, BSTR object, BSTR progId, LONG* answer) noexcept = 0;
};

inline constexpr LONG qvServicesAdministrative = 1;

struct ISLogonSession : IUnknown {
    static constexpr IID iid = Guid(L"{9C86946E-2E81-457B-BA74-D86757654E44}");

    virtual HRESULT get_UserInfo(ISLogonUserInfo** user) noexcept = 0;
    virtual HRESULT get_Locale(LCID* locale) noexcept = 0;
    /// The number of the message that names the user's time zone.
    virtual HRESULT get_TimeZone(LONG* message) noexcept = 0;
    virtual HRESULT get_PluginManager(ISPluginManager** manager) noexcept = 0;
    virtual HRESULT get_RightsChecker(ISRightsChecker** checker) noexcept = 0;
    /// The repository is the service ZRMi_IInfoStore of the empty server name.
    virtual HRESULT get_Service(BSTR server, BSTR service, IUnknown** object) noexcept = 0;
    /// The names of a server's services, as a bound list. Servers have only administrative ones.
    virtual HRESULT get_ServiceNames(BSTR server, LONG which, ISPropertyList** names) noexcept = 0;
};

struct ISSessionManager : IUnknown {
    static constexpr IID iid = Guid(L"{E7B4B9AF-086D-4B65-8034-264434D08FD6}");

    /// E_ACCESSDENIED for an unknown user, a wrong password, or a user who has none.
    virtual HRESULT Logon(BSTR user, BSTR password, ISLogonSession** session) noexcept = 0;
};
