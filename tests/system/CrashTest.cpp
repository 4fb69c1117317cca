// Kills the real host while browsers are saving, and looks at what the next one finds.

#include "host/Import.h"
#include "host/Installation.h"
#include "host/StoredObjects.h"
#include "support/Bags.h"
#include "support/Forms.h"
#include "support/ServingHost.h"
#include "vklib/Strings.h"

#include <gmock/gmock.h>
#include <httplib.h>

#include <poll.h>
#include <sys/inotify.h>

#include <future>
#include <latch>

namespace {

constexpr int CRASHES = 6;
constexpr LONG EDITORS = 3;
constexpr LONG FIRST_PUBLICATION = 1900;
constexpr int PATIENCE_SECONDS = 60;
constexpr char PASSWORD[] = "crash test";

constexpr char OBJECTS[] = R"({
    "users": [{"id": 1200, "name": "a"}, {"id": 1201, "name": "b"}, {"id": 1202, "name": "c"}],
    "publications": [{"id": 1900, "name": "0"}, {"id": 1901, "name": "0"}, {"id": 1902, "name": "0"}]})";

// A save writes its number to three tables of the store: as the title, as the description and as a link to a user.

/// Long enough to fill several pages of the file.
std::string DescriptionOf(LONG save)
{
    return std::string(20'000, '.') + std::to_string(save);
}

LONG PrincipalOf(LONG save)
{
    return 1200 + save % 3;
}

httplib::Client Browser(const ServingHost& host)
{
    httplib::Client browser("127.0.0.1", std::stoi(host.Port()));
    browser.set_read_timeout(PATIENCE_SECONDS);
    return browser;
}

httplib::Headers LogOn(const ServingHost& host)
{
    const auto answer =
        Browser(host).Post("/logon", httplib::Params{{"user", "Administrator"}, {"password", PASSWORD}});
    const std::string cookie = answer ? answer->get_header_value("Set-Cookie") : "";
    return {{"Cookie", cookie.substr(0, cookie.find(';'))}};
}

/// False when the host gave no answer.
bool Save(httplib::Client& browser, const httplib::Headers& session, LONG id, LONG save)
{
    const std::string url = "/admin/" + PageClient::Command(id, "prop");
    const auto page = browser.Get(url, session);
    if (!page)
        return false;
    httplib::Params form{{"title", std::to_string(save)},
                         {"description", DescriptionOf(save)},
                         {"format", "0"},
                         {"resolution", "0"},
                         {"add_principals", std::to_string(PrincipalOf(save))},
                         {"remove_principals", std::to_string(PrincipalOf(save - 1))}};
    for (const auto& [name, value] : ConsoleFieldsOf(page->body))
        form.emplace(name, value);
    const auto answer = browser.Post(url, session, form);
    if (answer) {
        EXPECT_THAT(answer->get_header_value("Location"), testing::HasSubstr("&saved")) << answer->body;
    }
    return static_cast<bool>(answer);
}

/// The number of the publication's last save, of which all must be there.
LONG StoredSave(const std::filesystem::path& dataFolder, LONG id)
{
    const repository::Repository repository(dataFolder);
    const auto publication =
        GetInterface<ISPublication>(host::FindStored(host::AdministratorsStore(repository), id)).OrThrow();
    const LONG save = std::stoi(Get(publication, &ISPublication::get_Title).OrThrow());
    EXPECT_TRUE(ToUtf8(Get(publication, &ISPublication::get_Description).OrThrow()) == DescriptionOf(save)) << save;
    EXPECT_EQ(IDsOf(publication, &ISPublication::get_Principals), IDs{PrincipalOf(save)}) << save;
    return save;
}

/// Returns as soon as files of the folder have been written to that often, which is most likely inside a commit.
void AwaitWrites(const std::filesystem::path& folder, int count)
{
    pollfd watch{.fd = inotify_init1(IN_CLOEXEC), .events = POLLIN};
    EXPECT_GE(inotify_add_watch(watch.fd, folder.c_str(), IN_MODIFY), 0);
    std::array<char, 4096> events{};
    while (count > 0 && poll(&watch, 1, PATIENCE_SECONDS * 1000) == 1 &&
           read(watch.fd, events.data(), events.size()) > 0)
        --count;
    EXPECT_EQ(count, 0) << "nothing is being saved";
}

TEST(Crash, LosesNoAcknowledgedSaveAndLeavesNoHalfOfOne)
{
    std::signal(SIGPIPE, SIG_IGN);
    const TemporaryFolder data;
    host::RegisterModule();
    host::ImportObjects(repository::Repository(data.Path()), OBJECTS);

    std::optional<ServingHost> host(std::in_place, data.Path(), "0", PASSWORD);
    std::map<LONG, LONG> stored;
    for (int crash = 1; crash <= CRASHES && !HasFailure(); ++crash) {
        SCOPED_TRACE(testing::Message() << "crash " << crash);
        const httplib::Headers session = LogOn(*host);
        std::latch underway(EDITORS);
        const auto edit = [&](httplib::Client browser, LONG id, LONG acknowledged) {
            EXPECT_TRUE(Save(browser, session, id, ++acknowledged));
            underway.count_down();
            while (Save(browser, session, id, acknowledged + 1))
                ++acknowledged;
            return acknowledged;
        };
        std::map<LONG, std::future<LONG>> editors;
        for (LONG id = FIRST_PUBLICATION; id < FIRST_PUBLICATION + EDITORS; ++id)
            editors[id] = std::async(std::launch::async, edit, Browser(*host), id, stored[id]);

        underway.wait();
        AwaitWrites(data.Path(), 3 * crash);
        EXPECT_EQ(host->Stop(SIGKILL), SIGKILL);
        for (const auto& [id, editor] : editors)
            editor.wait();

        host.emplace(data.Path(), "0");
        ASSERT_NE(host->Port(), "") << host->Said("(vantor-host: .*)");
        for (auto& [id, editor] : editors) {
            // The save that was on its way may be there too.
            const LONG acknowledged = editor.get();
            stored[id] = StoredSave(data.Path(), id);
            EXPECT_THAT(stored[id], testing::AnyOf(acknowledged, acknowledged + 1));
        }
    }
}

} // namespace
