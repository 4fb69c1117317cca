// The names of the HTML templates, by ascending number, each with the places of its inserts.
// Their texts are in platform/resources/templates.
#pragma once

#include "vklib/Resources.h"

inline constexpr HtmlTemplate<"url"> HTML_REDIRECT{10014};
inline constexpr HtmlTemplate<"text text text text text text text text text"> HTML_MACHINE_METRICS{10019};
inline constexpr HtmlTemplate<"value text - -"> HTML_FOLDER_TREE_NODE{10020};
inline constexpr HtmlTemplate<"text text url - - -"> HTML_BREADCRUMB{11006};
inline constexpr HtmlTemplate<"url url"> HTML_OBJECT_FRAMESET{11017};
inline constexpr HtmlTemplate<"url - - value value value value value url text url text text text text value value - - "
                              "text text value tag text tag - - text text - - - value value value">
    HTML_RECURRENCE_PAGE{11028};
inline constexpr HtmlTemplate<"value url url"> HTML_TAB_FRAMESET{11029};
inline constexpr HtmlTemplate<"-"> HTML_NEW_OBJECT_BREADCRUMB{11044};
inline constexpr HtmlTemplate<"url -"> HTML_FOLDER_UP_LINK{11046};
inline constexpr HtmlTemplate<"value text - value"> HTML_FOLDER_ROW{11048};
inline constexpr HtmlTemplate<"url url"> HTML_QUICK_SCHEDULE_FRAMESET{11067};
inline constexpr HtmlTemplate<"url text"> HTML_PATH_LINK{11075};
inline constexpr HtmlTemplate<"value text tag"> HTML_OPTION_ROW{11228};
inline constexpr HtmlTemplate<"url text -"> HTML_COM_ERROR{11232};
inline constexpr HtmlTemplate<"text url -"> HTML_ERROR{11233};
inline constexpr HtmlTemplate<"text url -"> HTML_OBJECT_ERROR{11234};
inline constexpr HtmlTemplate<"url -"> HTML_GENERIC_ERROR{11235};
inline constexpr HtmlTemplate<"text url -"> HTML_MESSAGE{11236};
inline constexpr HtmlTemplate<"url text -"> HTML_MISSING_POST_VALUE{11244};
inline constexpr HtmlTemplate<"url text -"> HTML_MISSING_PARAMETER{11245};
inline constexpr HtmlTemplate<"text"> HTML_INSTANCE_ERROR{11532};
inline constexpr HtmlTemplate<"value value value value"> HTML_INDEX_NUMBER_LINK{11604};
inline constexpr HtmlTemplate<"text"> HTML_INDEX_CURRENT_PAGE{11608};
inline constexpr HtmlTemplate<"text text text text"> HTML_INSTANCE_RECURRENCE{11631};
inline constexpr HtmlTemplate<"text"> HTML_WEEKDAY_RULES{11632};
inline constexpr HtmlTemplate<"text"> HTML_CALENDAR_RULES{11633};
inline constexpr HtmlTemplate<"url text"> HTML_CALENDAR_LINK{11637};
inline constexpr HtmlTemplate<"text"> HTML_INSTANCE_FILE{11644};
inline constexpr HtmlTemplate<"url"> HTML_SAVE_REJECTED{11648};
inline constexpr HtmlTemplate<"url"> HTML_VIEW_REFUSED{11649};
inline constexpr HtmlTemplate<"url"> HTML_DELETE_REFUSED{11650};
/// The page directory, why the save was refused, and where the object is opened again.
inline constexpr HtmlTemplate<"- text url"> HTML_OBJECT_CHANGED{11652};
inline constexpr HtmlTemplate<"value value text value value"> HTML_INDEX_KEY_LINK{11660};
inline constexpr HtmlTemplate<"text text"> HTML_INDEX_KEY_RANGE{11662};
inline constexpr HtmlTemplate<"tag"> HTML_WEEKLY_TYPE{11671};
inline constexpr HtmlTemplate<"value value tag"> HTML_HOURLY_FIELDS{11672};
inline constexpr HtmlTemplate<"tag"> HTML_DAILY_TYPE{11673};
inline constexpr HtmlTemplate<"text text text text tag value -"> HTML_EVENT_SECTION{11674};
inline constexpr HtmlTemplate<"tag"> HTML_NTH_DAY_FIELDS{11675};
inline constexpr HtmlTemplate<"tag"> HTML_MONTHLY_TYPE{11676};
inline constexpr HtmlTemplate<"tag"> HTML_NTH_WEEKDAY_FIELDS{11677};
inline constexpr HtmlTemplate<"tag"> HTML_ONCE_TYPE{11678};
inline constexpr HtmlTemplate<"value tag"> HTML_TIME_OF_24_HOURS{11679};
inline constexpr HtmlTemplate<"value tag"> HTML_TIME_AFTER_AM_PM{11680};
inline constexpr HtmlTemplate<"tag tag tag tag tag tag tag tag"> HTML_WEEKDAY_FIELDS{11681};
inline constexpr HtmlTemplate<"value tag"> HTML_TIME_BEFORE_AM_PM{11682};
inline constexpr HtmlTemplate<"value tag"> HTML_EVERY_N_DAYS_FIELDS{11683};
inline constexpr HtmlTemplate<"url value url - url text tag - text text text text - tag -"> HTML_DESTINATION_PAGE{
    11685};
