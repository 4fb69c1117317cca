// Eight threads at once on one publication, through its interfaces and through the console. These are the tests that
// also run under the thread sanitizer.

#include "api/Scheduling.h"
#include "support/Bags.h"
#include "support/Forms.h"
#include "support/PageClient.h"
#include "support/Probes.h"
#include "vklib/FunctionRef.h"

#include <gmock/gmock.h>

#include <latch>
#include <mutex>
#include <numeric>
#include <set>
#include <thread>

namespace {

using testing::IsEmpty;
using testing::SizeIs;
using testing::UnorderedElementsAreArray;

// Eight threads of six rounds make 48 users, 3000 to 3047. Some tests split the threads into even
// and odd ones, so an odd number here would upset the halves.
constexpr LONG THREADS = 8;
constexpr LONG ROUNDS = 6;
constexpr LONG PROFILE = 1000;
constexpr LONG GROUP = 1100;
constexpr LONG PUBLICATION = 1900;
constexpr LONG FIRST_USER = 3000;

/// One for each round of each thread.
IDs Users()
{
    IDs users(static_cast<std::size_t>(THREADS) * ROUNDS);
    std::iota(users.begin(), users.end(), FIRST_USER);
    return users;
}

// Each user belongs to group 1100, and the publication lists just that group. So the users start
// out subscribed through the group, and their own IDs join the principals only when a test
// subscribes them.
std::string Objects()
{
    std::string users;
    for (const LONG id : Users()) {
        users += (users.empty() ? R"({"id": )" : R"(, {"id": )") + std::to_string(id) + R"(, "name": "user )" +
                 std::to_string(id) + R"(", "groups": [1100]})";
    }
    return R"({
        "profiles": [{"id": 1000, "name": "Region", "targets": 1}],
        "groups": [{"id": 1100, "name": "North", "values": {"1000": "North"}}],
        "documents": [{"id": 1400, "name": "Turnover"}],
        "serverGroups": [{"id": 1800, "name": "Night batch"}],
        "publications": [{"id": 1900, "name": "Sales", "documents": [1400], "profiles": [1000], "principals": [1100]}],
        "users": [)" +
           users + "]}";
}

/// Calls `work` once for each user, on all threads at once.
void ForEachUserAtOnce(FunctionRef<void(LONG user)> work)
{
    // Holds the threads back until the last one has been created, so that the first rounds overlap
    // instead of running one after the other.
    std::latch start(THREADS);
    // Declared after the latch and therefore destroyed before it. The destructors of the jthreads
    // join, so the function returns when the work is done, and what the caller's lambda captured
    // outlives the threads.
    std::vector<std::jthread> threads;
    for (LONG thread = 0; thread < THREADS; ++thread) {
        threads.emplace_back([&, thread] {
            start.arrive_and_wait();
            // Thread 3 in round 2 gets user 3000 + 2 * 8 + 3 = 3019, so no two calls share a user,
            // and (user - FIRST_USER) % THREADS gives the thread again. An exception that left the
            // thread's function would end the whole process, hence CatchAll.
            for (LONG round = 0; round < ROUNDS; ++round)
                EXPECT_OK(CatchAll([&] { work(FIRST_USER + round * THREADS + thread); }));
        });
    }
}

class Threads : public testing::Test {
protected:
    // Opens the publication anew for each call, to look at what was saved and not at the edits of
    // an object that a test still holds.
    IDs Stored(decltype(&ISPublication::get_Principals) list) const
    {
        return IDsOf(m_platform.OpenPublication(PUBLICATION), list);
    }

    // Expects 49 principals, the 48 users and their group, in whatever order the threads added
    // them. It holds for tests in which the last edit for each user is to subscribe, and that edit
    // has been saved.
    void ExpectEveryoneListed() const
    {
        IDs expected = Users();
        expected.push_back(GROUP);
        EXPECT_THAT(Stored(&ISPublication::get_Principals), UnorderedElementsAreArray(expected));
        EXPECT_THAT(Stored(&ISPublication::get_ExcludedPrincipals), IsEmpty());
    }

