// Scopes and NoProfileUsers of a stored publication, as a client reads them.
#include "Checks.h"
#include "Directory.h"
#include "FindScopes/ScopeHelper.h"
#include "api/Directory.h"
#include "support/Allocations.h"
#include "support/TestPlatform.h"

#include <gmock/gmock.h>

namespace {

// What a resolution has worked out points into its result, so a helper must never serve a second one.
static_assert(!std::is_constructible_v<ScopeHelper, ISPublication*> && !std::is_copy_constructible_v<ScopeHelper>,
              "only ScopeHelper's own entry points make a helper");

using IDs = std::vector<LONG>;
using Strings = std::vector<SWCharString>;

// Turns the COM result into plain data that compares with ==. The order of scopes and of users
// within a scope counts in that comparison; the order of values does not, since they go into a map
// keyed by profile.
PlainScopes Plain(ISScopes* scopes)
{
    PlainScopes plain;
    for (const auto& scope : GetItems(scopes).OrThrow()) {
        plain.push_back({GetItems(Get(scope, &ISScope::get_Principals).OrThrow()).OrThrow()});
        for (const auto& value : GetItems(Get(scope, &ISScope::get_ProfileValues).OrThrow()).OrThrow()) {
            plain.back().values[Get(value, &ISProfileValue::get_ProfileID).OrThrow()] =
                Get(value, &ISProfileValue::get_Formula).OrThrow();
        }
    }
    return plain;
}

// Works on a copy, so the caller still has the memberships to write afterwards. Those of users
// stay, since they cannot form a cycle.
Directory WithoutMembershipsOfGroups(Directory directory)
{
    for (auto& [id, group] : directory.groups)
        group.groups.clear();
    return directory;
}

// A directory stored in a platform of its own, with its publication open. Both reads ask the
// publication again at each call, so changes made to it between them show.
struct Stored {
    explicit Stored(const Directory& directory, Cycles cycles = Cycles::None)
        : platform(ImportFile(cycles == Cycles::None ? directory : WithoutMembershipsOfGroups(directory)))
    {
        // The import left these memberships out, and without this step a directory with cycles
        // would be resolved as if its groups had no parents.
        if (cycles != Cycles::None)
            WriteMembershipsOfGroups(directory);
    }

    /// Through the repository, which, unlike the import, lets groups be each other's members.
    void WriteMembershipsOfGroups(const Directory& directory) const
    {
        for (const auto& [id, group] : directory.groups) {
            const auto object = platform.Open(id);
            const auto parents =
                Then(GetInterface<ISUserGroupObject>(object), &ISUserGroupObject::get_ParentGroups).OrThrow();
            for (const LONG parent : group.groups)
                ASSERT_OK(parents->Add(parent));
            ASSERT_OK(object->Save());
        }
    }

    PlainScopes Scopes() const { return Plain(Get(publication, &ISPublication::get_Scopes).OrThrow()); }
    IDs NoProfileUsers() const
    {
        return GetItems(Get(publication, &ISPublication::get_NoProfileUsers).OrThrow()).OrThrow();
    }

    // Declared before the publication, which is opened from it and must be released before it
    // goes.
    TestPlatform platform;
    CComPtr<ISPublication> publication = platform.OpenPublication(Directory::PUBLICATION);
};

/// Keeps the progress lines of a resolution.
class Progress : public LogCapture {
public:
    // Begins to record when it is constructed, so the tests create it after Stored to leave out
    // what the import and the opening log.
    Progress() : LogCapture("FindScopes:0") {}