inline constexpr HtmlTemplate<"value value value value text text tag tag tag text tag tag"> HTML_MAIL_SECTION{11686};
inline constexpr HtmlTemplate<"value value value value value text tag tag tag tag"> HTML_FTP_SECTION{11687};
inline constexpr HtmlTemplate<"text value value tag tag tag tag"> HTML_DISK_SECTION{11688};
inline constexpr HtmlTemplate<"value tag"> HTML_EVERY_N_MONTHS_FIELDS{11689};
inline constexpr HtmlTemplate<"url text value value value text"> HTML_SEARCH_TABLE{11715};
inline constexpr HtmlTemplate<"value value value"> HTML_SEARCH_FIELDS{11716};
inline constexpr HtmlTemplate<"tag tag value text tag tag tag - text"> HTML_FILE_NAME_BLOCK{11741};
inline constexpr HtmlTemplate<"value tag"> HTML_DIRECTORY_BLOCK{11742};
inline constexpr HtmlTemplate<"text"> HTML_INSTANCE_MACHINE{11743};
inline constexpr HtmlTemplate<> HTML_ANY_SERVER{11759};
inline constexpr HtmlTemplate<"text"> HTML_PREFERRED_SERVERS{11760};
inline constexpr HtmlTemplate<"text"> HTML_SPECIFIED_SERVERS{11761};
inline constexpr HtmlTemplate<"text"> HTML_AWAITED_EVENTS{11762};
inline constexpr HtmlTemplate<"- value"> HTML_SCHEDULE_BUTTON{11768};
inline constexpr HtmlTemplate<"value text"> HTML_CALENDAR_OPTION{11769};
inline constexpr HtmlTemplate<"value text"> HTML_CHOSEN_CALENDAR_OPTION{11770};
inline constexpr HtmlTemplate<> HTML_FILE_REPOSITORY_SECTION{11774};
inline constexpr HtmlTemplate<"text text"> HTML_DELIVERY_DISK_FILE{11779};
inline constexpr HtmlTemplate<"text text text"> HTML_DELIVERY_FTP_FILE{11780};
inline constexpr HtmlTemplate<"text text"> HTML_DELIVERY_MAIL{11781};
inline constexpr HtmlTemplate<"- url"> HTML_NEXT_LINK{11784};
inline constexpr HtmlTemplate<"- url"> HTML_PREVIOUS_LINK{11785};
inline constexpr HtmlTemplate<"- url url"> HTML_PREVIOUS_AND_NEXT_LINKS{11786};
inline constexpr HtmlTemplate<"value value value"> HTML_INDEX_NEXT_WINDOW{11787};
inline constexpr HtmlTemplate<"value value value"> HTML_INDEX_PREVIOUS_WINDOW{11788};
inline constexpr HtmlTemplate<"url text text - - -"> HTML_BREADCRUMB_WITHOUT_FOLDER{11793};
inline constexpr HtmlTemplate<"value text"> HTML_SERVER_GROUP_NAME{11798};
inline constexpr HtmlTemplate<"text text"> HTML_SEARCH_HEADING{11799};
inline constexpr HtmlTemplate<"text text"> HTML_SEARCH_HEADING_SUBJECT_FIRST{11800};
inline constexpr HtmlTemplate<"url url - - value value text tag - text text text text -"> HTML_SERVER_GROUP_PAGE{11864};
inline constexpr HtmlTemplate<"- text value tag"> HTML_TAB_LINK{11865};
inline constexpr HtmlTemplate<"- text text value text value"> HTML_TAB_STRIP{11866};
inline constexpr HtmlTemplate<"value value tag text tag"> HTML_CHECKBOX_ROW{11910};
inline constexpr HtmlTemplate<"tag"> HTML_CALENDAR_TYPE{11921};
inline constexpr HtmlTemplate<"text value text text tag text"> HTML_CALENDAR_SECTION{11922};
inline constexpr HtmlTemplate<"text text text text text - url text text - text - - - -"> HTML_INSTANCE_PAGE{11931};
inline constexpr HtmlTemplate<"value text"> HTML_PATH_ROOT{11942};
inline constexpr HtmlTemplate<"url url value tag tag value tag tag tag value value value value text tag tag tag value "
                              "value value value text - tag tag - text text text text -">
    HTML_NOTIFICATION_PAGE{11945};
