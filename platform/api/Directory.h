// What users, groups, profiles and categories answer besides ISInfoObject. A list fails to read when the object's
// query did not select its property.
#pragma once

#include "api/PropertyBag.h"

struct ISPrincipalProfileValue : IUnknown {
    static constexpr IID iid = Guid(L"{AD9D4B9A-FAC0-4642-8E8E-3705B47D7F0C}");

    virtual HRESULT get_ProfileID(LONG* id) noexcept = 0;
    virtual HRESULT get_Formula(BSTR* text) noexcept = 0;
};

struct ISPrincipalProfileValues : ISEnumerable<ISPrincipalProfileValue*> {
    static constexpr IID iid = Guid(L"{098E900E-B0FE-43D7-9103-8398D6B9DA66}");

    /// Gives the principal a value of the profile, in place of the one it had.
    virtual HRESULT Add(LONG profileId, BSTR formula) noexcept = 0;
};

struct ISUserObject : IUnknown {
    static constexpr IID iid = Guid(L"{7B93728D-5177-4C25-BE29-C33E437B7C34}");

    /// PX_USERGROUPS
    virtual HRESULT get_Groups(ISIdList** groups) noexcept = 0;
    /// PX_PROFILE_VALUES
    virtual HRESULT get_ProfileValues(ISPrincipalProfileValues** values) noexcept = 0;
    /// The logon password from the next commit on. Only its hash is kept.
    virtual HRESULT put_NewPassword(BSTR password) noexcept = 0;
};

struct ISUserGroupObject : IUnknown {
    static constexpr IID iid = Guid(L"{91147E4A-AC47-46D4-BE95-EA7E199B09F0}");

    /// PX_GROUP_MEMBERS: the users, not the groups, that belong to the group directly.
    virtual HRESULT get_Users(ISIdList** users) noexcept = 0;
    /// PX_USERGROUPS
    virtual HRESULT get_ParentGroups(ISIdList** groups) noexcept = 0;
    /// PX_PROFILE_VALUES
    virtual HRESULT get_ProfileValues(ISPrincipalProfileValues** values) noexcept = 0;
};

struct ISProfileObject : IUnknown {
    static constexpr IID iid = Guid(L"{E7E2179A-E501-47E7-AD00-B2379A3069F0}");

    /// PX_PROFILE_TARGETS: the profile's own targets, a bound list of bags.
    virtual HRESULT get_ProfileTargets(ISPropertyList** targets) noexcept = 0;
};

struct ISCategoryObject : IUnknown {
    static constexpr IID iid = Guid(L"{A516807B-C7A9-478F-83F1-3E94B8747184}");

    /// PX_DOCUMENTS: the objects filed in the category.
    virtual HRESULT get_Documents(ISObjectRelativeIDs** documents) noexcept = 0;
};

struct ISPersonalCategoryObject : IUnknown {
    static constexpr IID iid = Guid(L"{02EB163D-CD0B-43E5-B4D5-6BDC0EB9A36B}");

    virtual HRESULT get_Documents(ISObjectRelativeIDs** documents) noexcept = 0;
};
