// The cost of the main pages in a large directory against a small one. docs/performance.md explains the cases.
#include "GeneratedDirectory.h"
#include "Loopback.h"
#include "Measure.h"

#include "console/HttpServer.h"
#include "support/Forms.h"
#include "vklib/Strings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <numeric>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

constexpr DirectoryShape SMALL{.users = 2'000};
constexpr DirectoryShape LARGE{.users = 100'000};
constexpr DirectoryShape MILLION{.users = 1'000'000};
/// With as many users, about 5,000 groups and about 100.
constexpr DirectoryShape MANY_GROUPS{.users = 2'000, .spareGroups = 4'980};
constexpr DirectoryShape FEW_GROUPS{.users = 2'000, .spareGroups = 80};
/// About 1,100 groups, so that the picker's first page of groups is as full as it is among 5,000.
constexpr DirectoryShape FULL_PAGE_OF_GROUPS{.users = 2'000, .spareGroups = 1'080};
/// A small directory of its own, since its site gets a folder of 100,000 publications.
constexpr DirectoryShape FULL_FOLDER{.users = 2'000, .spareGroups = 1};
constexpr double LIMIT = 2;
/// A request is too short to be timed alone.
constexpr int REQUESTS_PER_TRIAL = 10;

constexpr LONG FOLDER = 1000;
constexpr LONG DOCUMENT = 1001;
constexpr LONG PUBLICATION = 1002;
constexpr LONG FIRST_OTHER = 2000;
/// How many folders, categories, publications, instances and recipients there are to list.
constexpr LONG LIST_LENGTH = 30;

/// Logged on at once, each with four connections busy, as browsers keep them.
constexpr int PEOPLE = 8;
constexpr int CONNECTIONS = 32;
constexpr LONG FIRST_PERSON = 3000;
/// Each connection's requests in a trial of a page under load.
constexpr int REQUESTS_PER_CONNECTION = 40;
/// A page under load may take four times as long as the style sheet, which reads nothing from the store.
constexpr double LOAD_LIMIT = 4;
constexpr int SAVES_UNDER_LOAD = 100;
constexpr double SAVE_LIMIT_MS = 20;
/// In the folder of the other publications, beside them.
constexpr LONG PUBLICATIONS_IN_A_FOLDER = 100'000;
constexpr LONG PUBLICATIONS_PER_COMMIT = 10'000;

/// What happens before each request. It decides what the store still remembers of the one before.
enum class Before { Nothing, PublicationSaved, UserSaved };

/// The same objects for any directory, around a publication that is sent to one small group.
std::string ContentFor(const GeneratedDirectory& directory)
{
    using nlohmann::json;
    json file;
    json publication{
        {"id", PUBLICATION},       {"name", "To one group"},           {"parent", FOLDER},
        {"documents", {DOCUMENT}}, {"profiles", directory.Profiles()}, {"principals", {directory.LastGroup()}}};
    for (const LONG profile : directory.Profiles())
        publication["targets"].push_back({{"profile", profile}, {"document", DOCUMENT}, {"variable", "Value"}});
    file["folders"].push_back({{"id", FOLDER}, {"name", "Reports"}});
    file["documents"].push_back({{"id", DOCUMENT}, {"name", "Sales"}, {"parent", FOLDER}});

    LONG id = FIRST_OTHER;
    for (LONG index = 0; index < LIST_LENGTH; ++index) {
        const auto add = [&](const char* array, LONG parent) {
            file[array].push_back({{"id", ++id}, {"name", "Entry " + std::to_string(index)}, {"parent", parent}});
            return id;
        };
        add("folders", FOLDER);
        add("publications", FOLDER);
        add("instances", PUBLICATION);
        publication["categories"].push_back(add("categories", SEC_ID_CORPORATE_CATEGORIES));
    }
    file["publications"].push_back(publication);
    return file.dump();
}

struct PageRequest {
    std::string url;
    /// Posted unless it is empty.
    Fields form;
};

/// A directory with that content, and the administrator's browser.
class Site {
public:
    /// Made on the first request, and kept until the program ends.
    static Site& Of(const DirectoryShape& shape)
    {
        GeneratedDirectory& directory = GeneratedDirectory::Of(shape);
        static std::map<DirectoryShape, Site> sites;
        return sites.try_emplace(shape, directory).first->second;
    }

    explicit Site(GeneratedDirectory& directory) : m_platform(directory.Platform())
    {
        m_platform.Import(ContentFor(directory));
        m_users = m_platform.Find(L"SELECT TOP " + std::to_wstring(LIST_LENGTH) +
                                  L" PX_ID FROM DX_SYSTEMOBJECTS WHERE PX_KIND = 'User'");
        Fields recipients{{"grouplist", std::to_string(directory.LastGroup())}, {"sched_for_others", "true"}};
        for (const LONG user : m_users)
            recipients["userlist"] += std::to_string(user) + (user == m_users.back() ? "" : ",");
        recipients.insert(
            {{"dest", "courier"}, {"send_as", "copy"}, {"cleanup", "false"}, {"server_default", "false"}});

        PageClient client(m_platform);
        Send(client, {PageClient::Command(PUBLICATION, "set_dest"), recipients}, "User 1<");
        Send(client, {PageClient::Command(PUBLICATION, "set_schedulefor"), recipients}, "User 1<");
    }

    TestPlatform& Platform() noexcept { return m_platform; }

    /// The site of the small directory, with 100,000 publications more in the folder of the others, made once.
    static Site& WithFullFolder()
    {
        static Site& site = []() -> Site& {
            Site& full = Of(FULL_FOLDER);
            for (LONG made = 0; made < PUBLICATIONS_IN_A_FOLDER; made += PUBLICATIONS_PER_COMMIT) {
                const auto batch = Get(full.m_platform.InfoStore(), &ISObjectRepository::NewCollection).OrThrow();
                for (LONG i = made; i < made + PUBLICATIONS_PER_COMMIT; ++i) {
                    const auto publication = AddNewObject(batch, PROGID_PUBLICATION_T).OrThrow();
                    ThrowIfFailed(publication->put_Title(CComBSTR(L"Filed " + std::to_wstring(i))));
                    ThrowIfFailed(publication->put_ParentID(FOLDER));
                }
                ThrowIfFailed(full.m_platform.InfoStore()->Commit(batch));
            }
            return full;
        }();
        return site;
    }

    /// The seconds of one save from the Schedule tab, sent with the version and the key of the page that showed it,
    /// as a browser sends it. Each changes the number of retries, so that each commits.
    double TimeSave()
    {
        PageClient client(m_platform);
        double seconds = 0;
        for (int i = 0; i < REQUESTS_PER_TRIAL; ++i) {
            const PageAnswer page = client.Get(PageClient::Command(PUBLICATION, "recurr"));
            const Fields shown = ConsoleFieldsOf(page.body);
            if (!shown.contains("pageversion") || !shown.contains("formkey"))
                throw std::runtime_error("the Schedule tab's form names no page");
            const Fields form = With(RecurrenceFields({{"retryCount", std::to_string(++m_saves % 9)}}), shown);
            seconds += ProcessorSeconds([&] {
                Send(client, {PageClient::Command(PUBLICATION, "set_recurr"), form}, "recurrence");
            });
        }
        return seconds / REQUESTS_PER_TRIAL;
    }

    /// The seconds of one search for a principal by a text that was not searched for before, and that is part of
    /// many names: "ser 11", "ser 12" and so on.
    double TimeNewSearch()
    {
        PageClient client(m_platform);
        double seconds = 0;
        for (int i = 0; i < REQUESTS_PER_TRIAL; ++i) {
            const PageRequest request{"candidates?id=" + std::to_string(PUBLICATION) + "&list=principals&find=ser+1" +
                                      std::to_string(++m_searches)};
            seconds += ProcessorSeconds([&] { Send(client, request, "User 1"); });
        }
        return seconds / REQUESTS_PER_TRIAL;
    }

    /// The seconds of one request.
    double Time(const PageRequest& request, std::string_view expected, Before before)
    {
        PageClient client(m_platform);
        Send(client, request, expected);
        double seconds = 0;
        for (int i = 0; i < REQUESTS_PER_TRIAL; ++i) {
            if (before != Before::Nothing)
                Save(before == Before::UserSaved ? m_users.back() : PUBLICATION);
            seconds += ProcessorSeconds([&] { Send(client, request, expected); });
        }
        return seconds / REQUESTS_PER_TRIAL;
    }

private:
    static void Send(PageClient& client, const PageRequest& request, std::string_view expected)
    {
        const PageAnswer answer =
            request.form.empty() ? client.Get(request.url) : client.Post(request.url, request.form);
        if (!answer.errorLog.empty() || !answer.Contains(expected))
            throw std::runtime_error("the page '" + answer.Page() + "' is not what " + request.url + " should show");
    }

    void Save(LONG id)
    {
        const auto object = m_platform.Open(id);
        ThrowIfFailed(object->put_Description(CComBSTR(std::to_wstring(++m_saves))));
        ThrowIfFailed(object->Save());
    }

    TestPlatform& m_platform;
    std::vector<LONG> m_users;
    LONG m_saves = 0;
    LONG m_searches = 0;
};

using Clock = std::chrono::steady_clock;

std::string FormBody(const Fields& form)
{
    std::string body;
    for (const auto& [name, value] : form) {
        body += (body.empty() ? "" : "&") + name + '=';
        for (const char character : value) {
            constexpr char HEX[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(character);
            if (std::isalnum(byte) != 0 || character == '-' || character == '_' || character == '.')
                body += character;
            else
                body += {'%', HEX[byte >> 4], HEX[byte & 15]};
        }
    }
    return body;
}

/// The console of the small site behind its HTTP server, with eight people logged on. Times are on the clock, since
/// what is measured is how the requests of all connections share the machine.
class Crowd {
public:
    static Crowd& Get()
    {
        static Crowd crowd(Site::Of(SMALL).Platform());
        return crowd;
    }

    explicit Crowd(TestPlatform& platform) : m_console(platform.Repository().SessionManager())
    {
        nlohmann::json people;
        for (LONG person = FIRST_PERSON; person < FIRST_PERSON + PEOPLE; ++person) {
            people["users"].push_back(
                {{"id", person}, {"name", "Person " + std::to_string(person)}, {"groups", {SEC_ID_ADMINISTRATORS}}});
        }
        platform.Import(people.dump());
        for (LONG person = FIRST_PERSON; person < FIRST_PERSON + PEOPLE; ++person)
            m_cookies.push_back("jsessionid=" + ToUtf8(m_console.Sessions().Open(platform.Session(person))));
    }

    /// The seconds per request when all connections ask for the page at once, as many times each.
    double SecondsPerRequest(const std::string& path, std::string_view expected)
    {
        const Clock::time_point started = Clock::now();
        Together([&](int connection) {
            for (int i = 0; i < REQUESTS_PER_CONNECTION; ++i) {
                if (std::string failure = Check(Get(path, connection), expected); !failure.empty())
                    return failure;
            }
            return std::string();
        });
        const std::chrono::duration<double> spent = Clock::now() - started;
        return spent.count() / (CONNECTIONS * REQUESTS_PER_CONNECTION);
    }

    /// The milliseconds of each save from the Schedule tab on one connection, sent as a browser sends it, while the
    /// others ask for the pages in turn, unless there are none.
    std::vector<double> SaveTimes(std::span<const std::pair<std::string, std::string>> pages)
    {
        std::vector<double> times;
        std::atomic<bool> saving = true;
        Together([&](int connection) {
            if (connection == 0) {
                std::string failure;
                for (int save = 0; save < SAVES_UNDER_LOAD && failure.empty(); ++save)
                    failure = TimeSave(times);
                saving = false;
                return failure;
            }
            for (auto page = static_cast<std::size_t>(connection); saving && !pages.empty(); ++page) {
                const auto& [path, expected] = pages[page % pages.size()];
                if (std::string failure = Check(Get(path, connection), expected); !failure.empty()) {
                    saving = false;
                    return failure;
                }
            }
            return std::string();
        });
        return times;
    }

private:
    /// Runs the work of every connection at once; throws the first failure that one reports.
    void Together(FunctionRef<std::string(int connection)> work)
    {
        std::mutex mutex;
        std::string error;
        {
            std::vector<std::jthread> connections;
            connections.reserve(CONNECTIONS);
            for (int connection = 0; connection < CONNECTIONS; ++connection) {
                connections.emplace_back([&, connection] {
                    if (std::string failure = work(connection); !failure.empty()) {
                        const std::lock_guard lock(mutex);
                        error = std::move(failure);
                    }
                });
            }
        }
        if (!error.empty())
            throw std::runtime_error(error);
    }

    static std::string Check(const std::string& answer, std::string_view expected)
    {
        const bool fine = (answer.starts_with("HTTP/1.1 200") || answer.starts_with("HTTP/1.1 303")) &&
                          answer.find(expected) != std::string::npos;
        return fine ? std::string()
                    : "the answer '" + answer.substr(0, answer.find('\r')) + "' lacks " + std::string(expected);
    }

    std::string Get(const std::string& path, int connection)
    {
        return Exchange(m_server.Port(), "GET /admin/" + path + " HTTP/1.1\r\nHost: localhost\r\nCookie: " +
                                             m_cookies[static_cast<std::size_t>(connection % PEOPLE)] + "\r\n\r\n");
    }

    std::string Post(const std::string& path, const Fields& form, int connection)
    {
        const std::string body = FormBody(form);
        return Exchange(m_server.Port(), "POST /admin/" + path +
                                             " HTTP/1.1\r\nHost: localhost\r\nOrigin: http://localhost\r\nCookie: " +
                                             m_cookies[static_cast<std::size_t>(connection % PEOPLE)] +
                                             "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                             std::to_string(body.size()) + "\r\n\r\n" + body);
    }

    /// Adds the milliseconds of one save to the times, or answers why it failed.
    std::string TimeSave(std::vector<double>& times)
    {
        const Fields shown = ConsoleFieldsOf(Get(PageClient::Command(PUBLICATION, "recurr"), 0));
        if (!shown.contains("pageversion") || !shown.contains("formkey"))
            return "the Schedule tab's form names no page";
        const Fields form = With(RecurrenceFields({{"retryCount", std::to_string(++m_saves % 9)}}), shown);
        const Clock::time_point started = Clock::now();
        const std::string answer = Post(PageClient::Command(PUBLICATION, "set_recurr"), form, 0);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        return Check(answer, "recurrence");
    }

    LONG m_saves = 0;

    console::Console m_console;
    std::ostringstream m_log;
    console::HttpServer m_server{m_console, 0, m_log};
    std::vector<std::string> m_cookies;
};

/// `expected` is a text that the page must hold, so that no error page is timed in its place.
void PageIn(benchmark::State& state, const DirectoryShape& large, const DirectoryShape& small,
            const PageRequest& request, std::string_view expected)
{
    const auto before = static_cast<Before>(state.range());
    const auto inLarge = [&] { return Site::Of(large).Time(request, expected, before); };
    const auto inSmall = [&] { return Site::Of(small).Time(request, expected, before); };
    Compare(state, inLarge, inSmall, LIMIT);
}

void Page(benchmark::State& state, const PageRequest& request, std::string_view expected)
{
    PageIn(state, LARGE, SMALL, request, expected);
}

void Save(benchmark::State& state)
{
    Compare(
        state, [] { return Site::Of(LARGE).TimeSave(); }, [] { return Site::Of(SMALL).TimeSave(); }, LIMIT);
}

void NewPrincipalSearch(benchmark::State& state)
{
    Compare(
        state, [] { return Site::Of(LARGE).TimeNewSearch(); }, [] { return Site::Of(SMALL).TimeNewSearch(); }, LIMIT);
}

/// A page's time per request against the style sheet's, with all connections asking at once.
void UnderLoad(benchmark::State& state, const std::string& path, std::string_view expected)
{
    Compare(
        state, [&] { return Crowd::Get().SecondsPerRequest(path, expected); },
        [] { return Crowd::Get().SecondsPerRequest("static/console.css", "{"); }, LOAD_LIMIT);
}

/// The saves' median and 99th percentile while the other connections ask for the pages.
void SaveUnderLoad(benchmark::State& state)
{
    const std::pair<std::string, std::string> pages[] = {{"home", "Entry 1<"},
                                                         {PageClient::Command(PUBLICATION, "prop"), "Group "},
                                                         {"history?id=" + std::to_string(PUBLICATION), "cmd=pause"}};
    std::vector<double> times;
    try {
        for (auto _ : state) {
            std::vector<double> trial = Crowd::Get().SaveTimes(pages);
            times.insert(times.end(), trial.begin(), trial.end());
            state.SetIterationTime(std::accumulate(trial.begin(), trial.end(), 0.0) / 1000);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    std::vector<double> alone = Crowd::Get().SaveTimes({});
    std::ranges::sort(alone);
    std::ranges::sort(times);
    state.counters["alone_median_ms"] = alone[alone.size() / 2];
    state.counters["alone_p99_ms"] = alone[alone.size() * 99 / 100];
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[times.size() * 99 / 100];
    state.counters["limit_ms"] = SAVE_LIMIT_MS;
}

/// The page in the folder of 100,000 publications as the first request after a publication was saved, against the
/// same page asked again.
void AfterASave(benchmark::State& state, const PageRequest& request, std::string_view expected)
{
    Site& site = Site::WithFullFolder();
    Compare(
        state, [&] { return site.Time(request, expected, Before::PublicationSaved); },
        [&] { return site.Time(request, expected, Before::Nothing); }, LIMIT);
}

void NewPrincipalSearchAmongAMillion(benchmark::State& state)
{
    Compare(
        state, [] { return Site::Of(MILLION).TimeNewSearch(); }, [] { return Site::Of(LARGE).TimeNewSearch(); }, LIMIT);
}

void EachBefore(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("before")->DenseRange(0, static_cast<int>(Before::UserSaved))->Apply(AsComparison);
}

PageRequest Own(const std::string& path, const char* extra = "")
{
    return {path + "?id=" + std::to_string(PUBLICATION) + extra};
}

PageRequest Command(std::string_view command, Fields form = {})
{
    return {PageClient::Command(PUBLICATION, command), std::move(form)};
}

PageRequest Picker(const char* view, const char* filter = "")
{
    return Command("inboxlist", {{"uorgselect", view}, {"filter", filter}, {"userlist", "2"}});
}

/// The page of users that follows the row with that name and ID.
PageRequest PickerAfter(const char* name, const char* id)
{
    return Command("inboxlist", {{"uorgselect", "add_users"}, {"userlist", "2"}, {"startWith", name}, {"startId", id}});
}

PageRequest WizardFolder()
{
    return {"infoobject.dkp?action=-7&obtype=QuarlinVantor.Publication&cmd=newl&id=" + std::to_string(FOLDER)};
}

BENCHMARK_CAPTURE(Page, Home, {"home"}, "Entry 1<")->Apply(EachBefore);
BENCHMARK_CAPTURE(Page, FrameSet, Own("AdminFrameset.jsp"), "To one group")->Apply(EachBefore);
BENCHMARK_CAPTURE(Page, Properties, Command("prop"), "Group ")->Apply(EachBefore);
BENCHMARK_CAPTURE(Page, Scopes, Own("scopes"), "Language ")->Apply(EachBefore);
BENCHMARK_CAPTURE(Page, PrincipalSearch, Own("candidates", "&list=principals&find=User+1999"), "User 1999")
    ->Apply(EachBefore);
BENCHMARK(NewPrincipalSearch)->Apply(AsComparison);
BENCHMARK_CAPTURE(Page, History, Own("history"), "cmd=pause")->Apply(EachBefore);
BENCHMARK_CAPTURE(Page, Recurrence, Command("recurr"), "data-page=\"recurrence\"")->Apply(EachBefore);
BENCHMARK_CAPTURE(Page, Destination, Command("dest"), "User 1<")->Apply(EachBefore);
BENCHMARK_CAPTURE(Page, ScheduleFor, Command("schedulefor"), "User 1<")->Apply(EachBefore);
BENCHMARK_CAPTURE(Page, Categories, Command("corpcat"), "Entry 1")->Apply(EachBefore);
BENCHMARK_CAPTURE(Page, WizardFolder, WizardFolder(), "Entry 1")->Apply(EachBefore);
BENCHMARK_CAPTURE(Page, PickUsers, Picker("add_users"), "User 1<")->Apply(EachBefore);
BENCHMARK_CAPTURE(Page, PickUsersNextPage, PickerAfter("User 5", "1"), "User 50<")->Apply(EachBefore);
BENCHMARK_CAPTURE(Page, PickFilteredUsers, Picker("add_users", "User 1999"), "User 1999<")->Apply(EachBefore);
BENCHMARK_CAPTURE(Page, PickGroups, Picker("groups"), "Group 1<")->Apply(EachBefore);
BENCHMARK_CAPTURE(PageIn, PickAmong5000Groups, MANY_GROUPS, FEW_GROUPS, Picker("groups"), "Group 1<")
    ->Apply(EachBefore);
BENCHMARK_CAPTURE(PageIn, PickFullPageAmong5000Groups, MANY_GROUPS, FULL_PAGE_OF_GROUPS, Picker("groups"), "Group 1<")
    ->Apply(EachBefore);
BENCHMARK(Save)->Apply(AsComparison);
BENCHMARK_CAPTURE(PageIn, PickUsersAmongAMillion, MILLION, LARGE, Picker("add_users"), "User 1<")->Apply(EachBefore);
BENCHMARK_CAPTURE(PageIn, PickUsersNextPageAmongAMillion, MILLION, LARGE, PickerAfter("User 5", "1"), "User 50<")
    ->Apply(EachBefore);
BENCHMARK_CAPTURE(PageIn, PickFilteredUsersAmongAMillion, MILLION, LARGE, Picker("add_users", "User 1999"),
                  "User 1999<")
    ->Apply(EachBefore);
BENCHMARK(NewPrincipalSearchAmongAMillion)->Apply(AsComparison);
BENCHMARK_CAPTURE(AfterASave, FullFolderHome, {"home"}, "Entry 1<")->Apply(AsComparison);
BENCHMARK_CAPTURE(AfterASave, FullFolderOwnHome, {"home?folder=" + std::to_string(FOLDER)}, "Entry 1<")
    ->Apply(AsComparison);
BENCHMARK_CAPTURE(AfterASave, FullFolderFind, {"home?find=Filed+12"}, "Filed 12<")->Apply(AsComparison);
BENCHMARK_CAPTURE(AfterASave, FullFolderWizardStep, WizardFolder(), "Entry 1")->Apply(AsComparison);
BENCHMARK_CAPTURE(UnderLoad, HomeUnderLoad, "home", "Entry 1<")->Apply(AsComparison);
BENCHMARK_CAPTURE(UnderLoad, PropertiesUnderLoad, PageClient::Command(PUBLICATION, "prop"), "Group ")
    ->Apply(AsComparison);
BENCHMARK_CAPTURE(UnderLoad, HistoryUnderLoad, "history?id=" + std::to_string(PUBLICATION), "cmd=pause")
    ->Apply(AsComparison);
BENCHMARK(SaveUnderLoad)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