    Strings Queries() const
    {
        constexpr std::wstring_view PREFIX = L"ScopeHelper::QueryInfoObjects: query clause = ";
        Strings queries;
        for (const SWCharString& line : Lines()) {
            if (line.starts_with(PREFIX))
                queries.push_back(line.substr(PREFIX.size()));
        }
        return queries;
    }
};

/// The company 1100 has the teams 1101 and 1102. The contractors, 1103, stand apart.
Directory Company()
{
    // Excluding 1103 takes it off the principals, so 1205, who is only in that group, is no
    // recipient. Excluding 1102 does not remove its members: 1202 still arrives through 1102 from
    // the principal 1100. User 1203 is excluded by name, and 1204 is a principal without any
    // group.
    return {.users = {{1200, {{1101}}},
                      {1201, {{1101, 1102}, {{1001, L"Own"}}}},
                      {1202, {{1102}, {{1002, L"Idle"}}}},
                      {1203, {{1101, 1103}}},
                      {1204, {}},
                      {1205, {{1103}}}},
            .groups = {{1100, {}}, {1101, {{1100}, {{1000, L"North"}}}}, {1102, {{1100}}}, {1103, {}}},
            .profilesInUse = {1000, 1001},
            .idleProfiles = {1002},
            .principals = {1100, 1103, 1204},
            .excluded = {1102, 1103, 1203}};
}

PlainScopes CompanyScopes()
{
    // User 1201 has two paths: 1101 adds "North" to the own value, while 1102 adds nothing, which
    // makes a second scope with "Own" alone. The value of 1202 belongs to an idle profile and does
    // not count, so 1202 shares the empty scope with 1204.
    return {{{1200}, {{1000, L"North"}}},
            {{1201}, {{1000, L"North"}, {1001, L"Own"}}},
            {{1201}, {{1001, L"Own"}}},
            {{1202, 1204}, {}}};
}

TEST(Recipients, ScopesComeFromTheseQueries)
{
    const Stored stored(Company());
    const Progress progress;
    EXPECT_EQ(stored.Scopes(), CompanyScopes());
    // The idle profile 1002 is in the first query, because the list of the publication names it
    // too. The second starts from the principals less the excluded ones, 1100 and 1204. The third
    // asks for the direct groups of the users that remain and for all groups above them; 1103 is
    // absent, as 1203 was dropped before its groups were collected.
    EXPECT_EQ(
        progress.Queries(),
        (Strings{L"SELECT TOP 10000 PX_PROFILE_TARGETS from DX_SYSTEMOBJS WHERE PX_ID in (1000,1001,1002) "
                 L"order by PX_ID",
                 L"SELECT TOP 10000 PX_OBTYPE, PX_USERGROUPS, PX_PROFILE_VALUES FROM DX_SYSTEMOBJS WHERE "
                 L"(((PX_ID in (1100,1204)) OR "
                 L"(Descendents(\"PX_NAME='UserGroup-User'\", \"PX_ID in (1100,1204)\"))) AND (PX_OBTYPE = 19)) "
                 L"order by PX_ID",
                 L"SELECT TOP 10000 PX_OBTYPE, PX_USERGROUPS, PX_PROFILE_VALUES FROM DX_SYSTEMOBJS WHERE "
                 L"(ANCESTORS(\"PX_NAME = 'UserGroup-User'\", \"PX_ID in (1101,1102)\") OR (PX_ID in (1101,1102))) "
                 L"order by PX_ID"}));
    EXPECT_EQ(progress.Lines().front(), L"FindScopes() start ...");
    EXPECT_EQ(progress.Lines().back(), L"FindScopes() end");
}

TEST(Recipients, NoProfileUsersComeFromTheseQueries)
{
    const Stored stored(Company());
    const Progress progress;
    EXPECT_EQ(stored.NoProfileUsers(), (IDs{1202, 1204}));
    // Here the last query runs the other way, from the profiles in use down to the users who hold
    // or inherit a value; 1002 has been dropped by then. The texts are compared to the letter,
    // blanks included.
    EXPECT_THAT(progress.Queries(),
                testing::ElementsAre(
                    testing::StartsWith(L"SELECT TOP 10000 PX_PROFILE_TARGETS "),
                    L"SELECT TOP 10000 PX_OBTYPE, PX_GROUP_MEMBERS FROM DX_SYSTEMOBJS WHERE ((PX_ID in (1100,1204)) OR "
                    L"(Descendents(\"PX_NAME='UserGroup-User'\", \"PX_ID in (1100,1204)\") AND (PX_OBTYPE = 20))) "
                    L"order by PX_ID",
                    L"SELECT TOP 10000 PX_ID FROM DX_SYSTEMOBJS WHERE ((DESCENDENTS(\"PX_NAME = 'UserGroup-User'\",  "
                    L"\"DESCENDENTS('PX_NAME = ''Profile-Principal''', 'PX_ID IN (1000,1001)')\") OR "
                    L"DESCENDENTS('PX_NAME = ''Profile-Principal''', 'PX_ID IN (1000,1001)')) AND (PX_OBTYPE=19)) "
                    L"order by PX_ID"));
}

TEST(Recipients, AskOnlyForWhatThePublicationNeeds)
{
    struct Case {
        const char* name;
        Directory directory;
        // Serves twice, as the users of the single scope without values and as the expected
        // NoProfileUsers. Empty means that no scope at all is expected.
        IDs withoutValues;
        // Counted over both reads together.
        std::size_t queries;
    };
    const std::map<LONG, Principal> users{{1200, {}}};
    // Once no principal is left, not even the targets of the profiles are asked for, although the
    // first case has a profile in use.
    const Case cases[] = {
        {"no principals", {.users = users, .profilesInUse = {1000}}, {}, 0},
        {"all excluded", {.users = users, .principals = {1200}, .excluded = {1200}}, {}, 0},
        {"no profiles, and a user without groups", {.users = users, .principals = {1200}}, {1200}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Stored stored(c.directory);
        const Progress progress;
        EXPECT_EQ(stored.Scopes(), c.withoutValues.empty() ? PlainScopes() : PlainScopes{{c.withoutValues}});
        EXPECT_EQ(stored.NoProfileUsers(), c.withoutValues);
        EXPECT_EQ(progress.Queries().size(), c.queries);
    }
}

TEST(Recipients, FollowThePublicationAsItStandsInMemory)
{
    const Stored stored(Company());
    // Read before the changes and compared again at the end: a result that was handed out does not
    // follow the publication.
    const auto before = Get(stored.publication, &ISPublication::get_Scopes).OrThrow();
    // Nothing is saved from here on; the next resolution must see these changes all the same.
    ASSERT_OK(stored.publication->put_ProfileResolutionType(qvWalkMerge));
    ASSERT_OK(Get(stored.publication, &ISPublication::get_ExcludedPrincipals).OrThrow()->Add(1200));
    const auto targets = Get(stored.publication, &ISPublication::get_ProfileTargets).OrThrow();
    // A target without a profile ID makes the resolution fail instead of being passed over.
    const auto target = Get(targets, &ISPublicationProfileTargets::Add).OrThrow();
    EXPECT_EQ(Get(stored.publication, &ISPublication::get_Scopes).hr, E_ITEM_NOT_FOUND);

    ASSERT_OK(target->put_ProfileID(1002));
    // The new target puts 1002 in use, so 1202 gets a scope with "Idle" and 1204 is left alone in
    // the empty one. Merging folds the lone "Own" of 1201 into the combination that contains it,
    // and 1200 is now excluded.
    EXPECT_EQ(stored.Scopes(),
              (PlainScopes{{{1201}, {{1000, L"North"}, {1001, L"Own"}}}, {{1202}, {{1002, L"Idle"}}}, {{1204}, {}}}));
    EXPECT_EQ(Plain(before), CompanyScopes());
}

TEST(Recipients, AgreeWithTheSlowWayOnRandomDirectories)
{
    // The slow way walks every path, which dense cycles make many.
    for (const auto& [cycles, seeds] : {std::pair{Cycles::None, 40U}, {Cycles::Allowed, 40U}, {Cycles::Dense, 3U}}) {
        for (unsigned seed = 0; seed < seeds; ++seed) {
            const Directory directory = RandomDirectory(seed, cycles);
            // A failure prints the whole directory, so that the case can be rebuilt without the
            // random generator.
            SCOPED_TRACE(ImportFile(directory));
            const Stored stored(directory, cycles);
            ASSERT_EQ(stored.Scopes(), ResolveSlowly(directory));
            ASSERT_EQ(stored.NoProfileUsers(), NoProfileUsersSlowly(directory));
        }
    }
}

/// A user in the first of `size` groups that are all each other's members. Each of the others holds a value of its
/// own, which is all that its candidates can be, however the walk goes on above it.
Directory Tangle(LONG size)
{
    constexpr LONG FIRST = 1100;
    Directory directory{.users = {{1200, {{FIRST}}}}, .profilesInUse = {1000}, .principals = {FIRST}};
    for (LONG id = FIRST; id < FIRST + size; ++id) {
        Principal& group = directory.groups[id];
        for (LONG other = FIRST; other < FIRST + size; ++other) {
            if (other != id)
                group.groups.insert(other);
        }
        // The first group stays without a value. Had it one, that would be nearer to the user than
        // all the others and leave a single candidate.
        if (id != FIRST)
            group.values = {{1000, std::to_wstring(id)}};
    }
    return directory;
}

TEST(Recipients, ATangleOfGroupsGivesEachPathsValuesOrFailsClearly)
{
    // With 13 groups, each path from 1100 goes next to one of 1101 to 1112, and the value met
    // there wins over whatever lies beyond. That makes 12 scopes, however many paths there are.
    for (const LONG size : {13, 14}) {
        SCOPED_TRACE(size);
        const Stored stored(Tangle(size), Cycles::Allowed);
        PlainScopes expected;
        for (LONG id = 1101; id < 1100 + size; ++id)
            expected.push_back({{1200}, {{1000, std::to_wstring(id)}}});
        EXPECT_EQ(stored.Scopes(), expected);
        EXPECT_EQ(stored.NoProfileUsers(), IDs());
    }

    // With 24 groups the walk exceeds its bound on work. It must then fail with a message that
    // names a group, under either resolution type, and not return some of the scopes.
    const Stored stored(Tangle(24), Cycles::Allowed);
    for (const QvProfileResolutionType type : {qvTreeWalk, qvWalkMerge}) {
        ASSERT_OK(stored.publication->put_ProfileResolutionType(type));
        EXPECT_EQ(Get(stored.publication, &ISPublication::get_Scopes).hr, E_FAIL);
        const std::optional<ErrorInfo> report = GetErrorInfo();
        ASSERT_TRUE(report);
        EXPECT_EQ(report->message, MSG_GROUPS_TANGLED.number);
        EXPECT_THAT(report->description, testing::StartsWith(L"Group 1100 and the groups that it belongs to "));
    }
    // This list comes from queries for the holders of values and needs no walk through the groups,
    // so the tangle does not stop it.
    EXPECT_EQ(stored.NoProfileUsers(), IDs());
}

// One more than a page holds, of each thing that is read in pages: users, groups, and holders of values. The groups
// form one chain, and one more group stands alone.
TEST(Recipients, CrossPageBoundaries)
{
    // The chain from 10,000 to 20,000 has 10,001 groups, and the users from 30,000 to 40,000 are
    // 10,001 holders of values, each one more than a page of 10,000. The last user, 40,001, holds
    // none.
    constexpr LONG TOP = 10'000;
    constexpr LONG BOTTOM = 20'000;
    constexpr LONG ALONE = 25'000;
    constexpr LONG FIRST_USER = 30'000;
    constexpr LONG LAST_USER = 40'001;
    Directory directory{.groups = {{TOP, {}}}, .profilesInUse = {1000, 1001}, .principals = {TOP}};
    for (LONG id = TOP + 1; id <= BOTTOM; ++id)
        directory.groups[id] = {{id - 1}};
    // Set on the second group from the top, so users at the bottom get it only if the chain is
    // joined across the page boundary.
    directory.groups[TOP + 1].values = {{1001, L"Inherited"}};

    PlainScopes expected{{{}, {{1000, L"Even"}, {1001, L"Inherited"}}}, {{}, {{1000, L"Odd"}, {1001, L"Inherited"}}}};
    for (LONG id = FIRST_USER; id < LAST_USER; ++id) {
        directory.users[id] = {{BOTTOM}, {{1000, id % 2 == 0 ? L"Even" : L"Odd"}}};
        expected[id % 2 == 0 ? 0 : 1].users.push_back(id);
    }
    directory.groups[ALONE] = {};
    // The top group makes this user a recipient but gives no value. The lone group is not under a
    // principal; it is there as a group that the first page of users did not need.
    directory.users[LAST_USER] = {{TOP, ALONE}};
    expected.push_back({{LAST_USER}});

    const Stored stored(directory);
    const Progress progress;
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print lists of thousands of users on a
    // failure.
    EXPECT_TRUE(stored.Scopes() == expected);
    EXPECT_EQ(stored.NoProfileUsers(), IDs{LAST_USER});

    // The second page of users asks only for the group that the first did not bring.
    constexpr std::wstring_view GROUPS =
        L"SELECT TOP 10000 PX_OBTYPE, PX_USERGROUPS, PX_PROFILE_VALUES FROM DX_SYSTEMOBJS "
        L"WHERE "
        L"(ANCESTORS(\"PX_NAME = 'UserGroup-User'\", "
        L"\"PX_ID in (";
    Strings continuations;
    Strings groupsAskedFor;
    for (const SWCharString& query : progress.Queries()) {
        // A query for a later page has the added ID condition and is kept from there on. Of a
        // first query for groups, only the list of IDs up to its closing parenthesis is kept.
        if (const std::size_t start = query.find(L" AND (PX_ID >"); start != SWCharString::npos)
            continuations.push_back(query.substr(start));
        else if (query.starts_with(GROUPS))
            groupsAskedFor.push_back(query.substr(GROUPS.size(), query.find(L')') - GROUPS.size()));
    }
    // Each continues after the last ID of a full page: 10,000 to 19,999 for groups and 30,000 to
    // 39,999 for users. The first two belong to Scopes, which finishes the groups of one page of
    // users before it reads the next; the other two belong to NoProfileUsers.
    EXPECT_EQ(continuations, (Strings{L" AND (PX_ID >19999) order by PX_ID", L" AND (PX_ID >39999) order by PX_ID",
                                      L" AND (PX_ID >19999) order by PX_ID", L" AND (PX_ID > 39999) order by PX_ID"}));
    EXPECT_EQ(groupsAskedFor, (Strings{L"20000", L"25000"}));
}

TEST(Recipients, AFailureAnywhereFailsTheWholeResolution)
{
    const Stored stored(Company());
    const std::function<HRESULT()> reads[] = {
        [&] { return Get(stored.publication, &ISPublication::get_Scopes).hr; },
        [&] { return Get(stored.publication, &ISPublication::get_NoProfileUsers).hr; },
    };
    for (const auto& read : reads) {
        ASSERT_OK(read());
        int n = 1;
        // Fails one call further on each time, and ends when the read makes fewer than n calls, so
        // that the fault does not fire.
        for (;; ++n) {
            const FailNthCall fault(n);
            const HRESULT hr = read();
            if (!fault.Fired())
                break;
            EXPECT_TRUE(FAILED(hr)) << "call " << n << ": " << fault.FailedMethod();
        }
        // Guards against a sweep that ends almost at once and so proves nothing.
        EXPECT_GT(n, 20);
    }
    // After all those failures the same publication still gives the full result.
    EXPECT_EQ(stored.Scopes(), CompanyScopes());
}

TEST(Recipients, UsersWithoutGroupsDoNotNeedTheGroupQuery)
{
    const Stored stored(Directory{.users = {{1200, {}}}, .principals = {1200}});
    // The second query does run and does fail, but since the user is in no group, nothing that the
    // result needs is lost.
    const FailNthCall groupQuery(2, "Query");
    EXPECT_EQ(stored.Scopes(), PlainScopes{{{1200}}});
    EXPECT_TRUE(groupQuery.Fired());
}

TEST(Recipients, AFailedAllocationGivesNoPartialResult)
{
    const Stored stored(Company());
    const auto read = [&] { return Get(stored.publication, &ISPublication::get_Scopes); };
    // Allows two outcomes only, the complete scopes or E_OUTOFMEMORY. A success with some scopes
    // or values missing fails the comparison.
    const auto check = [](const Result<CComPtr<ISScopes>>& scopes) {
        if (scopes)
            EXPECT_EQ(Plain(scopes.Value()), CompanyScopes());
        else
            EXPECT_EQ(scopes.hr, E_OUTOFMEMORY);
    };
    EXPECT_EQ(Plain(SweepAllocations(read, check).OrThrow()), CompanyScopes());
}

} // namespace
