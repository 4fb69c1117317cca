// What users inherit through their groups. It touches no interface. For one thread.
//
// A principal's candidates are, for each of its groups in ascending ID order, that group's candidates overlaid with
// the principal's own values; or the own values alone, where a group has no candidates or there is no group. Only
// the first of equal candidates counts. A group that is already on the way up from the user has no candidates there.
//
// Groups that are each other's members, directly or not, form a tangle. Outside a tangle a group's candidates are the
// same wherever the walk comes from, and they are worked out once. Inside one they depend on which of the tangle's
// groups are already on the way up. A walk notes which groups it met on the way up or ran into, and its candidates
// hold for any path that has the same of those groups on it. A tangle can still need very many walks, so the work
// inside each tangle is bounded.
//
// A walk that comes to a tangle from outside has none of the tangle's groups on the way, so what a group passes on
// then depends only on the group. In a ring, a tangle in which each group has one parent of the tangle, the walk from
// any group goes once round. What a stretch of the ring passes on is a function of what reaches the stretch from
// above, and such functions compose, so all the ring's groups are worked out together in time that grows with the
// ring, not with its square.
#pragma once

#include "FindScopes/Combinations.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <unordered_map>

/// Thrown by GroupTree::WalkTree when the walks through tangles have done more work than one resolution may.
struct GroupTangle {
    /// The lowest ID of the tangle in which the bound was reached.
    LONG group;
};

class GroupTree {
public:
    /// The steps that walks through one tangle may take: more than twice what a tangle of 14 groups that are all each
    /// other's members needs, and a fraction of a second. Walks outside tangles, and rings, take none.
    static constexpr std::size_t TANGLE_WORK_LIMIT = 32'000'000;

    explicit GroupTree(CombinationTable& table, std::size_t tangleWorkLimit = TANGLE_WORK_LIMIT)
        : m_table(table), m_tangleWorkLimit(tangleWorkLimit)
    {
    }

    /// The values that a user or a group holds itself. Give a group's with the group, and a user's before its walk.
    void SetOwnValues(LONG principal, const ProfileTexts& values);

    bool HasGroup(LONG id) const noexcept { return FindGroup(id); }
    /// `parents` are ascending. Add a group and all above it before walking its users: a group that is missing has no
    /// candidates, whatever its own values.
    void AddGroup(LONG id, std::vector<LONG> parents);

    /// The candidates of a user whose `groups` are ascending, valid until the next walk. Throws GroupTangle when the
    /// walks through one tangle take more steps than the tree's limit, after which the tree must not be walked again.
    const Combinations& WalkTree(LONG user, std::span<const LONG> groups);

private:
    struct Group;
    struct Ring;

    struct Tangle {
        LONG lowest;
        /// Which of its groups are on the path, by place.
        std::vector<std::uint64_t> onPath;
        /// The steps that walks through it have taken.
        std::size_t work = 0;
        /// Null unless each of its groups has one parent in it.
        std::unique_ptr<Ring> ring;
    };

    /// A tangle whose groups are never walked one by one: the first walk that reaches it works out all of them.
    struct Ring {
        /// Each is a member of the next, and the last of the first.
        std::vector<Group*> members;
        /// The members' parents outside the ring, each once.
        std::vector<Group*> outside;
        /// Their candidates, by place in `outside`, as the walk collects them.
        std::vector<Combinations> outsideCandidates;
    };

    /// What a stretch of a ring passes on, as a function of what comes to its top from the member above it.
    struct Passing {
        /// Ahead of what comes from above.
        Combinations before;
        /// Laid over what comes from above; null for none.
        const Combination* over = nullptr;
        Combinations after;
        /// All that is passed on when nothing comes from above.
        Combinations ifNothing;
    };

    /// Candidates by keys that all have the same number of words, which lie side by side: a walk through a tangle
    /// looks its keys up millions of times, and a key of its own on the heap for each would cost more than the walk.
    class KeyedCandidates {
    public:
        explicit KeyedCandidates(std::size_t width) : m_width(width) {}

        /// Null when the key is not held.
        const Combinations* Find(std::span<const std::uint64_t> key) const noexcept;
        /// Replaces what the key held. Valid until the next Put.
        const Combinations& Put(std::span<const std::uint64_t> key, Combinations candidates);

    private:
        /// The slot where the key is, or else the empty one where it would go.
        std::size_t SlotOf(std::span<const std::uint64_t> key) const noexcept;
        void Grow();

        std::size_t m_width;
        /// The keys of `m_values`, `m_width` words each.
        std::vector<std::uint64_t> m_keys;
        std::vector<Combinations> m_values;
        /// Each a place in `m_values` plus one, or 0 where empty. A power of two, never more than half full.
        std::vector<std::uint32_t> m_slots;
    };