inline constexpr HtmlTemplate<"text value value"> HTML_CALENDAR_DAY{11951};
inline constexpr HtmlTemplate<"text"> HTML_CALENDAR_WEEK{11962};
inline constexpr HtmlTemplate<"value"> HTML_CALENDAR_EMPTY_CELLS{11963};
inline constexpr HtmlTemplate<"- text value tag"> HTML_SUB_TAB_LINK{11979};
inline constexpr HtmlTemplate<> HTML_MAIL_DOCUMENT_HINT{11980};
inline constexpr HtmlTemplate<"text text text text text text text text text text text text text value value">
    HTML_CALENDAR_YEAR{11981};
inline constexpr HtmlTemplate<"text text"> HTML_CALENDAR_MONTH{11982};
inline constexpr HtmlTemplate<"value"> HTML_NO_CALENDARS{11984};
inline constexpr HtmlTemplate<"- value"> HTML_UPDATE_BUTTON{11985};
inline constexpr HtmlTemplate<"- value value value value value value tag text text value"> HTML_SCHEDULE_DATES{11986};
inline constexpr HtmlTemplate<"- value value value value value value tag text - value"> HTML_CALENDAR_DATES{11987};
inline constexpr HtmlTemplate<"text text"> HTML_DELIVERY_FTP_DIRECTORY{12002};
inline constexpr HtmlTemplate<"text"> HTML_DELIVERY_DISK_DIRECTORY{12003};
inline constexpr HtmlTemplate<"tag tag"> HTML_FILE_NAME_ID_OPTION{12007};
inline constexpr HtmlTemplate<"-"> HTML_NAME_COLUMN_ASCENDING{12008};
inline constexpr HtmlTemplate<"-"> HTML_NAME_COLUMN_DESCENDING{12009};
inline constexpr HtmlTemplate<"url text"> HTML_QUICK_SCHEDULE_MENU{12011};
inline constexpr HtmlTemplate<"- value"> HTML_RESET_BUTTON{12012};
inline constexpr HtmlTemplate<"- url -"> HTML_CANCEL_BUTTON{12013};
inline constexpr HtmlTemplate<"- url"> HTML_UPDATE_MEMBER_BUTTON{12017};
inline constexpr HtmlTemplate<"- value"> HTML_SCHEDULE_PACKAGE_BUTTON{12018};
inline constexpr HtmlTemplate<"text"> HTML_CALENDAR_NAME{12032};
inline constexpr HtmlTemplate<"text text - - - -"> HTML_EMBEDDED_BREADCRUMB{12033};
inline constexpr HtmlTemplate<"url url url url value"> HTML_NEW_OBJECT_FRAMESET{12036};
inline constexpr HtmlTemplate<"url url text text text value value text value value"> HTML_NEW_OBJECT_FOLDER{12039};
inline constexpr HtmlTemplate<"- value value - - - value"> HTML_FOUND_CATEGORY_ROW{12041};
inline constexpr HtmlTemplate<"tag tag text"> HTML_INBOX_SETTINGS{12053};
inline constexpr HtmlTemplate<"- value text text text text text value value value text value value value">
    HTML_RECIPIENT_PICKER_LISTS{12054};
