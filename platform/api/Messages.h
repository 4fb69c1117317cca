// The names of the catalogue's messages, by ascending number, each with the number of inserts that it takes.
// Their texts are in platform/resources/messages.txt.
#pragma once

#include "vklib/Resources.h"

// Gives each message number a typed compile-time constant, so code refers to a message by name
// while the number stays the key to its text. The insert count is a template argument and so part
// of the constant's type: Message<> and Message<1> are different types. Being inline, each
// constant is one object shared by all the sources that include it. A number or a count changed
// here has to change with the catalogue's text.
inline constexpr Message<> MSG_CONSOLE_NO_SUCH_PAGE{19000};
inline constexpr Message<1> MSG_CONSOLE_NO_SUCH_OBJECT{19001};
inline constexpr Message<> MSG_CONSOLE_NO_SUCH_COMMAND{19002};
inline constexpr Message<> MSG_CONSOLE_POST_ONLY{19003};
inline constexpr Message<> MSG_CONSOLE_FOREIGN_REQUEST{19004};
inline constexpr Message<> MSG_CONSOLE_UNREADABLE_REQUEST{19005};
// The only entry with two inserts. The console's numbers run without a gap from 19000 to here, so
// 19007 would keep the ascending order.
inline constexpr Message<2> MSG_CONSOLE_CANNOT_LISTEN{19006};
inline constexpr Message<> MSG_PROPERTY_READ_ONLY{42031};
inline constexpr Message<> MSG_BAD_SORT_PROPERTY{42194};
inline constexpr Message<> MSG_CREATION_FAILED{42200};
// Takes one insert where MSG_ID_NOT_IN_LIST takes none, so exchanging the two also changes what a
// caller must supply.
inline constexpr Message<1> MSG_ITEM_NOT_FOUND{42208};
inline constexpr Message<> MSG_ID_NOT_IN_LIST{42211};
inline constexpr Message<> MSG_DESTINATION_INCOMPLETE{42250};
inline constexpr Message<> MSG_INTERFACE_FAILURE{42254};
inline constexpr Message<> MSG_SUBOBJECT_NOT_CREATED{42256};
inline constexpr Message<> MSG_NO_LOGON_SESSION{42261};
inline constexpr Message<> MSG_OUT_OF_MEMORY{42502};
inline constexpr Message<> MSG_VALUE_OUT_OF_RANGE{42503};
inline constexpr Message<> MSG_NO_LIST_VIEW{42504};
inline constexpr Message<> MSG_NULL_POINTER{42505};
inline constexpr Message<> MSG_MISSING_VARIABLE{47310};
inline constexpr Message<> MSG_WRITE_FAILURE{47369};
inline constexpr Message<> MSG_GROUP{47386};
inline constexpr Message<> MSG_TOP_OF_FOLDER_TREE{47400};
// Has the same type as MSG_INVALID_PARAMETER, Message<1>, so the compiler cannot notice one used
// in place of the other.
inline constexpr Message<1> MSG_MISSING_PARAMETER{47414};
inline constexpr Message<1> MSG_INVALID_PARAMETER{47416};
inline constexpr Message<> MSG_DOCUMENT_NOT_FOUND{48086};
inline constexpr Message<> MSG_REQUEST_WITHOUT_URL_DATA{49118};
inline constexpr Message<> MSG_REQUEST_WITHOUT_ERROR_LOG{49121};
inline constexpr Message<> MSG_UNKNOWN_ACTION{49123};
inline constexpr Message<> MSG_DESTINATION_KIND_DIFFERS{49825};
inline constexpr Message<> MSG_CRUMB_INSTANCE{49878};
// Unlike MSG_CRUMB_INSTANCE, this crumb needs an insert.
inline constexpr Message<1> MSG_CRUMB_SCHEDULE_OBJECT{61232};
inline constexpr Message<> MSG_PUBLICATION{62112};
inline constexpr Message<> MSG_NEW_PUBLICATION{62113};
inline constexpr Message<> MSG_TOO_MANY_DOCUMENTS{62214};
inline constexpr Message<> MSG_NO_DOCUMENT{62305};
inline constexpr Message<> MSG_NO_PRINCIPALS{62306};
inline constexpr Message<> MSG_TOO_MANY_FILES{62310};
