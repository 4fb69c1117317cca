// The platform's fixed numbers and names: result codes, well-known objects, rights, object kinds and services.
#pragma once

#include "com/Types.h"

inline constexpr GUID LIBID_QuarlinInfoStoreLib = Guid(L"{B29391CA-B4FA-4F82-A617-228AE1113825}");

/// A commit was refused because the user lacks a right.
inline constexpr HRESULT E_COMMIT_SPECIAL = MakeResult(0x80041E01);
/// A commit was refused because it would overwrite what another commit stored after the object was read.
inline constexpr HRESULT E_OBJECT_CHANGED = MakeResult(0x80041E02);
/// A commit that would make objects was refused because the form that it came from has made them already.
inline constexpr HRESULT E_FORM_USED = MakeResult(0x80041E03);
inline constexpr HRESULT E_CREATION_FAILED = MakeResult(0x80042A2F);
inline constexpr HRESULT E_ITEM_NOT_FOUND = MakeResult(0x80042A37);
inline constexpr HRESULT E_ID_NOT_IN_LIST = MakeResult(0x80042A3A);
inline constexpr HRESULT E_ITEM_ALREADY_PRESENT = MakeResult(0x80042A5A);
inline constexpr HRESULT E_PROPERTY_READ_ONLY = MakeResult(0x80042AA6);
inline constexpr HRESULT E_TOO_MANY_DOCUMENTS = MakeResult(0x80042AA8);
inline constexpr HRESULT E_TOO_MANY_FILES = MakeResult(0x80042AA9);

inline constexpr LONG SEC_ID_EVERYONE = 1;
inline constexpr LONG SEC_ID_ADMINISTRATOR = 2;
inline constexpr LONG SEC_ID_ADMINISTRATORS = 12;
inline constexpr LONG SEC_ID_USER_FOLDERS = 18;
/// The top of the folder tree. As a parent, in the store and in queries, 0 means the same.
inline constexpr LONG SEC_ID_ROOT_FOLDER = 23;
inline constexpr LONG SEC_ID_PLUGINS_FOLDER = 27;
inline constexpr LONG SEC_ID_DESTINATION_PLUGINS_FOLDER = 29;
inline constexpr LONG SEC_ID_CORPORATE_CATEGORIES = 45;
inline constexpr LONG SEC_ID_PERSONAL_CATEGORIES = 47;
inline constexpr LONG SEC_ID_INBOXES_FOLDER = 48;
inline constexpr LONG SEC_ID_PLUGIN_SETTINGS_FOLDER = 50;
inline constexpr LONG SEC_ID_APPLICATIONS_FOLDER = 99;
/// Lower IDs are the platform's own.
inline constexpr LONG FIRST_FREE_ID = 1000;

inline constexpr wchar_t CUID_UNIVERSES_FOLDER[] = L"AWcPjwbDdBxPoXPBOUCsKkk";
inline constexpr wchar_t CUID_CONNECTIONS_FOLDER[] = L"AZVXOgKIBEdOkiXzUuybja4";

inline constexpr LONG RIGHT_ADD = 1;
inline constexpr LONG RIGHT_VIEW = 3;
inline constexpr LONG RIGHT_EDIT = 6;
inline constexpr LONG RIGHT_SCHEDULE = 21;
inline constexpr LONG RIGHT_SET_DESTINATION = 62;
/// Set in a right that holds only on the objects that the user owns.
inline constexpr LONG RIGHT_OWNER_FORM = 0x20000000;

inline constexpr LONG OBTYPE_USER = 19;
inline constexpr LONG OBTYPE_USER_GROUP = 20;
inline constexpr LONG OBTYPE_CATEGORY = 45;