    // googletest builds a new fixture for each test, so the edits of one test do not reach the
    // next.
    TestPlatform m_platform{Objects()};
};

using ThreadsOnOneObject = Threads;

TEST_F(ThreadsOnOneObject, EditItsListsWhileOthersReadThem)
{
    const auto publication = m_platform.OpenPublication(PUBLICATION);
    // Each thread checks just its own user, since the others come and go in the same lists
    // meanwhile. The title and the format are written by all threads, and as the last writer is
    // not known, their final values are not checked.
    ForEachUserAtOnce([&](LONG user) {
        EXPECT_OK(publication->Unsubscribe(user));
        EXPECT_EQ(Get(publication, &ISPublication::IsSubscribed, user).OrThrow(), VARIANT_FALSE);
        EXPECT_OK(publication->Subscribe(user));
        EXPECT_THAT(IDsOf(publication, &ISPublication::get_Principals), testing::Contains(user));
        EXPECT_OK(publication->put_Title(CComBSTR(std::to_wstring(user))));
        EXPECT_OK(publication->put_OutputFormat(qvOutputFormatPDF));

        const auto scopes = GetItems(Get(publication, &ISPublication::get_Scopes).OrThrow()).OrThrow();
        EXPECT_THAT(IDsOf(scopes.at(0), &ISScope::get_Principals), testing::Contains(user));
        EXPECT_THAT(IDsOf(publication, &ISPublication::get_NoProfileUsers), IsEmpty());
    });
    // The threads have been joined by now, so this one save takes in the edits of all of them.
    ASSERT_OK(publication->Save());
    ExpectEveryoneListed();
}

TEST_F(ThreadsOnOneObject, AddProfileTargets)
{
    const auto publication = m_platform.OpenPublication(PUBLICATION);
    ForEachUserAtOnce([&](LONG user) {
        const auto targets = Get(publication, &ISPublication::get_ProfileTargets).OrThrow();
        const auto target = Get(targets, &ISPublicationProfileTargets::Add).OrThrow();
        EXPECT_OK(target->put_ProfileID(PROFILE));
        EXPECT_OK(target->put_TargetID(user));
        // The listing may meet targets that other threads have added but not yet filled in, and
        // their number is not predictable, so just the result is checked.
        EXPECT_OK(GetItems(targets).hr);
    });
    ASSERT_OK(publication->Save());

    IDs stored;
    const auto targets = Get(m_platform.OpenPublication(PUBLICATION), &ISPublication::get_ProfileTargets).OrThrow();
    for (const auto& target : GetItems(targets).OrThrow())
        stored.push_back(Get(target, &ISPublicationProfileTarget::get_TargetID).OrThrow());
    // The publication starts without targets, so this finds a lost target as a missing ID, and one
    // that was stored twice or mixed up with another as a wrong one.
    EXPECT_THAT(stored, UnorderedElementsAreArray(Users()));
}

TEST_F(ThreadsOnOneObject, SaveWhileOthersEdit)
{
    const auto publication = m_platform.OpenPublication(PUBLICATION);
    ForEachUserAtOnce([&](LONG user) {
        EXPECT_OK(publication->Unsubscribe(user));
        // This also saves whatever the other threads have done to the shared object so far, even
        // between their two steps.
        EXPECT_OK(publication->Save());
        // Holds no matter which thread saved last, because no other thread subscribes this user
        // again.
        EXPECT_THAT(Stored(&ISPublication::get_ExcludedPrincipals), testing::Contains(user));
        EXPECT_OK(publication->Subscribe(user));
        EXPECT_OK(publication->Save());
    });
    // Needs no further save, because each thread's last Subscribe was followed by a save of its
    // own.
    ExpectEveryoneListed();
}

using ThreadsOnTheStore = Threads;

