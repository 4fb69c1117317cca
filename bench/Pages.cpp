// The cost of the main pages in a large directory against a small one. docs/performance.md explains the cases.
#include "GeneratedDirectory.h"
#include "Measure.h"

#include "support/Forms.h"

#include <nlohmann/json.hpp>

#include <regex>
#include <stdexcept>

namespace {

constexpr DirectoryShape SMALL{.users = 2'000};
constexpr DirectoryShape LARGE{.users = 100'000};
/// With as many users, about 5,000 groups and about 100.
constexpr DirectoryShape MANY_GROUPS{.users = 2'000, .spareGroups = 4'980};
constexpr DirectoryShape FEW_GROUPS{.users = 2'000, .spareGroups = 80};
/// About 1,100 groups, so that the picker's first page of groups is as full as it is among 5,000.
constexpr DirectoryShape FULL_PAGE_OF_GROUPS{.users = 2'000, .spareGroups = 1'080};
constexpr double LIMIT = 2;
/// A request is too short to be timed alone.
constexpr int REQUESTS_PER_TRIAL = 10;

constexpr LONG FOLDER = 1000;
constexpr LONG DOCUMENT = 1001;
constexpr LONG PUBLICATION = 1002;
constexpr LONG FIRST_OTHER = 2000;
/// How many folders, categories, publications, instances and recipients there are to list.
constexpr LONG LIST_LENGTH = 30;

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

} // namespace