inline constexpr HtmlTemplate<"text tag tag tag"> HTML_INBOX_SECTION{12055};
inline constexpr HtmlTemplate<"url value value text text value value value value url - text value value">
    HTML_RECIPIENT_LIST{12062};
inline constexpr HtmlTemplate<"url text value value value value value url value text text"> HTML_RECIPIENT_PICKER_PAGE{
    12063};
inline constexpr HtmlTemplate<"url value text text text"> HTML_CATEGORY_ROW{12067};
inline constexpr HtmlTemplate<"url value url url url text text"> HTML_CATEGORY_LIST{12068};
inline constexpr HtmlTemplate<
    "url value url url url text text text text text text value value value value value value value">
    HTML_PAGED_CATEGORY_LIST{12069};
inline constexpr HtmlTemplate<"- value url value tag value"> HTML_SINGLE_SIGN_ON{12078};
inline constexpr HtmlTemplate<"value value value value text tag tag tag tag text"> HTML_MAIL_BODY_SECTION{12080};
inline constexpr HtmlTemplate<"url text - url - tag value text text text text -"> HTML_SCHEDULE_FOR_PAGE{12085};
inline constexpr HtmlTemplate<"text"> HTML_DELIVERY_COPY{12099};
inline constexpr HtmlTemplate<"text"> HTML_DELIVERY_SHORTCUT{12100};
inline constexpr HtmlTemplate<"url text text text"> HTML_EMBEDDED_CATEGORY_ROW{12106};
inline constexpr HtmlTemplate<"url text -"> HTML_INVALID_VALUE{12118};
inline constexpr HtmlTemplate<"- text value -"> HTML_TAB{12121};
inline constexpr HtmlTemplate<"- text value -"> HTML_SUB_TAB{12122};
inline constexpr HtmlTemplate<"text"> HTML_SCHEDULE_FOR_SECTION{12124};
inline constexpr HtmlTemplate<"url url"> HTML_NEW_OBJECT_BUTTONS{12125};
inline constexpr HtmlTemplate<"url value text url text text - text text - value value value value value">
    HTML_CATEGORY_PICKER{12126};
