// The names of the HTML templates, by ascending number, each with the number of inserts that it takes.
// Their texts are in platform/resources/templates.
#pragma once

#include "vklib/Resources.h"

inline constexpr HtmlTemplate<1> HTML_REDIRECT{10014};
inline constexpr HtmlTemplate<2> HTML_OBJECT_FRAMESET{11017};
inline constexpr HtmlTemplate<3> HTML_OPTION_ROW{11228};
inline constexpr HtmlTemplate<3> HTML_COM_ERROR{11232};
inline constexpr HtmlTemplate<3> HTML_ERROR{11233};
inline constexpr HtmlTemplate<3> HTML_OBJECT_ERROR{11234};
inline constexpr HtmlTemplate<2> HTML_GENERIC_ERROR{11235};
inline constexpr HtmlTemplate<3> HTML_MESSAGE{11236};
inline constexpr HtmlTemplate<3> HTML_MISSING_POST_VALUE{11244};
inline constexpr HtmlTemplate<3> HTML_MISSING_PARAMETER{11245};
inline constexpr HtmlTemplate<1> HTML_SAVE_REJECTED{11648};
inline constexpr HtmlTemplate<1> HTML_VIEW_REFUSED{11649};
inline constexpr HtmlTemplate<1> HTML_DELETE_REFUSED{11650};
inline constexpr HtmlTemplate<2> HTML_SCHEDULE_BUTTON{11768};
inline constexpr HtmlTemplate<2> HTML_NEXT_LINK{11784};
inline constexpr HtmlTemplate<2> HTML_PREVIOUS_LINK{11785};
inline constexpr HtmlTemplate<3> HTML_PREVIOUS_AND_NEXT_LINKS{11786};
inline constexpr HtmlTemplate<5> HTML_CHECKBOX_ROW{11910};
inline constexpr HtmlTemplate<2> HTML_UPDATE_BUTTON{11985};
inline constexpr HtmlTemplate<2> HTML_FILE_NAME_ID_OPTION{12007};
inline constexpr HtmlTemplate<2> HTML_RESET_BUTTON{12012};
inline constexpr HtmlTemplate<3> HTML_CANCEL_BUTTON{12013};
inline constexpr HtmlTemplate<2> HTML_UPDATE_MEMBER_BUTTON{12017};
inline constexpr HtmlTemplate<2> HTML_SCHEDULE_PACKAGE_BUTTON{12018};
inline constexpr HtmlTemplate<5> HTML_NEW_OBJECT_FRAMESET{12036};
inline constexpr HtmlTemplate<3> HTML_INVALID_VALUE{12118};
inline constexpr HtmlTemplate<1> HTML_SCHEDULE_REFUSED{13028};
inline constexpr HtmlTemplate<3> HTML_COM_ERROR_WITH_DETAILS{13030};
inline constexpr HtmlTemplate<1> HTML_CONSOLE_ERROR{19000};
inline constexpr HtmlTemplate<> HTML_CONSOLE_UNAVAILABLE{19001};
inline constexpr HtmlTemplate<2> HTML_CONSOLE_LOGON{19002};
