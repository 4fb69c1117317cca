// What users inherit through their groups. It touches no interface. For one thread.
//
// A principal's candidates are, for each of its groups in ascending ID order, that group's candidates overlaid with
// the principal's own values; or the own values alone, where a group has no candidates or there is no group. Only
// the first of equal candidates counts. A group that is met again on the way up from itself has no candidates there.
#pragma once

#include "FindScopes/Combinations.h"

#include <limits>
#include <span>

class GroupTree {
public:
    explicit GroupTree(CombinationTable& table) noexcept : m_table(table) {}

    /// The values that a user or a group holds itself. Give them all before the first walk.
    void SetOwnValues(LONG principal, const ProfileTexts& values);

    bool HasGroup(LONG id) const { return m_groups.contains(id); }
    /// `parents` are ascending. Add a group and all above it before walking its users: a group that is missing has no
    /// candidates, whatever its own values.
    void AddGroup(LONG id, std::vector<LONG> parents);

    /// The candidates of a user whose `groups` are ascending, valid until the next walk. Without a cycle each group
    /// is visited once, however many users and paths lead to it.
    const Combinations& WalkTree(LONG user, std::span<const LONG> groups);

private:
    /// The places on the path, lowest and highest, at which the cycles above a group were cut.
    struct Cuts {
        std::size_t lowest = std::numeric_limits<std::size_t>::max();
        std::size_t highest = 0;

        void Include(const Cuts& other) noexcept;
    };

    struct Group {
        enum class State { Unknown, OnPath, Known };

        std::vector<LONG> parents;
        State state = State::Unknown;
        /// While Known.
        Combinations candidates;
        /// While Known, the cuts that the candidates depend on. While OnPath, the group's own place.
        Cuts cuts;
    };

    /// A principal on the path from the user upwards.
    struct Step {
        /// Null for the user.
        Group* group;
        const Combination* own;
        std::span<const LONG> parentsLeft;
        Combinations candidates;
        Cuts cuts;
        /// The groups whose candidates hold only as long as this step stays on the path.
        std::vector<Group*> dependents;
    };

    void Enter(Group* group, LONG id, std::span<const LONG> parents);
    void VisitNextParent();
    void Inherit(const Combinations& inherited, const Cuts& cuts);
    void LeaveGroup();

    CombinationTable& m_table;
    std::unordered_map<LONG, const Combination*> m_ownValues;
    std::unordered_map<LONG, Group> m_groups;
    std::vector<Step> m_path;
};