    /// Candidates that hold wherever the same of `depends` are on the path.
    struct Walked {
        /// Of the group's tangle, by address.
        std::vector<Group*> depends;
        /// The places of `depends`, one bit each, where that takes no more words than `depends` has groups.
        std::vector<std::uint64_t> mask;
        /// By which of `depends` are on the path: the tangle's bits under `mask`, or else one bit for each.
        KeyedCandidates candidates;
    };

    /// What every user's walk reads comes first, so that it mostly takes one line of the cache.
    struct Group {
        /// Null outside a tangle.
        Tangle* tangle = nullptr;
        bool onPath = false;
        /// Outside a tangle or in a ring, whether `candidates` are known.
        bool known = false;
        Combinations candidates;
        LONG id = 0;
        std::vector<LONG> parentIDs;
        /// Null where a parent is missing.
        std::vector<Group*> parents;
        const Combination* own = nullptr;
        ULONG place = 0;
        /// Inside a tangle. Most groups are in none, so an empty list must cost nothing.
        std::vector<std::unique_ptr<Walked>> walked;
        /// While the tangles are being found: the order of the visit, and the lowest that the group leads back to.
        ULONG visit = 0;
        ULONG lowLink = 0;
        bool onStack = false;
        bool settled = false;
    };

    /// A principal on the path from the user upwards.
    struct Step {
        /// Null for the user.
        Group* group;
        const Combination* own;
        std::size_t nextParent = 0;
        Combinations candidates;
        /// Inside a tangle: the groups of the tangle that the walk from here met or ran into, by address.
        std::vector<Group*> depends;
        /// Set, with a null `group`, while the walk collects what a ring's parents outside it pass on.
        Ring* ring = nullptr;
        /// The member of that ring from which the walk came to it.
        Group* ringEntry = nullptr;
    };

    /// Null when the group was never added.
    Group* FindGroup(LONG id) const noexcept;
    /// The slot where the group is, or else the empty one where it would go.
    std::size_t GroupSlotOf(LONG id) const noexcept;
    /// Finds the tangles among the groups added since the last walk. Those added before cannot join them.
    void Settle();
    void Connect(Group* start, ULONG& visits, std::vector<Group*>& stack);
    void MakeTangle(std::span<Group* const> members);

    std::span<Group* const> ParentsOf(const Step& step) const;
    void VisitNextParent();
    void Enter(Group* group);
    void EnterRing(Group* member);
    void LeaveRing();
    /// Works out the candidates of every member once the ring's parents outside it are known.
    void WorkOutRing(Ring& ring);
    Passing PassingOf(const Group& member, const Group& above, const Ring& ring,
                      const std::unordered_map<const Group*, std::size_t>& outsidePlaces);
    /// `outer` after `inner`.
    Passing Compose(const Passing& outer, const Passing& inner);
    Combinations Apply(const Passing& passing, const Combinations& fromAbove);
    /// Appends `list`, with `over` laid over each.
    void AppendOverlaid(Combinations& to, const Combinations& list, const Combination* over);
    void Inherit(const Combinations& inherited);
    void LeaveGroup();
    struct Known {
        /// Null when the group's candidates are not known for the path as it would be with the group on it.
        const Combinations* candidates = nullptr;
        /// Inside a tangle, what they depend on.
        const std::vector<Group*>* depends = nullptr;
    };
    Known KnownCandidates(Group& group);
    /// Adds to what the step depends on.
    void Depend(Step& step, std::span<Group* const> depends, Group* parent);
    Walked& NewWalked(Group& group, std::vector<Group*> depends);
    static void SetOnPath(Group& group, bool onPath) noexcept;
    /// Which of the walk's groups are on the path, in m_key. Answers the steps that it took.
    std::size_t KeyOf(const Walked& walked);
    void CountTangleWork(Tangle* tangle, std::size_t steps) const;

    CombinationTable& m_table;
    const std::size_t m_tangleWorkLimit;
    std::unordered_map<LONG, const Combination*> m_ownValues;
    /// Where each group lives, at an address that never changes.
    std::deque<Group> m_groups;
    /// The groups by ID, in open addressing: every user's walk starts by looking its groups up, and the slots of
    /// 10,000 groups stay in the caches where the nodes of a map would not. A power of two, never more than half full.
    std::vector<std::pair<LONG, Group*>> m_groupSlots;
    std::vector<Group*> m_unsettled;
    std::vector<std::unique_ptr<Tangle>> m_tangles;
    std::vector<std::uint64_t> m_key;
    std::vector<Group*> m_merged;
    std::vector<Group*> m_userGroups;
    std::vector<Step> m_path;
};
