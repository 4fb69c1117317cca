// The publication that the scheduling tests work on, and short ways to post its forms and to look at the outcome.
#pragma once

#include "api/Scheduling.h"
#include "support/Forms.h"
#include "support/PageClient.h"
#include "support/Probes.h"

#include <gmock/gmock.h>

inline constexpr LONG VIEWER = 1200;
/// May view and schedule, but not edit.
inline constexpr LONG SCHEDULER = 1201;
inline constexpr LONG DOCUMENT = 1400;
// Lies outside folder 1300, the one object on which SCHEDULING_OBJECTS grants rights, so neither
// VIEWER nor SCHEDULER is given any on it or on PACKAGE_MEMBER.
inline constexpr LONG PACKAGE = 1410;
inline constexpr LONG PUBLICATION = 1900;
inline constexpr LONG WITHOUT_PRINCIPALS = 1901;
// Has VIEWER as its principal but lists no documents, whereas WITHOUT_PRINCIPALS has neither.
inline constexpr LONG WITHOUT_DOCUMENT = 1902;
inline constexpr LONG PACKAGE_MEMBER = 1903;
// Both instances have PUBLICATION as their parent, and this one alone is recurring.
inline constexpr LONG INSTANCE = 2000;
inline constexpr LONG OTHER_INSTANCE = 2001;

// The IDs repeat the constants above, so a change has to be made in both places. Several names
// hold <, > or &, which a page has to escape. The name of group 1800 sorts after that of 1801, so
// a list ordered by name can be told from one ordered by ID.
inline constexpr char SCHEDULING_OBJECTS[] = R"({
  "users": [{"id": 1200, "name": "Viewer"}, {"id": 1201, "name": "Scheduler"}],
  "folders": [{"id": 1300, "name": "Sales"}, {"id": 1410, "name": "Bundle", "kind": "ObjectPackage"}],
  "documents": [{"id": 1400, "name": "Weekly sales", "parent": 1300}],
  "calendars": [{"id": 1600, "name": "Month <ends>", "description": "Last & Friday",
                 "rules": [{"week": 6, "weekday": 6}]},
                {"id": 1601, "name": "Holidays"}],
  "events": [{"id": 1700, "name": "Warehouse <loaded>"},
             {"id": 1701, "name": "Ledger closed", "type": "schedule", "outcome": "failure"}],
  "serverGroups": [{"id": 1800, "name": "Night <batch>"}, {"id": 1801, "name": "Daytime"}],
  "publications": [{"id": 1900, "name": "Sales <by> region", "parent": 1300, "documents": [1400], "principals": [1200]},
                   {"id": 1901, "name": "Unread", "parent": 1300},
                   {"id": 1902, "name": "Unwritten", "parent": 1300, "principals": [1200]},
                   {"id": 1903, "name": "Bundled", "parent": 1410}],
  "instances": [{"id": 2000, "name": "Monday's", "parent": 1900, "recurring": true},
                {"id": 2001, "name": "Tuesday's", "parent": 1900}],
  "rights": [{"principal": 1200, "object": 1300, "rights": [3]}, {"principal": 1201, "object": 1300, "rights": [3, 21]}]
})";

/// What stands between the first `opening` and the `closing` after it; empty when there is no such place.
inline std::string Between(const std::string& text, std::string_view opening, std::string_view closing)
{
    const std::size_t found = text.find(opening);
    if (found == std::string::npos)
        return {};
    // The search for the closing starts behind the opening, so the two may be the same text: in
    // "a|b|c" with "|" for both, the start is 2, the closing is found at 3 and the result is "b".
    const std::size_t start = found + opening.size();
    return text.substr(start, text.find(closing, start) - start);
}

// GoogleTest constructs the fixture anew for each test, so every test loads SCHEDULING_OBJECTS
// into a platform object of its own.
class SchedulingTest : public testing::Test {
protected:
    PageAnswer Show(std::string_view command, std::string_view extra = {}, LONG id = PUBLICATION)
    {
        return m_client.Get(PageClient::Command(id, command, extra));
    }

    PageAnswer Submit(std::string_view command, const Fields& form, std::string_view extra = {}, LONG id = PUBLICATION)
    {
        return m_client.Post(PageClient::Command(id, command, extra), form);
    }

    // Opens the object again on each call instead of keeping the settings, so a check after Submit
    // doesn't read from an object opened before it. A failure throws and ends the test.
    CComPtr<ISScheduleSettings> Schedule(LONG id = PUBLICATION) const
    {
        return Get(m_platform.Open(id), &ISInfoObject::get_SchedulingInfo).OrThrow();
    }

    /// One value of the stored schedule.
    template <class Getter>
    auto Stored(Getter getter, LONG id = PUBLICATION) const
    {
        return Get(Schedule(id), getter).OrThrow();
    }

    // The query has no ORDER BY, so a test shouldn't rely on the order of the IDs.
    std::vector<LONG> Instances(LONG id = PUBLICATION) const
    {
        return m_platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_PARENTID = " + std::to_wstring(id));
    }

    // Throws when the deletion fails, so that a test can't go on with the object still there.
    void Delete(LONG id) const { ThrowIfFailed(m_platform.Open(id)->DeleteNow()); }

    TestPlatform m_platform{SCHEDULING_OBJECTS};
    // Constructed from m_platform, so it has to be declared after it; members are constructed in
    // the order of declaration and destroyed in reverse.
    PageClient m_client{m_platform};
};