/// The titles of the users that a query gives, checked to be as many as it says it matches.
std::multiset<std::wstring> UsersFound(ISObjectRepository* store, std::wstring_view filter)
{
    // The limit lies far above the 96 users that the test below has in the end, 48 from the start
    // and 48 added, so it does not cut the answer.
    const auto found =
        RunQuery(store, Concat({L"SELECT TOP 5000 PX_ID, PX_NAME FROM DX_SYSTEMOBJECTS WHERE PX_KIND = 'User'", filter,
                                L" ORDER BY PX_NAME"}))
            .OrThrow();
    std::multiset<std::wstring> titles;
    for (const auto& user : GetItems(found).OrThrow())
        titles.insert(Get(user, &ISInfoObject::get_Title).OrThrow());
    EXPECT_EQ(Get(found, &ISObjectCollection::get_ResultCount).OrThrow(), std::ssize(titles)) << ToUtf8(filter);
    return titles;
}

/// Half the threads add users two at a time, the others read the users' listings, which the commits follow, and the
/// answers that they remember. Each reader sees both users of a commit or neither, and never fewer than before.
TEST_F(ThreadsOnTheStore, ReadWholeCommitsWhileOthersCommit)
{
    const auto store = m_platform.InfoStore();
    // One element for each thread, which no other thread touches, so it needs no lock.
    std::vector<std::size_t> seen(THREADS);
    ForEachUserAtOnce([&](LONG user) {
        const auto thread = static_cast<std::size_t>((user - FIRST_USER) % THREADS);
        if (thread % 2 == 0) {
            const auto users = Get(store, &ISObjectRepository::NewCollection).OrThrow();
            for (const wchar_t* pair : {L"new a ", L"new b "})
                ThrowIfFailed(
                    AddNewObject(users, PROGID_USER_W).OrThrow()->put_Title(CComBSTR(pair + std::to_wstring(user))));
            // Both users go into one commit, which is what lets the readers expect them together.
            EXPECT_OK(store->Commit(users));
            return;
        }
        // All three filters match every added user, so the count may not fall from one filter to
        // the next either, and one element of seen serves them all.
        for (const wchar_t* filter : {L"", L" AND PX_NAME LIKE '%new%'", L" AND PX_ID > 0"}) {
            const std::multiset<std::wstring> titles = UsersFound(store, filter);
            std::size_t added = 0;
            for (const std::wstring& title : titles) {
                if (!title.starts_with(L"new a "))
                    continue;
                ++added;
                // The prefix has six characters, so "new a 3002" leaves "3002" and asks for "new b
                // 3002". This finds a first user without its second; the count below finds the
                // reverse.
                EXPECT_EQ(titles.count(L"new b " + title.substr(6)), 1U) << title;
            }
            EXPECT_EQ(
                std::ranges::count_if(titles, [](const std::wstring& title) { return title.starts_with(L"new b "); }),
                added);
            EXPECT_GE(added, seen[thread]) << ToUtf8(filter);
            seen[thread] = added;
        }
    });
    // Four of the eight threads add two users in each of six rounds, which makes 48, as many as
    // there were at the start.
    EXPECT_EQ(UsersFound(store, L" AND PX_NAME LIKE 'new %'").size(), Users().size());
}

