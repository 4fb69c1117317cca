// The names of the properties that the repository and its plug-ins share.
#pragma once

// Every object
inline constexpr wchar_t WP_PX_ID_W[] = L"PX_ID";
inline constexpr wchar_t WP_PX_CUID_W[] = L"PX_CUID";
inline constexpr wchar_t WP_PX_NAME_W[] = L"PX_NAME";
inline constexpr wchar_t WP_PX_DESCRIPTION_W[] = L"PX_DESCRIPTION";
inline constexpr wchar_t WP_PX_KEYWORD_W[] = L"PX_KEYWORD";
inline constexpr wchar_t WP_PX_KIND_W[] = L"PX_KIND";
inline constexpr wchar_t WP_PX_PROGID_W[] = L"PX_PROGID";
inline constexpr wchar_t WP_PX_OBTYPE_W[] = L"PX_OBTYPE";
inline constexpr wchar_t WP_PX_PARENTID_W[] = L"PX_PARENTID";
inline constexpr wchar_t WP_PX_PARENT_FOLDER_W[] = L"PX_PARENT_FOLDER";
inline constexpr wchar_t WP_PX_OWNER_W[] = L"PX_OWNER";
inline constexpr wchar_t WP_PX_OWNERID_W[] = L"PX_OWNERID";
inline constexpr wchar_t WP_PX_UPDATE_TS_W[] = L"PX_UPDATE_TS";
inline constexpr wchar_t WP_PX_INSTANCE_W[] = L"PX_INSTANCE";
inline constexpr wchar_t WP_PX_TYPE_W[] = L"PX_TYPE";
inline constexpr wchar_t WP_PX_NEWOBJECT_W[] = L"PX_NEWOBJECT";

// The count of a list bag, whose items are named "1", "2" and so on
inline constexpr wchar_t WP_PX_TOTAL_W[] = L"PX_TOTAL";

// The folder path; the last three take the level as a suffix, 1 being the parent
inline constexpr wchar_t WP_PX_PATH_W[] = L"PX_PATH";
inline constexpr wchar_t WP_PX_NUM_FOLDERS_W[] = L"PX_NUM_FOLDERS";
inline constexpr wchar_t WP_PX_FOLDER_ID_W[] = L"PX_FOLDER_ID";
inline constexpr wchar_t WP_PX_FOLDER_NAME_W[] = L"PX_FOLDER_NAME";
inline constexpr wchar_t WP_PX_FOLDER_OBTYPE_W[] = L"PX_FOLDER_OBTYPE";

// The answer to a COUNT query
inline constexpr wchar_t WP_PX_AGGREGATE_COUNT_W[] = L"PX_AGGREGATE_COUNT";

// Users and groups. PX_PROFILE_VALUES is a list of bags, each with the profile's PX_ID and a PX_VALUE
inline constexpr wchar_t WP_PX_USERGROUPS_W[] = L"PX_USERGROUPS";
inline constexpr wchar_t WP_PX_GROUP_MEMBERS_W[] = L"PX_GROUP_MEMBERS";
inline constexpr wchar_t WP_PX_PROFILE_VALUES_W[] = L"PX_PROFILE_VALUES";
inline constexpr wchar_t WP_PX_VALUE_W[] = L"PX_VALUE";
inline constexpr wchar_t WP_PX_PASSWORD_W[] = L"PX_PASSWORD";

// Categories
inline constexpr wchar_t WP_PX_CATEGORIES_W[] = L"PX_CATEGORIES";
inline constexpr wchar_t WP_PX_CORPORATE_CATEGORIES_W[] = L"PX_CORPORATE_CATEGORIES";
inline constexpr wchar_t WP_PX_PERSONAL_CATEGORIES_W[] = L"PX_PERSONAL_CATEGORIES";
inline constexpr wchar_t WP_PX_DOCUMENTS_W[] = L"PX_DOCUMENTS";

