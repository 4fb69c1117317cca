/*
 * Collects what a pattern's first group matches in a page, in page order.
 */
#include "platform/console/Fixture.h"

#include <regex>

std::vector<std::string> Matches(const PageAnswer& page, const char* pattern)
{
    const std::regex expression(pattern);
    return {std::sregex_token_iterator(page.body.begin(), page.body.end(), expression, 1), {}};
}