// An object's kind is its ProgID without this prefix.
inline constexpr wchar_t PROGID_PREFIX[] = L"QuarlinVantor.";
inline constexpr wchar_t PROGID_PUBLICATION_T[] = L"QuarlinVantor.Publication";
inline constexpr wchar_t PROGID_FULLCLIENT_T[] = L"QuarlinVantor.FullClient";
inline constexpr wchar_t PROGID_FOLDER_W[] = L"QuarlinVantor.Folder";
inline constexpr wchar_t PROGID_FAVORITES_FOLDER_W[] = L"QuarlinVantor.FavoritesFolder";
inline constexpr wchar_t PROGID_OBJECT_PACKAGE_W[] = L"QuarlinVantor.ObjectPackage";
inline constexpr wchar_t PROGID_SHORTCUT_W[] = L"QuarlinVantor.Shortcut";
inline constexpr wchar_t PROGID_REPORT_W[] = L"QuarlinVantor.Report";
inline constexpr wchar_t PROGID_PROGRAM_W[] = L"QuarlinVantor.Program";
inline constexpr wchar_t PROGID_PELM_W[] = L"QuarlinVantor.Pelm";
inline constexpr wchar_t PROGID_USER_W[] = L"QuarlinVantor.User";
inline constexpr wchar_t PROGID_USER_GROUP_W[] = L"QuarlinVantor.UserGroup";
inline constexpr wchar_t PROGID_PROFILE_W[] = L"QuarlinVantor.Profile";
inline constexpr wchar_t PROGID_CATEGORY_W[] = L"QuarlinVantor.Category";
inline constexpr wchar_t PROGID_PERSONAL_CATEGORY_W[] = L"QuarlinVantor.PersonalCategory";
inline constexpr wchar_t PROGID_CALENDAR_W[] = L"QuarlinVantor.Calendar";
inline constexpr wchar_t PROGID_EVENT_W[] = L"QuarlinVantor.Event";
inline constexpr wchar_t PROGID_SERVER_W[] = L"QuarlinVantor.Server";
inline constexpr wchar_t PROGID_SERVER_GROUP_W[] = L"QuarlinVantor.ServerGroup";
inline constexpr wchar_t PROGID_CONSOLE_W[] = L"QuarlinVantor.TRV";
inline constexpr wchar_t PROGID_DISK_W[] = L"QuarlinVantor.DiskUnmanaged";
inline constexpr wchar_t PROGID_FTP_W[] = L"QuarlinVantor.Ftp";
inline constexpr wchar_t PROGID_SMTP_W[] = L"QuarlinVantor.Smtp";
inline constexpr wchar_t PROGID_MANAGED_W[] = L"QuarlinVantor.Managed";

inline constexpr wchar_t KIND_PUBLICATION[] = L"Publication";
inline constexpr wchar_t KIND_OLAP_CONNECTION[] = L"OLAP.ServerConnection";
inline constexpr wchar_t KIND_USER[] = L"User";
inline constexpr wchar_t KIND_USER_GROUP[] = L"UserGroup";
inline constexpr wchar_t KIND_CATEGORY[] = L"Category";
inline constexpr wchar_t KIND_PERSONAL_CATEGORY[] = L"PersonalCategory";

// The console's actions: the second argument of ISInfoObject::DoHTMLAction.
inline constexpr LONG ACTION_NEW_OBJECT = -7;
inline constexpr LONG ACTION_COMMAND = -10005;
inline constexpr LONG ACTION_INSTANCES = -10006;
inline constexpr LONG ACTION_INSTANCE_LIMITS = -10009;

inline namespace Zrmlibhelper301 {
namespace NativeChar_Services {

inline constexpr wchar_t ZRMi_IInfoStore[] = L"InfoStore";
inline constexpr wchar_t ZRMa_KPQAdmin[] = L"KPQAdmin";
inline constexpr wchar_t ZRMa_JXDAdmin[] = L"JXDAdmin";
inline constexpr wchar_t ZRMa_InfoServerGeneralAdmin[] = L"InfoServerGeneralAdmin";
inline constexpr wchar_t ZRMa_SSOAdmin[] = L"SSOAdmin";

// The types of server, which end a server's key name. The last two are followed by the kind of document they serve.
inline constexpr wchar_t ZRM_JXDServer[] = L"jxd";
inline constexpr wchar_t ZRM_JXD21Cache[] = L"JXD21Cache";
inline constexpr wchar_t ZRM_JXD21Proc[] = L"JXD21Proc";

} // namespace NativeChar_Services
} // namespace Zrmlibhelper301