inline constexpr HtmlTemplate<"- value value - - value -"> HTML_CHOSEN_CATEGORY_ROW{12127};
inline constexpr HtmlTemplate<"value -"> HTML_CATEGORY_UP_BUTTON{12128};
inline constexpr HtmlTemplate<"- value text"> HTML_CATEGORY_CRUMB{12129};
inline constexpr HtmlTemplate<"url url text"> HTML_NEW_OBJECT_PROPERTIES{13012};
inline constexpr HtmlTemplate<"- text url"> HTML_CREATED_BUT_NOT_FILED{13013};
inline constexpr HtmlTemplate<"-"> HTML_SCHEDULE_REFUSED{13028};
inline constexpr HtmlTemplate<"url text text"> HTML_COM_ERROR_WITH_DETAILS{13030};
inline constexpr HtmlTemplate<"text value tag"> HTML_SYSTEM_FOLDER_LINK{13031};
inline constexpr HtmlTemplate<"url text url"> HTML_INSTANCE_HAS_RUN{13032};
inline constexpr HtmlTemplate<"url text -"> HTML_REFUSED{13033};
inline constexpr HtmlTemplate<"text"> HTML_CONSOLE_ERROR{19000};
inline constexpr HtmlTemplate<> HTML_CONSOLE_UNAVAILABLE{19001};
inline constexpr HtmlTemplate<"value tag tag tag value text value"> HTML_CONSOLE_LOGON{19002};
inline constexpr HtmlTemplate<"text"> HTML_CONSOLE_TOP_BAR{19003};
inline constexpr HtmlTemplate<"url text value"> HTML_CONSOLE_BUTTON_LINK{19004};
inline constexpr HtmlTemplate<"text"> HTML_CONSOLE_EMPTY{19005};
inline constexpr HtmlTemplate<> HTML_CONSOLE_PAGE_HEAD{19006};
inline constexpr HtmlTemplate<"text url"> HTML_CONSOLE_WIZARD_ENDED{19007};
inline constexpr HtmlTemplate<"text url"> HTML_CONSOLE_OBJECT_DELETED{19008};
inline constexpr HtmlTemplate<"text url value value text text"> HTML_CONSOLE_HOME{19010};
inline constexpr HtmlTemplate<"text"> HTML_CONSOLE_HOME_TABLE{19011};
inline constexpr HtmlTemplate<"url text text text text"> HTML_CONSOLE_HOME_ROW{19012};
inline constexpr HtmlTemplate<"text text text text text value url"> HTML_CONSOLE_FRAMESET{19020};
inline constexpr HtmlTemplate<"url text tag"> HTML_CONSOLE_TAB{19021};
inline constexpr HtmlTemplate<"url text"> HTML_CONSOLE_CRUMB{19022};
inline constexpr HtmlTemplate<"text"> HTML_CONSOLE_TAB_STRIP{19023};
inline constexpr HtmlTemplate<"query tag tag value text text text text text text text"> HTML_CONSOLE_PROPERTIES{19030};
inline constexpr HtmlTemplate<"value text text value url text"> HTML_CONSOLE_LIST_CARD{19031};
inline constexpr HtmlTemplate<"value value value"> HTML_CONSOLE_LIST_ENTRY{19032};
inline constexpr HtmlTemplate<"text"> HTML_CONSOLE_LIST_NOTE{19033};
inline constexpr HtmlTemplate<"value value text text text"> HTML_CONSOLE_CANDIDATE{19034};
inline constexpr HtmlTemplate<"text tag text tag text"> HTML_CONSOLE_TARGETS_CARD{19035};
inline constexpr HtmlTemplate<"text"> HTML_CONSOLE_TARGET_TABLE{19036};
inline constexpr HtmlTemplate<"text text value value text text"> HTML_CONSOLE_TARGET_ROW{19037};
inline constexpr HtmlTemplate<> HTML_CONSOLE_SAVED_NOTE{19038};
inline constexpr HtmlTemplate<"text"> HTML_CONSOLE_STALE_TARGET{19039};
inline constexpr HtmlTemplate<"url"> HTML_CONSOLE_SCOPES_CARD{19040};
inline constexpr HtmlTemplate<"text"> HTML_CONSOLE_SCOPE_TABLE{19041};
inline constexpr HtmlTemplate<"text text text"> HTML_CONSOLE_SCOPE_ROW{19042};
inline constexpr HtmlTemplate<"text text"> HTML_CONSOLE_SCOPE_VALUE{19043};
inline constexpr HtmlTemplate<"text"> HTML_CONSOLE_MORE_SCOPES{19044};
inline constexpr HtmlTemplate<"url tag text text"> HTML_CONSOLE_HISTORY{19050};
inline constexpr HtmlTemplate<"text"> HTML_CONSOLE_HISTORY_TABLE{19051};
inline constexpr HtmlTemplate<"url text value text text text text text text"> HTML_CONSOLE_HISTORY_ROW{19052};
inline constexpr HtmlTemplate<"url value text"> HTML_CONSOLE_INSTANCE_BUTTON{19053};
inline constexpr HtmlTemplate<"text"> HTML_CONSOLE_HANDED_BACK{19060};
inline constexpr HtmlTemplate<"value text"> HTML_CONSOLE_STORED_NOW{19061};
inline constexpr HtmlTemplate<"value"> HTML_CONSOLE_TAKE_STORED{19062};
