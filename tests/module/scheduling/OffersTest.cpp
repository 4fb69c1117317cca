// A page offers a command exactly when the server then carries it out: for users who each hold their rights in
// another way, on every page that asks.
#include "api/Scheduling.h"
#include "support/Forms.h"
#include "support/PageClient.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// These IDs and the ones below have to match OBJECTS, where each user is given rights on the
// folder that holds the publication.
constexpr LONG VIEWER = 1200;
constexpr LONG EDITOR = 1201;
constexpr LONG SCHEDULER = 1202;
constexpr LONG PLANNER = 1203;
constexpr LONG OWNER = 1204;
/// Holds the owner forms as the owner does, but owns nothing.
constexpr LONG COLLEAGUE = 1205;
constexpr LONG PUBLICATION = 1900;
constexpr LONG INSTANCE = 2000;

// 536870915, 536870918, 536870933 and 536870974 are the owner forms of rights 3, 6, 21 and 62.
constexpr char OBJECTS[] = R"({
  "users": [{"id": 1200, "name": "viewer"}, {"id": 1201, "name": "editor"}, {"id": 1202, "name": "scheduler"},
            {"id": 1203, "name": "planner"}, {"id": 1204, "name": "owner"}, {"id": 1205, "name": "colleague"}],
  "folders": [{"id": 1300, "name": "Sales"}],
  "documents": [{"id": 1400, "name": "Weekly sales", "parent": 1300, "owner": 1204}],
  "serverGroups": [{"id": 1800, "name": "Night batch"}],
  "publications": [{"id": 1900, "name": "Sales by region", "parent": 1300, "owner": 1204, "documents": [1400],
                    "principals": [1200]}],
  "instances": [{"id": 2000, "name": "Monday's", "parent": 1900, "owner": 1204}],
  "rights": [{"principal": 1200, "object": 1300, "rights": [3]},
             {"principal": 1201, "object": 1300, "rights": [3, 6]},
             {"principal": 1202, "object": 1300, "rights": [3, 21]},
             {"principal": 1203, "object": 1300, "rights": [3, 6, 21, 62]},
             {"principal": 1204, "object": 1300, "rights": [536870915, 536870918, 536870933, 536870974]},
             {"principal": 1205, "object": 1300, "rights": [3, 536870918, 536870933, 536870974]}]
})";

bool Has(const PageAnswer& page, std::string_view piece)
{
    return page.Contains(piece);
}

// One command seen from both sides: the page that should offer it, and the request that carries it
// out. The two are kept apart so that the request can be sent even when the page does not offer
// it.
struct Command {
    const char* name;
    /// The page that offers it, and whether it does.
    std::string page;
    std::function<bool(const PageAnswer&)> offers;
    std::string post;
    Fields form;
    /// Whether the server did it, from the stored objects.
    std::function<bool(const TestPlatform&)> done;
};

template <class Getter>
auto Stored(const TestPlatform& platform, Getter getter, LONG id = PUBLICATION)
{
    // Opens the object anew on each call, so it reads what the request stored and not an object
    // that was in use before.
    return Get(Get(platform.Open(id), &ISInfoObject::get_SchedulingInfo).OrThrow(), getter).OrThrow();
}

// Counts the children of publication 1900. OBJECTS starts it with one, so a command that schedules
// brings the count to 2.
std::size_t InstancesOf(const TestPlatform& platform)
{
    return platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_PARENTID = 1900").size();
}

