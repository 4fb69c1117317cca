/*
 * Keeps the fixed table of object kinds and answers questions about it. FindKind leads from a name
 * or ProgID to a row, and the row's methods derive the ProgID, the roles and the limits of lists
 * from what it holds. The table is a constant, so the pointers and spans handed out stay valid for
 * the whole run and need no lock.
 */
#include "repository/Kinds.h"

#include "api/Constants.h"
#include "api/Kinds.h"
#include "api/Messages.h"
#include "api/PropertyNames.h"
#include "repository/objects/Administration.h"
#include "repository/objects/DirectoryFacets.h"
#include "repository/objects/ScheduleFacets.h"
#include "vklib/Strings.h"

#include <algorithm>

namespace repository {
namespace {

using enum query::Table;

// Cuts by length alone, so the argument must begin with PROGID_PREFIX. In the constant table
// below, a ProgID shorter than the prefix stops the build, because substr would throw.
constexpr std::wstring_view KindOf(std::wstring_view progId)
{
    return progId.substr(std::wstring_view(PROGID_PREFIX).size());
}

// The only limit so far: it ties the publication's list of documents to the number 1, and to the
// error and message that belong to it.
constexpr ListLimit PUBLICATION_LIMITS[] = {
    {WP_PX_PUBLICATION_DOCUMENTS_W, 1, E_TOO_MANY_DOCUMENTS, MSG_TOO_MANY_DOCUMENTS},
};

// FindKind takes the first row whose name matches without regard to case, so no two rows may have
// names that differ only in case.
constexpr Kind KINDS[] = {
    {KIND_USER, OBTYPE_USER, SystemObjects, SEC_ID_USERS_FOLDER, &USER_FACET},
    {KIND_USER_GROUP, OBTYPE_USER_GROUP, SystemObjects, SEC_ID_USER_GROUPS_FOLDER, &USER_GROUP_FACET},
    {KIND_PROFILE, 59, SystemObjects, SEC_ID_PROFILES_FOLDER, &PROFILE_FACET},
    {KindOf(PROGID_CALENDAR_W), 22, SystemObjects, SEC_ID_CALENDARS_FOLDER, &CALENDAR_FACET},
    {KindOf(PROGID_EVENT_W), 21, SystemObjects, SEC_ID_EVENTS_FOLDER, &EVENT_FACET},
    {KindOf(PROGID_SERVER_W), 16, SystemObjects, SEC_ID_SERVERS_FOLDER},
    {KindOf(PROGID_SERVER_GROUP_W), 17, SystemObjects, SEC_ID_SERVER_GROUPS_FOLDER},
    {KindOf(PROGID_DISK_W), 291, SystemObjects, SEC_ID_DESTINATION_PLUGINS_FOLDER, &DELIVERY_FACET},
    {KindOf(PROGID_FTP_W), 292, SystemObjects, SEC_ID_DESTINATION_PLUGINS_FOLDER, &DELIVERY_FACET},
    {KindOf(PROGID_SMTP_W), 293, SystemObjects, SEC_ID_DESTINATION_PLUGINS_FOLDER, &DELIVERY_FACET},
    {KindOf(PROGID_MANAGED_W), 294, SystemObjects, SEC_ID_DESTINATION_PLUGINS_FOLDER, &DELIVERY_FACET},
    {KIND_PLUGIN, 27, SystemObjects, SEC_ID_PLUGINS_FOLDER, &PLUGIN_FACET},
    {KIND_SYSTEM_FOLDER, 3, SystemObjects, SEC_ID_PLUGINS_FOLDER},

    {KIND_FOLDER, 1, InfoObjects, 0},
    {KindOf(PROGID_FAVORITES_FOLDER_W), 18, InfoObjects, SEC_ID_USER_FOLDERS},
    {KindOf(PROGID_OBJECT_PACKAGE_W), 5, InfoObjects, SEC_ID_ROOT_FOLDER},
    {KindOf(PROGID_SHORTCUT_W), 8, InfoObjects, SEC_ID_ROOT_FOLDER},
    {KIND_CATEGORY, OBTYPE_CATEGORY, InfoObjects, SEC_ID_CORPORATE_CATEGORIES, &CATEGORY_FACET},
    {KIND_PERSONAL_CATEGORY, 47, InfoObjects, SEC_ID_PERSONAL_CATEGORIES, &PERSONAL_CATEGORY_FACET},
    {KindOf(PROGID_FULLCLIENT_T), 301, InfoObjects, SEC_ID_ROOT_FOLDER},
    {KindOf(PROGID_REPORT_W), 302, InfoObjects, SEC_ID_ROOT_FOLDER},
    {KindOf(PROGID_PROGRAM_W), 303, InfoObjects, SEC_ID_ROOT_FOLDER},
    {KindOf(PROGID_PELM_W), 304, InfoObjects, SEC_ID_ROOT_FOLDER, &REPORT_FORMAT_FACET},
    {KIND_PUBLICATION, 305, InfoObjects, SEC_ID_ROOT_FOLDER, nullptr, L"QuarlinVantor115.Publication.1",
     PUBLICATION_LIMITS, 1150},

    {KIND_APPLICATION_FOLDER, 4, AppObjects, SEC_ID_APPLICATIONS_FOLDER},
    {KindOf(PROGID_CONSOLE_W), 401, AppObjects, SEC_ID_APPLICATIONS_FOLDER, &CONSOLE_APPLICATION_FACET},
    {KIND_OLAP_CONNECTION, 402, AppObjects, SEC_ID_CONNECTIONS_FOLDER},
};
// KindSet has a fixed size; a table that outgrows it fails here, at compile time.
static_assert(std::size(KINDS) <= KindSet().size());

} // namespace

std::wstring Kind::ProgID() const
{
    // The reverse of KindOf: the prefix goes back in front of the short name.
    return Concat({PROGID_PREFIX, name});
}

unsigned Kind::Roles() const
{
    return RolesOfKind(ProgID());
}

const ListLimit* Kind::LimitOf(std::wstring_view list) const noexcept
{
    // A kind without limits has nothing to search and yields null, the same answer as for a list
    // that is not limited.
    const auto found =
        std::ranges::find_if(limits, [&](const ListLimit& limit) { return EqualsNoCase(limit.list, list); });
    return found == limits.end() ? nullptr : &*found;
}

std::span<const Kind> AllKinds() noexcept
{
    return KINDS;
}

const Kind* FindKind(std::wstring_view name) noexcept
{
    const std::wstring_view prefix = PROGID_PREFIX;
    // Both the full ProgID and the short name are accepted. A name shorter than the prefix is
    // compared as it is, does not match, and stays uncut.
    if (EqualsNoCase(name.substr(0, prefix.size()), prefix))
        name.remove_prefix(prefix.size());
    const Kind* found = std::ranges::find_if(KINDS, [&](const Kind& kind) { return EqualsNoCase(kind.name, name); });
    return found == std::end(KINDS) ? nullptr : found;
}

LONG ParentObject(LONG parentId) noexcept
{
    // 0 stands for the root folder; any other ID comes back unchanged.
    return parentId == 0 ? SEC_ID_ROOT_FOLDER : parentId;
}

} // namespace repository
