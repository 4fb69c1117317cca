// A directory of users and groups with one publication, as plain data, and the slow, obvious way to resolve it that
// the module's fast one is held against.
#pragma once

#include "FindScopes/Combinations.h"
#include "api/Publication.h"

#include <ostream>
#include <set>

struct Principal {
    std::set<LONG> groups;
    ProfileTexts values;
};

struct Directory {
    static constexpr LONG PUBLICATION = 1900;

    std::map<LONG, Principal> users;
    std::map<LONG, Principal> groups;
    /// Both kinds are on the publication's list.
    std::set<LONG> profilesInUse;
    std::set<LONG> idleProfiles;
    std::set<LONG> principals;
    std::set<LONG> excluded;
    LONG resolution = qvTreeWalk;
};

struct PlainScope {
    std::vector<LONG> users;
    ProfileTexts values;

    friend bool operator==(const PlainScope&, const PlainScope&) = default;
};
using PlainScopes = std::vector<PlainScope>;

void PrintTo(const PlainScope& scope, std::ostream* out);

/// Dense cycles make tangles in which most groups are each other's members.
enum class Cycles { None, Allowed, Dense };

/// Small, dense, and with few distinct texts, so that paths meet and values collide.
Directory RandomDirectory(unsigned seed, Cycles cycles);

std::string ImportFile(const Directory& directory);

/// Ascending.
std::vector<LONG> Recipients(const Directory& directory);
ProfileTexts ValuesInUse(const Directory& directory, const Principal& principal);

/// Walks every path, keeps every repeat, and searches the result for every candidate.
PlainScopes ResolveSlowly(const Directory& directory);
std::vector<LONG> NoProfileUsersSlowly(const Directory& directory);
