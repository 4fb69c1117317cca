// The computation by itself, on directories that no repository need accept.
#include "Directory.h"
#include "FindScopes/GroupTree.h"
#include "FindScopes/ScopeBuilder.h"
#include "support/Probes.h"

namespace {

constexpr LONG USER = 1;
constexpr LONG TOP = 10;

PlainScopes Resolve(const Directory& directory, const std::vector<LONG>& users = {USER})
{
    ScopeArray result;
    {
        CombinationTable table;
        GroupTree tree(table);
        for (const auto& [id, group] : directory.groups) {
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
        std::vector<ProfileTexts> walked;
        std::vector<ProfileTexts> merged;
    };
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
        Directory directory{.users = {{USER, c.user}}, .groups = c.groups, .profilesInUse = {1, 2}};
        EXPECT_EQ(Resolve(directory), ScopesOfUser(c.walked));
        directory.resolution = qvWalkMerge;
        EXPECT_EQ(Resolve(directory), ScopesOfUser(c.merged));

        const LogCapture log;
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
            ASSERT_EQ(Resolve(directory, Recipients(directory)), ResolveSlowly(directory)) << ImportFile(directory);
        }
    }
}

TEST(Resolution, AScopesUsersAscendInWhateverOrderTheyCome)
{
    const Directory directory{.users = {{5, {}}, {7, {}}, {9, {}}}};
    EXPECT_EQ(Resolve(directory, {7, 9, 5, 7, 9}), (PlainScopes{{{5, 7, 9}}}));
}

TEST(Resolution, WalksAChainOfAnyLength)
{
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
    for (int diamond = 0; diamond < 60; ++diamond, bottom += 3) {
        directory.groups[bottom + 1] = directory.groups[bottom + 2] = {{bottom}};
        directory.groups[bottom + 3] = {{bottom + 1, bottom + 2}};
    }
    directory.users[USER] = {{bottom}};
    EXPECT_EQ(Resolve(directory), ScopesOfUser({One(1, L"a")}));

    directory.groups[TOP].groups = {bottom};
    EXPECT_EQ(Resolve(directory), ScopesOfUser({One(1, L"a")}));
}

} // namespace
