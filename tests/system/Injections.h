// Texts that try to break out of where they are put, and ways to see whether one did.
#pragma once

#include <string>
#include <string_view>

// Each holds the word "canary", which nothing of ours does.

/// Tries to end an attribute, a text area, a comment and a script's string.
inline constexpr char MARKUP_INJECTION[] =
    R"(" canary1=' canary2=\'+canary3()+'</textarea></title></select>--><canary4>)";
/// Tries to add a parameter to a URL.
inline constexpr char PARAMETER_INJECTION[] = "&canary=1";
inline constexpr char SCRIPT_URL_INJECTION[] = "javascript:canary()//\r\nCanary: 1";
inline constexpr char MARKER_INJECTION[] = "canaryMarks%1%2%10%%.";
/// Would change a query without making it malformed.
inline constexpr char QUERY_INJECTION[] = R"(' OR PX_NAME = 'canary)";
inline constexpr char NUMBER_INJECTION[] = R"() OR PX_NAME IN ("canary")";

/// The first place where one of them has become a part of the page's markup or script, or a marker has been filled
/// that came with one. Empty when there is none.
std::string InjectionIn(std::string_view html);

/// A query without its values. Throws ComError for one that is malformed.
std::wstring ShapeOfQuery(std::wstring_view query);
