// The objects that the console's tests share.
#pragma once

#include "support/PageClient.h"
#include "support/Probes.h"

#include <gmock/gmock.h>

// These ids repeat those in the repository text of ConsoleFixture, which spells them out as
// numbers, so both have to change together.
inline constexpr LONG VIEWER = 1200;
inline constexpr LONG PUBLICATION = 1900;
inline constexpr LONG PENDING_INSTANCE = 2000;

class ConsoleFixture : public testing::Test {
protected:
    // Vera's only right is on folder 1300, which leaves publication 1901 in folder 1301 hidden
    // from her. Names and values such as "<North>" and "O'Neil 100%" contain characters that a
    // page or an address has to escape.
    TestPlatform platform{R"({
        "profiles": [{"id": 1000, "name": "Region"}],
        "groups": [{"id": 1100, "name": "Northern", "values": {"1000": "<North>"}}],
        "users": [{"id": 1200, "name": "Vera", "groups": [1100]}, {"id": 1201, "name": "O'Neil 100%"}],
        "folders": [{"id": 1300, "name": "Sales"}, {"id": 1301, "name": "Closed"}],
        "documents": [{"id": 1400, "name": "Weekly", "parent": 1300}, {"id": 1401, "name": "Yearly", "parent": 1300}],
        "serverGroups": [{"id": 1800, "name": "Night batch"}],
        "publications": [
            {"id": 1900, "name": "By region", "parent": 1300, "documents": [1400], "profiles": [1000],
             "principals": [1100, 1201], "targets": [{"profile": 1000, "document": 1400, "variable": "Area"}]},
            {"id": 1901, "name": "Secret", "parent": 1301}],
        "instances": [{"id": 2000, "name": "By region", "parent": 1900, "next": "2031-03-05 06:00"}],
        "rights": [{"principal": 1200, "object": 1300, "rights": [3]}]})"};
    // Declared after platform, from which it is built.
    PageClient client{platform};
};

/// The first group of each match of the pattern in a page.
std::vector<std::string> Matches(const PageAnswer& page, const char* pattern);