std::vector<Command> Commands()
{
    const auto offersSave = [](const PageAnswer& page) { return Has(page, "class=\"primary \" data-action=\"save\""); };
    // The button alone is not enough: a page may show it together with the message that the right
    // is missing, and that counts as not offered.
    const auto offersSchedule = [](const PageAnswer& page) {
        return Has(page, "data-action=\"schedule\"") && !Has(page, "do not have the right to schedule");
    };
    // An error page has no disabled fieldset either, so it has to be ruled out first or it would
    // pass as enabled.
    const auto enabled = [](const PageAnswer& page) {
        return page.Page() != "object-error" && !Has(page, "<fieldset class=\"card\" DISABLED>");
    };
    // Compares with exactly 2, so a command that created two instances at once would fail as well.
    const auto oneMore = [](const TestPlatform& platform) { return InstancesOf(platform) == 2; };
    const Fields nightBatch{{"serverPref", "only"}, {"group", "1800"}};
    const std::string history = "/admin/history?id=1900";
    // The order is that of the expected values in the test below. Scheduling and saving the
    // recurrence post the same form and differ only in the qschedrun parameter. Rescheduling is
    // posted to the instance, not the publication, and counts as done once instance 2000 can no
    // longer be opened, because the new run takes its place.
    return {
        {"save the recurrence", PageClient::Command(PUBLICATION, "recurr"), offersSave,
         PageClient::Command(PUBLICATION, "set_recurr"), RecurrenceFields(),
         [](const TestPlatform& platform) { return Stored(platform, &ISScheduleSettings::get_RetriesAllowed) == 2; }},
        {"schedule from the tab", PageClient::Command(PUBLICATION, "recurr"), offersSchedule,
         PageClient::Command(PUBLICATION, "set_recurr", "qschedrun=direct"), RecurrenceFields(), oneMore},
        {"schedule from the quick schedule", PageClient::Command(PUBLICATION, "get_proc", "qsched=true"),
         offersSchedule, PageClient::Command(PUBLICATION, "set_proc", "qsched=true&qschedrun=true"), nightBatch,
         oneMore},
        {"choose the server group", PageClient::Command(PUBLICATION, "get_proc"), enabled,
         PageClient::Command(PUBLICATION, "set_proc"), nightBatch,
         [](const TestPlatform& platform) { return Stored(platform, &ISScheduleSettings::get_ServerGroup) == 1800; }},
        {"change the destination", PageClient::Command(PUBLICATION, "dest"), enabled,
         PageClient::Command(PUBLICATION, "set_dest"), DISK_FORM,
         [](const TestPlatform& platform) {
             // Compares the kind of the stored destination, which is enough here because the
             // publication starts without one.
             const auto destination = Stored(platform, &ISScheduleSettings::get_Destination);
             return Get(destination, &ISDestination::get_Name).OrThrow() == PROGID_DISK_W;
         }},
        {"run now",
         history,
         [](const PageAnswer& page) { return Has(page, "class=\"primary\" >Run now"); },
         PageClient::Command(PUBLICATION, "run"),
         {},
         oneMore},
        {"pause",
         history,
         [](const PageAnswer& page) { return Has(page, "name=\"checkedItems\" value=\"2000\""); },
         PageClient::Command(PUBLICATION, "pause"),
         {{"checkedItems", "2000"}},
         [](const TestPlatform& platform) {
             // The instance carries its own schedule, so the flags are read from it and not from
             // the publication.
             return Stored(platform, &ISScheduleSettings::get_Flags, INSTANCE) == qvScheduleFlagPaused;
         }},
        {"reschedule", history, [](const PageAnswer& page) { return Has(page, "reschedmod=true"); },
         PageClient::Command(INSTANCE, "set_proc", "qsched=true&reschedmod=true"), nightBatch,
         [](const TestPlatform& platform) { return !platform.Open(INSTANCE); }},
    };
}

TEST(Offers, APageOffersWhatTheServerDoes)
{
    // By command, in the order of Commands().
    const std::pair<LONG, std::vector<bool>> users[] = {
        {VIEWER, {false, false, false, false, false, false, false, false}},
        {EDITOR, {true, false, false, true, false, false, true, false}},
        {SCHEDULER, {false, true, true, false, false, true, false, false}},
        {PLANNER, {true, true, true, true, true, true, true, true}},
        {OWNER, {true, true, true, true, true, true, true, true}},
        {COLLEAGUE, {false, false, false, false, false, false, false, false}},
    };
    // Rights 3 and 6 let the editor save, choose the group and pause; 3 and 21 let the scheduler
    // run. Changing the destination and rescheduling take all four rights. The owner gets
    // everything from owner forms alone, since the objects are his. The colleague has the same
    // forms for 6, 21 and 62 but owns nothing, so only viewing is left.
    for (const auto& [user, expected] : users) {
        const std::vector<Command> commands = Commands();
        for (std::size_t n = 0; n < commands.size(); ++n) {
            const Command& command = commands[n];
            SCOPED_TRACE(testing::Message() << "user " << user << ", " << command.name);
            // Each command gets a platform of its own. Otherwise an instance left by one command
            // would raise the count for the next to 3, and a rescheduled instance would be missing
            // when its turn to be paused came.
            const TestPlatform platform(OBJECTS);
            PageClient client(platform, user);
            EXPECT_EQ(command.offers(client.Get(command.page)), expected[n]) << "offered";
            // Sent whether or not the page offered it, so the server has to refuse by itself and
            // cannot rely on a hidden button.
            client.Post(command.post, command.form);
            // Read through the platform and not through the user's client, so the result does not
            // depend on what this user may see.
            EXPECT_EQ(command.done(platform), expected[n]) << "done";
        }
    }
}

} // namespace