/// One thread renames two folders at once, back and forth between two names, while others save users, which leave the
/// answers of searches for folders as they were, and the rest search for either name. Each search finds both folders
/// of one rename or neither, and only under the name that it searched for.
TEST_F(ThreadsOnTheStore, ReadAnAnswerOfOneKindWhileOthersCommitOtherKinds)
{
    constexpr LONG RENAMES = 4;
    // The names begin as "shown 0", so that a search before the first rename finds a proper pair
    // too.
    m_platform.Import(R"({"folders": [{"id": 1300, "name": "shown 0 a"}, {"id": 1301, "name": "shown 0 b"}]})");
    const auto store = m_platform.InfoStore();
    const auto rename = [&](const std::wstring& name) {
        // The query sets no order, so the folders may swap their endings from one rename to the
        // next. The search does not mind, as it sorts by name and looks at titles alone.
        const auto folders =
            RunQuery(store, L"SELECT PX_ID, PX_NAME FROM DX_INFOOBJECTS WHERE PX_ID IN (1300, 1301)").OrThrow();
        ThrowIfFailed(GetItemAt(folders, 1).OrThrow()->put_Title(CComBSTR(name + L" a")));
        ThrowIfFailed(GetItemAt(folders, 2).OrThrow()->put_Title(CComBSTR(name + L" b")));
        EXPECT_OK(store->Commit(folders));
    };
    const auto search = [&](const wchar_t* name) {
        const auto found = RunQuery(store, Concat({L"SELECT PX_ID, PX_NAME FROM DX_INFOOBJECTS WHERE PX_KIND = "
                                                   L"'Folder' AND PX_NAME LIKE '",
                                                   name, L" %' ORDER BY PX_NAME"}))
                               .OrThrow();
        std::vector<std::wstring> titles;
        for (const auto& folder : GetItems(found).OrThrow())
            titles.push_back(Get(folder, &ISInfoObject::get_Title).OrThrow());
        // A failed ASSERT returns from this lambda, which must therefore return void, and keeps
        // the indexes below within the two titles.
        ASSERT_THAT(titles.size(), testing::AnyOf(0U, 2U)) << ToUtf8(name);
        if (!titles.empty()) {
            EXPECT_TRUE(titles[0].starts_with(name) && titles[0].ends_with(L" a")) << ToUtf8(titles[0]);
            // Both titles must carry the same number: "shown 3008 a" calls for "shown 3008 b". A
            // mix of two rounds of renaming would differ there.
            EXPECT_EQ(titles[1], titles[0].substr(0, titles[0].size() - 1) + L'b');
        }
    };
    ForEachUserAtOnce([&](LONG user) {
        // Thread 0 renames, threads 2, 4 and 6 each save users of their own, and the four odd ones
        // search. The renaming has a single writer, so no other commit competes for the folders.
        const LONG thread = (user - FIRST_USER) % THREADS;
        if (thread == 0) {
            // An even step hides and an odd one shows. With four steps a round ends on "shown",
            // for example "shown 3008 a" in the second round.
            for (LONG i = 0; i < RENAMES; ++i)
                rename((i % 2 == 0 ? L"hidden " : L"shown ") + std::to_wstring(user));
        } else if (thread % 2 == 0) {
            const auto saved = m_platform.Open(user);
            ThrowIfFailed(saved->put_Description(CComBSTR(L"saved")));
            EXPECT_OK(saved->Save());
        } else {
            for (const wchar_t* name : {L"shown", L"hidden"})
                search(name);
        }
    });
}

using ThreadsInTheConsole = Threads;

