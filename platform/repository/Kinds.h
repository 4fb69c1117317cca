// The kinds of object that the repository knows. Constant data.
#pragma once

#include "com/Unknown.h"
#include "repository/query/Parser.h"
#include "vklib/Resources.h"

#include <bitset>
#include <span>
#include <string>

namespace repository {

class InfoObject;

/// The parent of the platform's topmost folders.
inline constexpr LONG NO_PARENT = -1;

inline constexpr LONG SEC_ID_SERVERS_FOLDER = 16;
inline constexpr LONG SEC_ID_SERVER_GROUPS_FOLDER = 17;
inline constexpr LONG SEC_ID_USERS_FOLDER = 19;
inline constexpr LONG SEC_ID_USER_GROUPS_FOLDER = 20;
inline constexpr LONG SEC_ID_EVENTS_FOLDER = 21;
inline constexpr LONG SEC_ID_CALENDARS_FOLDER = 22;
inline constexpr LONG SEC_ID_PROFILES_FOLDER = 59;
inline constexpr LONG SEC_ID_UNIVERSES_FOLDER = 93;
inline constexpr LONG SEC_ID_CONNECTIONS_FOLDER = 94;

inline constexpr wchar_t KIND_FOLDER[] = L"Folder";
inline constexpr wchar_t KIND_SYSTEM_FOLDER[] = L"SystemFolder";
inline constexpr wchar_t KIND_APPLICATION_FOLDER[] = L"ApplicationFolder";
inline constexpr wchar_t KIND_PLUGIN[] = L"Plugin";
inline constexpr wchar_t KIND_PROFILE[] = L"Profile";

/// The version of its kind's layout in which an object of a plug-in's kind is stored, when that is an older one than
/// its plug-in's. Only an administrator may write it, as an import does; the repository drops it when the plug-in
/// has upgraded the object, and the next save stores that.
inline constexpr wchar_t WP_PX_VERSION_W[] = L"PX_VERSION";

/// An interface that the objects of a kind answer besides ISInfoObject.
struct FacetMaker {
    IID iid;
    CComPtr<IUnknown> (*make)(InfoObject& object) = nullptr;
};

/// The most items that a list of the kind's objects may hold. It holds on what is stored, so also when the edits of
/// several clients merge into the list.
struct ListLimit {
    std::wstring_view list;
    std::size_t most;
    /// Why a commit that would store more is refused.
    HRESULT refusal;
    Message<> reason;
};

struct Kind {
    std::wstring_view name;
    LONG objectType;
    query::Table table;
    /// Where new objects start.
    LONG rootFolder;
    const FacetMaker* facet = nullptr;
    /// The ProgID of the class that wraps the kind's objects; empty for a built-in kind.
    std::wstring_view plugin;
    std::span<const ListLimit> limits;
    /// The plug-in's layout of the kind's objects. An object that is stored in an older one is upgraded by the plug-in
    /// when it is handed out.
    LONG version = 0;

    std::wstring ProgID() const;
    /// What its objects are to those around them, as KindRole bits of the platform's table of kinds.
    unsigned Roles() const;
    /// Null when the list has no limit.
    const ListLimit* LimitOf(std::wstring_view list) const noexcept;
};

std::span<const Kind> AllKinds() noexcept;
/// Kinds by their places in AllKinds().
using KindSet = std::bitset<64>;
/// By name or by ProgID, in any letter case; null for an unknown one.
const Kind* FindKind(std::wstring_view name) noexcept;

/// The ID of the object that a PX_PARENTID stands for.
LONG ParentObject(LONG parentId) noexcept;

} // namespace repository
