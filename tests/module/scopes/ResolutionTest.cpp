// The computation by itself, on directories that no repository need accept.
#include "Directory.h"
#include "FindScopes/GroupTree.h"
#include "FindScopes/ScopeBuilder.h"
#include "support/Probes.h"

namespace {

constexpr LONG USER = 1;
constexpr LONG TOP = 10;

// Feeds the tree and the builder by hand, in place of the queries. Users are resolved in the order
// given, and each must exist in the directory, or at() throws. A smaller limit lets a test reach
// the bound on work with small groups.
PlainScopes Resolve(const Directory& directory, const std::vector<LONG>& users = {USER},
                    std::size_t tangleWorkLimit = GroupTree::TANGLE_WORK_LIMIT)
{
    ScopeArray result;
    {
        // The inner block destroys the builder, the tree and the table before the result is read,
        // which shows that the finished scopes need none of them. The result is declared outside
        // because the builder writes into it.
        CombinationTable table;
        GroupTree tree(table, tangleWorkLimit);
        for (const auto& [id, group] : directory.groups) {
            // Values of idle profiles are filtered out here. A parent that is not in the directory
            // is still listed by its ID, which gives the tree a missing group to cope with.
            tree.SetOwnValues(id, ValuesInUse(directory, group));
            tree.AddGroup(id, {group.groups.begin(), group.groups.end()});
        }
        for (const auto& [id, user] : directory.users)
            tree.SetOwnValues(id, ValuesInUse(directory, user));

        PXSet<LONG> profiles;
        for (const LONG profile : directory.profilesInUse)
            profiles.Add(profile);
        ScopeBuilder builder(table, profiles, directory.resolution, result);
        for (const LONG id : users) {
            const std::set<LONG>& groups = directory.users.at(id).groups;
            // The set hands over the groups in ascending order, which settles the order of the
            // candidates and so that of the scopes.
            builder.ApplyResolutionType(id, tree.WalkTree(id, std::vector(groups.begin(), groups.end())));
        }
    }

    PlainScopes scopes;
    for (const auto& scope : result) {
        scopes.push_back({scope->principals});
        for (const auto& [profile, value] : scope->profileValues)
            scopes.back().values[profile] = value->formula;
    }
    return scopes;
}

// One scope for each combination, in the given order, since the comparison is sensitive to it.
PlainScopes ScopesOfUser(const std::vector<ProfileTexts>& combinations)
{
    PlainScopes scopes;
    for (const ProfileTexts& values : combinations)
        scopes.push_back({{USER}, values});
    return scopes;
}

ProfileTexts One(LONG profile, const wchar_t* text)
{
    return {{profile, text}};
}

ProfileTexts Both(const wchar_t* first, const wchar_t* second)
{
    return {{1, first}, {2, second}};
}

TEST(Resolution, WorkedCases)
{
    struct Case {
        const char* name;
        Principal user;
        std::map<LONG, Principal> groups;
        // The candidates of qvTreeWalk, one for each distinct outcome of a path. Going up from the
        // user, a value is taken only if its profile has none yet: with "near" at 10 and "far" and
        // "b" at 11, the path gives "near" and "b".
        std::vector<ProfileTexts> walked;
        // The candidates of qvWalkMerge. A combination contained in another disappears, and
        // compatible ones are joined. For contradicting ones the cases differ: "c" for profile 2,
        // followed by "a" and "b", becomes "a" and "c", while "a" and "b", followed by "c" for
        // profile 1, stay as they are.
        std::vector<ProfileTexts> merged;
    };
    // In the last case, entering at 10 takes "a", then "b" from 11, whose "c" comes too late, and
    // stops on returning to 10. Entering at 11 finds "c" and "b" at once, so 10 adds nothing.
    const Case cases[] = {
        {"no values anywhere", {{10}}, {{10, {}}}, {ProfileTexts()}, {ProfileTexts()}},
        {"a group without values passes the own values on alone",
         {{10, 11}, One(1, L"a")},
         {{10, {{}, One(2, L"b")}}, {11, {}}},
         {Both(L"a", L"b"), One(1, L"a")},
         {Both(L"a", L"b")}},
        {"the nearer value wins",
         {{10}},
         {{10, {{11}, One(1, L"near")}}, {11, {{}, Both(L"far", L"b")}}},
         {Both(L"near", L"b")},
         {Both(L"near", L"b")}},
        {"two values of one profile stay apart, even when only their case differs",
         {{10, 11}},
         {{10, {{}, One(1, L"a")}}, {11, {{}, One(1, L"A")}}},
         {One(1, L"a"), One(1, L"A")},
         {One(1, L"a"), One(1, L"A")}},
        {"values of different profiles merge",
         {{10, 11}},
         {{10, {{}, One(2, L"b")}}, {11, {{}, One(1, L"a")}}},
         {One(2, L"b"), One(1, L"a")},
         {Both(L"a", L"b")}},
        {"a contradicting pair adds nothing",
         {{10, 11}},
         {{10, {{}, Both(L"a", L"b")}}, {11, {{}, One(1, L"c")}}},
         {Both(L"a", L"b"), One(1, L"c")},
         {Both(L"a", L"b"), One(1, L"c")}},
        {"a lone value replaces a different one",
         {{10, 11}},
         {{10, {{}, One(2, L"c")}}, {11, {{}, Both(L"a", L"b")}}},
         {One(2, L"c"), Both(L"a", L"b")},
         {Both(L"a", L"c"), Both(L"a", L"b")}},
        {"a group reached along two paths counts once",
         {{11, 12}},
         {{10, {{}, One(1, L"a")}}, {11, {{10}}}, {12, {{10}}}},
         {One(1, L"a")},
         {One(1, L"a")}},
        {"a missing group gives nothing", {{10}, One(1, L"a")}, {}, {One(1, L"a")}, {One(1, L"a")}},
        {"a cycle ends the branch, wherever it is entered",
         {{10, 11}},
         {{10, {{11}, One(1, L"a")}}, {11, {{10}, Both(L"c", L"b")}}},
         {Both(L"a", L"b"), Both(L"c", L"b")},
         {Both(L"a", L"b"), Both(L"c", L"b")}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No principals are needed, because the user is passed to the computation directly.
        Directory directory{.users = {{USER, c.user}}, .groups = c.groups, .profilesInUse = {1, 2}};
        EXPECT_EQ(Resolve(directory), ScopesOfUser(c.walked));
        directory.resolution = qvWalkMerge;
        EXPECT_EQ(Resolve(directory), ScopesOfUser(c.merged));

        const LogCapture log;
        // Any type but the two known ones is logged and resolved as a tree walk.
        directory.resolution = 2;
        EXPECT_EQ(Resolve(directory), ScopesOfUser(c.walked));
        EXPECT_EQ(log.Records().at(0).message, L"Unsupported profile resolution type: 2");
    }
}

TEST(Resolution, AgreesWithTheSlowWayOnRandomDirectories)
{
    // The slow way walks every path, which dense cycles make many.
    for (const auto& [cycles, seeds] :
         {std::pair{Cycles::None, 1000U}, {Cycles::Allowed, 1000U}, {Cycles::Dense, 30U}}) {
        for (unsigned seed = 0; seed < seeds; ++seed) {
            const Directory directory = RandomDirectory(seed, cycles);
            // The whole directory is printed on a failure, and the assertion ends the test at the
            // first one.
            ASSERT_EQ(Resolve(directory, Recipients(directory)), ResolveSlowly(directory)) << ImportFile(directory);
        }
    }
}

/// Groups `first` to `last`, each a member of the next, and `last` a member of `closedAt`.
void AddClosedChain(Directory& directory, LONG first, LONG last, LONG closedAt)
{
    // With 100, 109 and 104, the groups 100 to 103 only lead in, and 104 to 109 form the ring.
    // Closed at its first group, the whole chain is the ring.
    for (LONG id = first; id < last; ++id)
        directory.groups[id].groups.insert(id + 1);
    directory.groups[last].groups.insert(closedAt);
}

/// A user in each group, and every user a principal.
Directory WithAUserInEach(Directory directory)
{
    // The user of group 103 is 100,103. Group IDs must stay below 100,000, so that the two ranges
    // do not meet.
    for (const auto& [id, group] : directory.groups)
        directory.users[id + 100'000] = {{id}};
    for (const auto& [id, user] : directory.users)
        directory.principals.insert(id);
    return directory;
}

TEST(Resolution, AgreesWithTheSlowWayOnRingsClosedChainsAndCliques)
{
    std::vector<std::pair<const char*, Directory>> shapes;
    {
        Directory ring{.profilesInUse = {1}};
        AddClosedChain(ring, 100, 106, 100);
        // The user of 103 meets the value at once, while the user of 104 must go round through
        // 105, 106 and 100 to 102 first. Both must end in the same scope.
        ring.groups[103].values = One(1, L"a");
        shapes.emplace_back("a ring with a value on one group", WithAUserInEach(ring));
    }
    {
        // Parents outside the ring come before and after the one in it, and one of them is missing.
        Directory ring{.groups = {{50, {{}, One(2, L"low")}}, {60, {{50}}}, {150, {{}, Both(L"x", L"high")}}},
                       .profilesInUse = {1, 2}};
        AddClosedChain(ring, 100, 105, 100);
        ring.groups[100].values = One(1, L"a");
        ring.groups[101].groups.insert({50, 150});
        // "A" differs from the "a" on group 100 only in case and must stay a different value.
        ring.groups[102].values = Both(L"A", L"b");
        ring.groups[102].groups.insert({60, 99});
        ring.groups[104].values = One(2, L"b");
        ring.groups[104].groups.insert(150);
        ring = WithAUserInEach(ring);
        ring.users[1] = {{101, 104}, One(1, L"own")};
        ring.users[2] = {{50, 103}};
        // These two users were added after the call that makes principals of all users, so they
        // must be listed here.
        ring.principals.insert({1, 2});
        shapes.emplace_back("a ring with values, and parents outside it", ring);
    }
    {
        Directory chain{.groups = {{200, {{}, One(1, L"top")}}}, .profilesInUse = {1, 2}};
        AddClosedChain(chain, 100, 109, 104);
        // A way out of the ring at its last group. The user of 109 has two candidates, "top"
        // straight from 200 and "c" by way of 104 to 106, while for the user of 100 "c" lies
        // nearer than "top".
        chain.groups[109].groups.insert(200);
        chain.groups[102].values = One(2, L"b");
        chain.groups[106].values = One(1, L"c");
        shapes.emplace_back("a chain closed into a ring", WithAUserInEach(chain));
    }
    {
        Directory rings{.profilesInUse = {1, 2}};
        AddClosedChain(rings, 100, 102, 100);
        AddClosedChain(rings, 110, 113, 110);
        // The link goes one way only, so the two rings stay separate cycles, and values pass from
        // the upper to the lower one but not back.
        rings.groups[101].groups.insert(112);
        rings.groups[111].values = One(1, L"above");
        rings.groups[100].values = One(2, L"below");
        rings.groups[120] = {{120}, One(1, L"self")};
        rings.groups[121] = {{120}};
        shapes.emplace_back("a ring above a ring, and a group that is its own member", WithAUserInEach(rings));
    }
    {
        Directory clique{.profilesInUse = {1, 2}};
        for (LONG id = 100; id < 105; ++id) {
            for (LONG other = 100; other < 105; ++other) {
                if (other != id)
                    clique.groups[id].groups.insert(other);
            }
        }
        // The groups 100 and 102 stay without values, so walks from them go on to the other
        // groups.
        clique.groups[101].values = One(1, L"a");
        clique.groups[103].values = Both(L"c", L"d");
        clique.groups[104].values = One(2, L"e");
        shapes.emplace_back("a clique", WithAUserInEach(clique));
    }
    {
        Directory chord{.profilesInUse = {1}};
        AddClosedChain(chord, 100, 105, 100);
        // Gives 102 two ways: through 103 it reaches "b" on 104, and through 105 and 100 it
        // reaches "a" on 101.
        chord.groups[102].groups.insert(105);
        chord.groups[101].values = One(1, L"a");
        chord.groups[104].values = One(1, L"b");
        shapes.emplace_back("a ring with a chord", WithAUserInEach(chord));
    }

    for (auto& [name, directory] : shapes) {
        SCOPED_TRACE(name);
        // Both ways of resolving read the type from the directory, so they are compared under the
        // same one.
        for (const LONG type : {qvTreeWalk, qvWalkMerge}) {
            directory.resolution = type;
            EXPECT_EQ(Resolve(directory, Recipients(directory)), ResolveSlowly(directory)) << ImportFile(directory);
        }
    }
}

// Users who enter a ring at every one of its groups once cost the square of the ring, and more than any one
// resolution could do.
TEST(Resolution, ResolvesALargeRingEnteredEverywhere)
{
    constexpr LONG FIRST = 100;
    constexpr LONG LAST = FIRST + 2999;
    Directory ring{.profilesInUse = {1}};
    AddClosedChain(ring, FIRST, LAST, FIRST);
    // A single value halfway round: all 3,000 users must find it, and share one scope. A fresh
    // walk for each could take up to 3,000 times 3,000 steps, or nine million.
    ring.groups[FIRST + 1500].values = One(1, L"a");
    ring = WithAUserInEach(ring);
    std::vector<LONG> users;
    for (const auto& [id, user] : ring.users)
        users.push_back(id);
    EXPECT_EQ(Resolve(ring, users), (PlainScopes{{users, One(1, L"a")}}));
}

TEST(Resolution, BoundsTheWorkInEachTangleApart)
{
    // The walks through one of these cliques take about 12,000 steps, through one of 8 groups about 36,000.
    constexpr std::size_t LIMIT = 20'000;
    Directory directory{.profilesInUse = {1}};
    const auto addClique = [&](LONG user, LONG first, LONG size) {
        for (LONG id = first; id < first + size; ++id) {
            for (LONG other = first; other < first + size; ++other) {
                if (other != id)
                    directory.groups[id].groups.insert(other);
            }
            // The entry group stays empty, as otherwise its value would win on all paths and there
            // would be one candidate only.
            if (id != first)
                directory.groups[id].values = One(1, std::to_wstring(id).c_str());
        }
        directory.users[user] = {{first}};
        directory.principals.insert(user);
    };
    addClique(1, 100, 7);
    addClique(2, 200, 7);
    addClique(3, 300, 7);
    // The three cliques together take about 36,000 steps, more than the limit, and still pass,
    // because the work is counted for each tangle on its own.
    EXPECT_EQ(Resolve(directory, {1, 2, 3}, LIMIT), ResolveSlowly(directory));

    // One more group raises the work within a single tangle above the limit. The exception names
    // group 400, where user 4 enters it.
    addClique(4, 400, 8);
    try {
        Resolve(directory, {1, 2, 3, 4}, LIMIT);
        ADD_FAILURE() << "the clique of 8 was resolved";
    } catch (const GroupTangle& tangle) {
        EXPECT_EQ(tangle.group, 400);
    }
}

TEST(Resolution, AScopesUsersAscendInWhateverOrderTheyCome)
{
    const Directory directory{.users = {{5, {}}, {7, {}}, {9, {}}}};
    // Without groups and values, all three share the empty combination. The users come out of
    // order and two come twice, yet the scope lists each once, ascending.
    EXPECT_EQ(Resolve(directory, {7, 9, 5, 7, 9}), (PlainScopes{{{5, 7, 9}}}));
}

TEST(Resolution, WalksAChainOfAnyLength)
{
    // The only value is 100,000 steps above the user, so a walk that called itself for each group
    // would need as many nested calls.
    constexpr LONG BOTTOM = TOP + 100'000;
    Directory directory{.users = {{USER, {{BOTTOM}}}}, .groups = {{TOP, {{}, One(1, L"a")}}}, .profilesInUse = {1}};
    for (LONG id = TOP + 1; id <= BOTTOM; ++id)
        directory.groups[id] = {{id - 1}};
    EXPECT_EQ(Resolve(directory), ScopesOfUser({One(1, L"a")}));
}

// Path by path, neither of these would ever end.
TEST(Resolution, WalksStackedDiamondsOnceAlsoInsideACycle)
{
    Directory directory{.groups = {{TOP, {{}, One(1, L"a")}}}, .profilesInUse = {1}, .resolution = qvWalkMerge};
    LONG bottom = TOP;
    // Each diamond puts two groups side by side above a new bottom and so doubles the paths. Sixty
    // of them give 2 to the power of 60 paths over 181 groups, with the bottom moving from 10 to
    // 190.
    for (int diamond = 0; diamond < 60; ++diamond, bottom += 3) {
        directory.groups[bottom + 1] = directory.groups[bottom + 2] = {{bottom}};
        directory.groups[bottom + 3] = {{bottom + 1, bottom + 2}};
    }
    directory.users[USER] = {{bottom}};
    EXPECT_EQ(Resolve(directory), ScopesOfUser({One(1, L"a")}));

    // Makes the top a member of the bottom, which draws all the groups into one cycle. The top
    // keeps its value, still the only one, so the result must not change.
    directory.groups[TOP].groups = {bottom};
    EXPECT_EQ(Resolve(directory), ScopesOfUser({One(1, L"a")}));
}

} // namespace
