/*
 * Builds random directories of users, groups and profile values, and works out their scopes in a
 * plain and slow way. RandomDirectory makes a directory from a seed, and ImportFile writes the
 * same directory as JSON. ResolveSlowly takes the users from Recipients, collects the possible
 * value sets of each with Walk, combines them with Merge where the resolution is qvWalkMerge, and
 * lets Join put users with equal values into one scope. NoProfileUsersSlowly shares the first two
 * steps and keeps the users for whom Walk finds nothing.
 */
#include "Directory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>

namespace {

using Candidates = std::vector<ProfileTexts>;

// Values in over win: {1000: a, 1001: b} under {1000: c} gives {1000: c, 1001: b}.
ProfileTexts Overlaid(ProfileTexts under, const ProfileTexts& over)
{
    for (const auto& [profile, text] : over)
        under[profile] = text;
    return under;
}

// Gives one candidate for each way up through the groups that has values in use, with nearer
// values replacing those from above. Equal candidates are kept. A user with {1000: a} in a group
// with {1001: A} gets {1000: a, 1001: A}; if that group has nothing, the user's own {1000: a}
// remains.
Candidates Walk(const Directory& directory, const Principal& principal, const std::set<LONG>& path)
{
    const ProfileTexts own = ValuesInUse(directory, principal);
    Candidates candidates;
    if (principal.groups.empty() && !own.empty())
        candidates.push_back(own);
    for (const LONG id : principal.groups) {
        Candidates inherited;
        // Each branch has its own copy of the path. A group may therefore be reached by several
        // ways but only once on each, which ends the recursion when groups contain one another.
        std::set<LONG> longerPath = path;
        if (directory.groups.contains(id) && longerPath.insert(id).second)
            inherited = Walk(directory, directory.groups.at(id), longerPath);
        for (const ProfileTexts& candidate : inherited)
            candidates.push_back(Overlaid(candidate, own));
        // A group that is unknown, already on the path or without values still counts as a way up,
        // and the principal's own values stand for it.
        if (inherited.empty() && !own.empty())
            candidates.push_back(own);
    }
    return candidates;
}

ProfileTexts Merged(const ProfileTexts& accumulated, const ProfileTexts& candidate)
{
    for (const auto& [profile, text] : candidate) {
        // A candidate with several values is dropped whole if one of them conflicts, but a single
        // value replaces the accumulated one. Onto {1000: a}, {1000: b} gives {1000: b}, while
        // {1000: b, 1001: c} changes nothing.
        if (candidate.size() > 1 && accumulated.contains(profile) && accumulated.at(profile) != text)
            return accumulated;
    }
    return Overlaid(accumulated, candidate);
}

// Goes through the profiles in use and combines everything accumulated so far with each candidate
// that has a value for the profile. From {1000: a} and {1001: b}, the round for 1000 leaves {1000:
// a} and the round for 1001 makes {1000: a, 1001: b}.
Candidates Merge(const Directory& directory, const Candidates& candidates)
{
    Candidates accumulated;
    for (const LONG profile : directory.profilesInUse) {
        Candidates next;
        for (const ProfileTexts& candidate : candidates) {
            if (!candidate.contains(profile))
                continue;
            // Nothing is accumulated before the first match, so the candidates themselves are the
            // start; the loop below then has nothing to add.
            if (accumulated.empty())
                next.push_back(candidate);
            for (const ProfileTexts& values : accumulated)
                next.push_back(Merged(values, candidate));
        }
        // A profile without any candidate must not discard the result of the earlier rounds.
        if (!next.empty())
            accumulated.clear();
        for (const ProfileTexts& values : next) {
            // Drops repeated sets but keeps the order in which they first appeared.
            if (std::count(accumulated.begin(), accumulated.end(), values) == 0)
                accumulated.push_back(values);
        }
    }
    return accumulated;
}

void Join(PlainScopes& scopes, LONG user, const ProfileTexts& values)
{
    const auto scope =
        std::find_if(scopes.begin(), scopes.end(), [&](const PlainScope& known) { return known.values == values; });
    // Only the last user of a scope is compared, so all calls for one user have to follow each
    // other, as they do in ResolveSlowly. A user with two equal candidates is then listed once.
    if (scope == scopes.end())
        scopes.push_back({{user}, values});
    else if (scope->users.back() != user)
        scope->users.push_back(user);
}

nlohmann::json Entry(LONG id)
{
    return {{"id", id}, {"name", "Object " + std::to_string(id)}};
}

nlohmann::json Entries(const std::map<LONG, Principal>& principals)
{
    auto entries = nlohmann::json::array();
    for (const auto& [id, principal] : principals) {
        nlohmann::json& entry = entries.emplace_back(Entry(id));
        entry["groups"] = principal.groups;
        for (const auto& [profile, text] : principal.values)
            entry["values"][std::to_string(profile)] = ToUtf8(text);
    }
    return entries;
}

} // namespace

void PrintTo(const PlainScope& scope, std::ostream* out)
{
    *out << testing::PrintToString(scope.users) << " with " << testing::PrintToString(scope.values);
}

