// What an object of each kind is to the objects around it. Every list of the kinds that are documents, folders or
// containers, in the repository, the console, the import and the module, is made from this one table.
#pragma once

#include "api/Constants.h"

#include <string>
#include <string_view>

enum KindRole : unsigned {
    KIND_ROLE_NONE = 0,
    /// A publication may hold it as its document.
    KIND_ROLE_DOCUMENT = 1,
    /// A folder of the folder tree.
    KIND_ROLE_FOLDER = 2,
    /// Other objects may be filed in it.
    KIND_ROLE_CONTAINER = 4,
};

struct KindRoles {
    std::wstring_view progId;
    unsigned roles;
};

/// In the order in which lists name them. Some are kinds of the platform that the repository does not store.
inline constexpr KindRoles KIND_ROLES[] = {
    {PROGID_FOLDER_W, KIND_ROLE_FOLDER | KIND_ROLE_CONTAINER},
    {PROGID_FAVORITES_FOLDER_W, KIND_ROLE_FOLDER | KIND_ROLE_CONTAINER},
    {PROGID_OBJECT_PACKAGE_W, KIND_ROLE_CONTAINER},
    {PROGID_FULLCLIENT_T, KIND_ROLE_DOCUMENT},
    {PROGID_REPORT_W, KIND_ROLE_DOCUMENT},
    {PROGID_PELM_W, KIND_ROLE_DOCUMENT},
    {PROGID_PROGRAM_W, KIND_ROLE_DOCUMENT},
    {L"QuarlinVantor.Txt", KIND_ROLE_DOCUMENT},
    {L"QuarlinVantor.Excel", KIND_ROLE_DOCUMENT},
    {L"QuarlinVantor.Word", KIND_ROLE_DOCUMENT},
    {L"QuarlinVantor.Pdf", KIND_ROLE_DOCUMENT},
    {L"QuarlinVantor.Rtf", KIND_ROLE_DOCUMENT},
    {L"QuarlinVantor.Powerpoint", KIND_ROLE_DOCUMENT},
    {L"QuarlinVantor.Hyperlink", KIND_ROLE_DOCUMENT},
    {L"QuarlinVantor.MyStavel", KIND_ROLE_DOCUMENT},
    {L"QuarlinVantor.Analysis", KIND_ROLE_DOCUMENT},
};

/// The roles of the kind with that ProgID, spelt as the platform spells it; none for any other.
constexpr unsigned RolesOfKind(std::wstring_view progId) noexcept
{
    for (const KindRoles& kind : KIND_ROLES) {
        if (kind.progId == progId)
            return kind.roles;
    }
    return KIND_ROLE_NONE;
}

constexpr bool HasKindRole(std::wstring_view progId, KindRole role) noexcept
{
    return (RolesOfKind(progId) & role) != 0;
}

/// A query's condition that holds for the objects of the kinds that have the role.
inline std::wstring KindHasRole(KindRole role)
{
    std::wstring kinds;
    for (const KindRoles& kind : KIND_ROLES) {
        if ((kind.roles & role) == 0)
            continue;
        kinds += kinds.empty() ? L"'" : L", '";
        kinds += kind.progId.substr(std::wstring_view(PROGID_PREFIX).size());
        kinds += L"'";
    }
    return L"PX_KIND IN (" + kinds + L")";
}