TEST_F(ThreadsInTheConsole, SaveAndShowOnePublicationInOneSession)
{
    PageClient client(m_platform);
    // Pairs a command with the page that it must answer with. Eight users in a row, taken modulo
    // six, reach all of these pages in each round: 3000 to 3005 give 0 to 5, then 3006 and 3007
    // give 0 and 1.
    const std::pair<const char*, const char*> pages[] = {
        {"prop", "properties"},  {"recurr", "recurrence"},         {"dest", "destination"},
        {"path2", "breadcrumb"}, {"notification", "notification"}, {"corpcat", "category-list"}};
    ForEachUserAtOnce([&](LONG user) {
        const Fields form{
            {"title", "Sales"}, {"format", "0"}, {"resolution", "0"}, {"add_principals", std::to_string(user)}};
        EXPECT_EQ(client.Post(PageClient::Command(PUBLICATION, "prop"), form).status, 303);
        EXPECT_EQ(client.Post(PageClient::Command(PUBLICATION, "set_recurr"), RecurrenceFields()).Page(), "recurrence");
        EXPECT_EQ(client.Post(PageClient::Command(PUBLICATION, "run"), {}).Page(), "redirect");
        const auto& [command, page] = pages[static_cast<std::size_t>(user) % std::size(pages)];
        EXPECT_EQ(client.Get(PageClient::Command(PUBLICATION, command)).Page(), page);
    });
    ExpectEveryoneListed();
    // Each of the 48 calls ran the publication once, and each run must have left an instance of
    // its own.
    EXPECT_THAT(m_platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_INSTANCE = 1"), SizeIs(Users().size()));
}

TEST_F(ThreadsInTheConsole, TellEachSaveOfTheProfileTargetsTheTruth)
{
    PageClient client(m_platform);
    std::mutex mutex;
    std::vector<std::wstring> saved;
    std::vector<std::wstring> refused;
    ForEachUserAtOnce([&](LONG user) {
        // The variable marks the target with the user who sent it, such as "V3005", so that the
        // stored targets can be matched with the answers.
        const std::string variable = "V" + std::to_string(user);
        const Fields form{{"title", "Sales"}, {"format", "0"},     {"resolution", "0"},
                          {"add_target", ""}, {"profile", "1000"}, {"variable", variable}};
        const PageAnswer answer = client.Post(PageClient::Command(PUBLICATION, "prop"), form);
        // Taken after the answer has arrived, so it guards the two lists without making the
        // requests wait for each other.
        const std::lock_guard lock(mutex);
        if (answer.status == 303) {
            saved.push_back(FromUtf8(variable));
        } else {
            EXPECT_EQ(answer.Page(), "object-changed");
            refused.push_back(FromUtf8(variable));
        }
    });

    std::vector<std::wstring> stored;
    const auto targets = Get(m_platform.OpenPublication(PUBLICATION), &ISPublication::get_ProfileTargets).OrThrow();
    for (const auto& target : GetItems(targets).OrThrow()) {
        const std::wstring variable = Get(target, &ISPublicationProfileTarget::get_Variable).OrThrow();
        if (variable.starts_with(L"V"))
            stored.push_back(variable);
    }
    // Fails both when a save that was reported as done is missing and when a refused one was
    // stored after all. How many are refused depends on the timing, so that number is just
    // printed.
    EXPECT_THAT(stored, UnorderedElementsAreArray(saved)) << refused.size() << " were refused";
}

TEST_F(ThreadsInTheConsole, ShareTheObjectOfAQuickScheduleAndTellEachWhetherItWasScheduled)
{
    PageClient client(m_platform);
    const std::string url = PageClient::Command(PUBLICATION, "set_recurr", "qsched=true&qschedrun=true");
    std::mutex mutex;
    IDs scheduled;
    ForEachUserAtOnce([&](LONG user) {
        EXPECT_EQ(client.Get(PageClient::Command(PUBLICATION, "recurr", "qsched=true")).Page(), "recurrence");
        // The user's ID serves as the retry interval, which is stored with the schedule and later
        // tells whose it is.
        const PageAnswer answer = client.Post(url, RecurrenceFields({{"retryInterval", std::to_string(user)}}));
        if (answer.Page() == "redirect") {
            const std::lock_guard lock(mutex);
            scheduled.push_back(user);
        } else {
            // Another user's schedule was stored after this one's wizard read the object.
            EXPECT_EQ(answer.Page(), "object-changed");
        }
    });

    IDs intervals;
    for (const LONG id : m_platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_INSTANCE = 1")) {
        const auto schedule = Get(m_platform.Open(id), &ISInfoObject::get_SchedulingInfo);
        intervals.push_back(Then(schedule, &ISScheduleSettings::get_RetryInterval).OrThrow());
    }
    // Compares what the console answered with what the store holds, so a schedule that was lost,
    // doubled or stored despite a refusal shows up.
    EXPECT_THAT(intervals, UnorderedElementsAreArray(scheduled));
    // Without this the test would also pass if every request had been refused, since two empty
    // lists match.
    EXPECT_THAT(scheduled, testing::Not(IsEmpty()));
}

} // namespace