Directory RandomDirectory(unsigned seed, Cycles cycles)
{
    constexpr LONG FIRST_GROUP = 1100;
    constexpr LONG FIRST_USER = 1200;
    constexpr LONG COUNT = 8;
    // The standard fixes the sequence of this generator, so a seed gives the same numbers
    // everywhere. Adding, removing or reordering a draw changes the directory of every seed.
    std::mt19937 random(seed);
    const auto oneIn = [&](unsigned n) { return random() % n == 0; };

    // Ranks, not IDs, keep the groups free of cycles, so that a parent's ID may be lower or higher.
    std::vector<LONG> ranked;
    for (LONG id = FIRST_GROUP; id < FIRST_GROUP + COUNT; ++id)
        ranked.insert(ranked.begin() + static_cast<std::ptrdiff_t>(random() % (ranked.size() + 1)), id);

    // A membership against the ranks closes a cycle.
    const auto cycleCloses = [&] { return cycles == Cycles::Dense ? oneIn(2) : cycles == Cycles::Allowed && oneIn(8); };
    // Ranks below groupsAbove are ordinary parents, taken one time in three; the others go through
    // cycleCloses. Users pass the full number of groups, so a user's memberships never depend on
    // the cycles.
    const auto principal = [&](std::size_t groupsAbove) {
        Principal made;
        for (std::size_t rank = 0; rank < ranked.size(); ++rank) {
            if (rank < groupsAbove ? oneIn(3) : cycleCloses())
                made.groups.insert(ranked[rank]);
        }
        for (const LONG profile : {1000, 1001, 1002, 1003}) {
            // The texts differ only in case, in a space at the end or in being empty, and an empty
            // one is still a value for Walk.
            if (oneIn(5))
                made.values[profile] = std::array{L"a", L"A", L"a ", L""}[random() % 4];
        }
        return made;
    };

    Directory directory{.profilesInUse = {1000, 1001, 1003}, .idleProfiles = {1002}};
    directory.resolution = oneIn(2) ? qvTreeWalk : qvWalkMerge;
    for (std::size_t rank = 0; rank < ranked.size(); ++rank) {
        const LONG user = FIRST_USER + static_cast<LONG>(rank);
        directory.groups[ranked[rank]] = principal(rank);
        directory.users[user] = principal(ranked.size());
        // The two draws are independent, so an ID can be both a principal and excluded; Recipients
        // then lets the exclusion win.
        for (const LONG id : {ranked[rank], user}) {
            if (oneIn(3))
                directory.principals.insert(id);
            if (oneIn(8))
                directory.excluded.insert(id);
        }
    }
    return directory;
}

std::string ImportFile(const Directory& directory)
{
    nlohmann::json file{{"users", Entries(directory.users)}, {"groups", Entries(directory.groups)}};
    // The reference stays valid while "profiles" is added below, because the JSON object keeps its
    // members in a map and the array of publications doesn't grow again.
    nlohmann::json& publication = file["publications"].emplace_back(Entry(Directory::PUBLICATION));
    publication["resolution"] = directory.resolution;
    publication["principals"] = directory.principals;
    publication["excluded"] = directory.excluded;

    std::set<LONG> profiles = directory.idleProfiles;
    profiles.insert(directory.profilesInUse.begin(), directory.profilesInUse.end());
    publication["profiles"] = profiles;
    // 1000 is in use by its own targets, 1001 and 1003 by those of the publication. The idle 1002
    // is listed with the publication but gets no target.
    for (const LONG id : profiles) {
        nlohmann::json& profile = file["profiles"].emplace_back(Entry(id));
        // There are two ways to be in use, and the profiles take turns.
        if (directory.profilesInUse.contains(id) && id % 2 == 0)
            profile["targets"] = 1;
        else if (directory.profilesInUse.contains(id))
            publication["targets"].push_back({{"profile", id}});
    }
    return file.dump();
}

std::vector<LONG> Recipients(const Directory& directory)
{
    std::vector<LONG> recipients;
    for (const auto& [id, user] : directory.users) {
        std::vector<LONG> above(user.groups.begin(), user.groups.end());
        // Starts with the user, who may be a principal directly and not only through a group.
        std::set<LONG> reached{id};
        while (!above.empty()) {
            const auto group = directory.groups.find(above.back());
            above.pop_back();
            // Each group is followed once, so cycles end; groups that the directory doesn't know
            // are skipped.
            if (group != directory.groups.end() && reached.insert(group->first).second)
                above.insert(above.end(), group->second.groups.begin(), group->second.groups.end());
        }
        // An excluded group loses only its own listing. If 1100 is excluded but belongs to the
        // listed 1101, a user in 1100 still receives through 1101.
        const bool listed = std::any_of(reached.begin(), reached.end(), [&](LONG principal) {
            return directory.principals.contains(principal) && !directory.excluded.contains(principal);
        });
        if (listed && !directory.excluded.contains(id))
            recipients.push_back(id);
    }
    return recipients;
}

ProfileTexts ValuesInUse(const Directory& directory, const Principal& principal)
{
    ProfileTexts values = principal.values;
    // Filters a copy, so the values of idle profiles stay in the directory and in the import file.
    std::erase_if(values, [&](const auto& entry) { return !directory.profilesInUse.contains(entry.first); });
    return values;
}

PlainScopes ResolveSlowly(const Directory& directory)
{
    PlainScopes scopes;
    for (const LONG user : Recipients(directory)) {
        Candidates candidates = Walk(directory, directory.users.at(user), {});
        // A single candidate has nothing to be merged with. Without merging every candidate stays
        // separate, and one user can end up in several scopes.
        if (directory.resolution == qvWalkMerge && candidates.size() > 1)
            candidates = Merge(directory, candidates);
        // A user without values still receives, so an empty set leads to the scope that has none.
        if (candidates.empty())
            candidates.emplace_back();
        for (const ProfileTexts& values : candidates)
            Join(scopes, user, values);
    }
    return scopes;
}

std::vector<LONG> NoProfileUsersSlowly(const Directory& directory)
{
    std::vector<LONG> users = Recipients(directory);
    std::erase_if(users, [&](LONG user) { return !Walk(directory, directory.users.at(user), {}).empty(); });
    return users;
}