// Publications and their profile targets
inline constexpr wchar_t WP_PX_PUBLICATION_DOCUMENTS_W[] = L"PX_PUBLICATION_DOCUMENTS";
inline constexpr wchar_t WP_PX_PUBLICATION_PROFILES_W[] = L"PX_PUBLICATION_PROFILES";
inline constexpr wchar_t WP_PX_PRINCIPALS_W[] = L"PX_PRINCIPALS";
inline constexpr wchar_t WP_PX_EXCLUDED_PRINCIPALS_W[] = L"PX_EXCLUDED_PRINCIPALS";
inline constexpr wchar_t WP_PX_PROFILE_TARGETS_W[] = L"PX_PROFILE_TARGETS";
inline constexpr wchar_t WP_PX_OBJID_W[] = L"PX_OBJID";
inline constexpr wchar_t WP_PX_CLASS_W[] = L"PX_CLASS";
inline constexpr wchar_t WP_PX_VARIABLE_W[] = L"PX_VARIABLE";
inline constexpr wchar_t WP_PX_PROGID_MACHINE[] = L"PX_PROGID_MACHINE";

// Processing and files
inline constexpr wchar_t WP_PX_PROCESSINFO_W[] = L"PX_PROCESSINFO";
inline constexpr wchar_t WP_PX_FORMAT_INFO_W[] = L"PX_FORMAT_INFO";
inline constexpr wchar_t WP_PX_FORMAT_W[] = L"PX_FORMAT";
inline constexpr wchar_t WP_PX_FILES_W[] = L"PX_FILES";
inline constexpr wchar_t WP_PX_NUM_FILES_W[] = L"PX_NUM_FILES";
/// Followed by its number from 1, a file's address in the file repository.
inline constexpr wchar_t WP_PX_FILE_W[] = L"PX_FILE";

// Schedules and instances
inline constexpr wchar_t WP_PX_SCHEDULEINFO_W[] = L"PX_SCHEDULEINFO";
inline constexpr wchar_t WP_PX_NOTIFICATION_W[] = L"PX_NOTIFICATION";
inline constexpr wchar_t WP_PX_RECURRING_W[] = L"PX_RECURRING";
inline constexpr wchar_t WP_PX_STARTTIME_W[] = L"PX_STARTTIME";
inline constexpr wchar_t WP_PX_ENDTIME_W[] = L"PX_ENDTIME";
inline constexpr wchar_t WP_PX_NEXTRUNTIME_W[] = L"PX_NEXTRUNTIME";

// An instance's state, inside its PX_SCHEDULEINFO
inline constexpr wchar_t WP_PX_SCHEDULE_STATUS_W[] = L"PX_SCHEDULE_STATUS";
inline constexpr wchar_t WP_PX_MACHINE_USED_W[] = L"PX_MACHINE_USED";
inline constexpr wchar_t WP_PX_ERROR_MESSAGE_W[] = L"PX_ERROR_MESSAGE";

// Destinations
inline constexpr wchar_t WP_PX_DESTINATION_W[] = L"PX_DESTINATION";
inline constexpr wchar_t WP_PX_DESTINATIONS_W[] = L"PX_DESTINATIONS";
inline constexpr wchar_t WP_PX_DEST_SCHEDULEOPTIONS_W[] = L"PX_DEST_SCHEDULEOPTIONS";
inline constexpr wchar_t WP_PX_CRED_KEY_W[] = L"PX_CRED_KEY";
inline constexpr wchar_t WP_PX_CUSTOM_CRED_KEY_W[] = L"PX_CUSTOM_CRED_KEY";
inline constexpr wchar_t WP_PX_SMTP_ENABLEATTACHMENTS_W[] = L"PX_SMTP_ENABLEATTACHMENTS";

// A job server's error
inline constexpr wchar_t WP_PX_RESOURCEID_W[] = L"PX_RESOURCEID";
inline constexpr wchar_t WP_PX_SUBST_STRINGS_W[] = L"PX_SUBST_STRINGS";

// Followed by a list's name, these name the lists of its additions and removals since the last commit.
inline constexpr wchar_t PENDING_ADD_PREFIX[] = L"PX_ADM_ADD_";
inline constexpr wchar_t PENDING_DELETE_PREFIX[] = L"PX_ADM_DEL_";
