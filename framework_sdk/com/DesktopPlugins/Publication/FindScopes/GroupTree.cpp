/*
 * Works out which value combinations a user receives through the groups above them. SetOwnValues
 * and AddGroup collect the data; WalkTree then settles the new groups and walks upwards depth
 * first, with m_path as an explicit stack. Each step overlays its own values on what its parents
 * pass down, and the result is kept for later walks. Groups that lead back to each other form a
 * tangle, where a result depends on which members are already on the path, so it is kept under a
 * key of those members. A tangle that is one plain ring is solved as a whole instead.
 */
#include "FindScopes/GroupTree.h"

#include <algorithm>
#include <unordered_set>

namespace {

constexpr std::size_t WORD_BITS = 64;

// The high bits are the best mixed, so they are folded down before a power of two takes the low ones.
std::size_t HashWords(std::span<const std::uint64_t> words) noexcept
{
    constexpr std::size_t MULTIPLIER = 0x9E3779B97F4A7C15;
    std::size_t hash = 0;
    for (const std::uint64_t word : words)
        hash = (hash + word) * MULTIPLIER;
    return hash ^ (hash >> 32);
}

} // namespace

// Call this before the walk that settles the principal's group, because Settle copies the values
// into the group. Empty values make no entry, and leave an earlier one as it is.
void GroupTree::SetOwnValues(LONG principal, const ProfileTexts& values)
{
    if (!values.empty())
        m_ownValues[principal] = m_table.FromTexts(values);
}

void GroupTree::AddGroup(LONG id, std::vector<LONG> parents)
{
    // At least half of the slots stay free, so probing always meets an empty one. The size stays a
    // power of two, as GroupSlotOf masks with it: 64 slots serve 32 groups, and the next group
    // makes them 128.
    if (2 * (m_groups.size() + 1) > m_groupSlots.size()) {
        m_groupSlots.assign(std::max<std::size_t>(64, 2 * m_groupSlots.size()), {0, nullptr});
        for (Group& known : m_groups)
            m_groupSlots[GroupSlotOf(known.id)] = {known.id, &known};
    }
    auto& [slotID, slotGroup] = m_groupSlots[GroupSlotOf(id)];
    if (!slotGroup) {
        slotGroup = &m_groups.emplace_back();
        slotID = id;
    }
    Group& group = *slotGroup;
    group.id = id;
    group.parentIDs = std::move(parents);
    // Parents may be added later than the group itself, so their IDs are turned into pointers only
    // by the next walk.
    m_unsettled.push_back(&group);
}

// The list returned lives in the user's step and is overwritten by the next call. Combinations
// come in the order in which the walk met them, without repeats.
const Combinations& GroupTree::WalkTree(LONG user, std::span<const LONG> groups)
{
    Settle();
    m_userGroups.clear();
    for (const LONG id : groups)
        m_userGroups.push_back(FindGroup(id));

    // A finished walk leaves only the user's step, which has no group. One cut short by an
    // exception leaves groups here, and the next walk would take them for groups on its own path.
    for (const Step& step : m_path) {
        if (step.group)
            SetOnPath(*step.group, false);
    }
    // The user's step keeps its storage from one user to the next.
    m_path.resize(1);
    Step& first = m_path.front();
    const auto own = m_ownValues.find(user);
    first = {nullptr, own == m_ownValues.end() ? nullptr : own->second, 0, std::move(first.candidates)};
    first.candidates.clear();
    // A user without groups still receives their own values, if there are any.
    if (groups.empty())
        Inherit({});
    for (;;) {
        if (m_path.back().nextParent < ParentsOf(m_path.back()).size())
            VisitNextParent();
        else if (m_path.size() > 1)
            LeaveGroup();
        else
            break;
    }
    m_table.DropRepeats(m_path.front().candidates);
    return m_path.front().candidates;
}

GroupTree::Group* GroupTree::FindGroup(LONG id) const noexcept
{
    return m_groupSlots.empty() ? nullptr : m_groupSlots[GroupSlotOf(id)].second;
}

// Yields the slot that holds the ID, or the free slot where it belongs. There must be at least one
// slot, or the mask would be meaningless.
std::size_t GroupTree::GroupSlotOf(LONG id) const noexcept
{
    constexpr std::uint64_t MULTIPLIER = 0x9E3779B97F4A7C15;
    const std::size_t mask = m_groupSlots.size() - 1;
    std::size_t slot = (static_cast<std::uint64_t>(static_cast<ULONG>(id)) * MULTIPLIER) >> 32 & mask;
    while (m_groupSlots[slot].second && m_groupSlots[slot].first != id)
        slot = (slot + 1) & mask;
    return slot;
}

void GroupTree::Settle()
{
    for (Group* group : m_unsettled) {
        group->parents.clear();
        // An ID that was never added gives a null parent. It is kept on purpose: it counts as a
        // branch that passes on nothing, so the group's own values still make a candidate there.
        for (const LONG id : group->parentIDs)
            group->parents.push_back(FindGroup(id));
        const auto own = m_ownValues.find(group->id);
        group->own = own == m_ownValues.end() ? nullptr : own->second;
    }
    ULONG visits = 0;
    std::vector<Group*> stack;
    for (Group* group : m_unsettled) {
        if (group->visit == 0)
            Connect(group, visits, stack);
    }
    // Marked only after all new groups have been connected, as Connect passes over settled groups
    // and would otherwise miss links among the new ones.
    for (Group* group : m_unsettled)
        group->settled = true;
    m_unsettled.clear();
}

// Finds the groups that lead back to each other, without recursion, so that a long chain of groups cannot overflow
// the stack. A group settled before cannot lead back to these, so it is passed over.
void GroupTree::Connect(Group* start, ULONG& visits, std::vector<Group*>& stack)
{
    struct Visit {
        Group* group;
        std::size_t nextParent;
    };
    std::vector<Visit> visiting;
    const auto begin = [&](Group* group) {
        // Numbers start at 1, because 0 means not yet visited. lowLink sinks to the lowest number
        // on the stack that the group is found to lead back to.
        group->visit = group->lowLink = ++visits;
        group->onStack = true;
        stack.push_back(group);
        visiting.push_back({group, 0});
    };
    const auto isNew = [](const Group* group) { return group && !group->settled && group->visit == 0; };

    begin(start);
    while (!visiting.empty()) {
        Visit& current = visiting.back();
        Group* group = current.group;
        if (current.nextParent < group->parents.size()) {
            // The index moves on before begin is called, since begin can reallocate `visiting` and
            // leave `current` dangling.
            Group* parent = group->parents[current.nextParent++];
            if (isNew(parent))
                begin(parent);
            else if (parent && parent->onStack)
                group->lowLink = std::min(group->lowLink, parent->visit);
            continue;
        }
        visiting.pop_back();
        if (!visiting.empty())
            visiting.back().group->lowLink = std::min(visiting.back().group->lowLink, group->lowLink);
        // Only the member reached first keeps lowLink equal to its own number. The others leave it
        // to that member to take the whole tangle off the stack.
        if (group->lowLink != group->visit)
            continue;
        // The tangle's members are the top of the stack.
        const auto first = std::find(stack.rbegin(), stack.rend(), group).base() - 1;
        for (auto member = first; member != stack.end(); ++member)
            (*member)->onStack = false;
        MakeTangle({first, stack.end()});
        stack.erase(first, stack.end());
    }
}

void GroupTree::MakeTangle(std::span<Group* const> members)
{
    const Group& only = *members.front();
    // A group on its own is a tangle only if it is its own parent.
    const bool linked = members.size() > 1 || std::ranges::find(only.parents, &only) != only.parents.end();
    if (!linked)
        return;
    Tangle& tangle = *m_tangles.emplace_back(std::make_unique<Tangle>());
    tangle.lowest = std::ranges::min(members, {}, &Group::id)->id;
    // One bit for each member, rounded up to whole words: 65 members need (65 + 63) / 64 = 2
    // words.
    tangle.onPath.resize((members.size() + WORD_BITS - 1) / WORD_BITS);
    ULONG place = 0;
    for (Group* member : members) {
        member->tangle = &tangle;
        member->place = place++;
    }

    // The one parent inside the tangle, or null if there are several.
    const auto above = [&](const Group* member) {
        const auto inside = [&](const Group* parent) { return parent && parent->tangle == &tangle; };
        return std::ranges::count_if(member->parents, inside) == 1 ? *std::ranges::find_if(member->parents, inside)
                                                                   : nullptr;
    };
    // All members can reach each other, so if each has a single parent inside, they form one ring,
    // such as 1 to 2 to 3 and back to 1. One more link inside, and the tangle is walked path by
    // path.
    if (!std::ranges::all_of(members, above))
        return;
    Ring& ring = *(tangle.ring = std::make_unique<Ring>());
    std::unordered_set<const Group*> outside;
    Group* member = members.front();
    do {
        ring.members.push_back(member);
        for (Group* parent : member->parents) {
            if (parent && parent->tangle != &tangle && outside.insert(parent).second)
                ring.outside.push_back(parent);
        }
        member = above(member);
    } while (member != members.front());
}

std::span<GroupTree::Group* const> GroupTree::ParentsOf(const Step& step) const
{
    if (step.ring)
        return step.ring->outside;
    return step.group ? std::span<Group* const>(step.group->parents) : std::span<Group* const>(m_userGroups);
}

void GroupTree::VisitNextParent()
{
    Step& step = m_path.back();
    // The index is advanced first, because entering the parent pushes onto m_path and may
    // invalidate `step`. Every parent, even a null one, leads to exactly one Inherit on this step.
    Group* parent = ParentsOf(step)[step.nextParent++];
    if (!parent)
        return Inherit({});
    // The walk never passes through a group twice. The branch ends here with nothing inherited,
    // and the step records that this was due to the parent being on the path.
    if (parent->onPath) {
        Depend(step, {}, parent);
        return Inherit({});
    }
    const auto [known, depends] = KnownCandidates(*parent);
    if (!known)
        return parent->tangle && parent->tangle->ring ? EnterRing(parent) : Enter(parent);
    // A kept result is valid only for the path state it was found under, so the step takes over
    // its dependencies. The parent is added too: had it been on the path, it would have passed on
    // nothing.
    if (depends && step.group && step.group->tangle == parent->tangle)
        Depend(step, *depends, parent);
    Inherit(*known);
}

void GroupTree::Enter(Group* group)
{
    SetOnPath(*group, true);
    m_path.push_back({group, group->own});
    m_path.back().candidates.reserve(group->parents.size());
    CountTangleWork(group->tangle, 1 + group->parents.size());
    if (group->parents.empty())
        Inherit({});
}

// The step stands for the whole ring and visits only the parents outside it. `member` is
// remembered as the one whose candidates go to the step below.
void GroupTree::EnterRing(Group* member)
{
    Ring& ring = *member->tangle->ring;
    ring.outsideCandidates.clear();
    m_path.push_back({.group = nullptr, .own = nullptr, .ring = &ring, .ringEntry = member});
}

void GroupTree::LeaveRing()
{
    const Step step = std::move(m_path.back());
    // Popped first, because Inherit acts on the last step, which must now be the one below the
    // ring.
    m_path.pop_back();
    WorkOutRing(*step.ring);
    step.ring->outsideCandidates = {};
    Inherit(step.ringEntry->candidates);
}

// Entered at member e, the walk goes up through e, e + 1, ... and the member before e, whose parent e is then on the
// way. So e's candidates are what the stretch from e to the end of the list passes on when given what the stretch
// from the start of the list to e passes on from nothing.
void GroupTree::WorkOutRing(Ring& ring)
{
    std::unordered_map<const Group*, std::size_t> outsidePlaces;
    for (std::size_t place = 0; place < ring.outside.size(); ++place)
        outsidePlaces.emplace(ring.outside[place], place);
    const std::vector<Group*>& members = ring.members;
    std::vector<Passing> passings;
    passings.reserve(members.size());
    for (std::size_t index = 0; index < members.size(); ++index)
        passings.push_back(PassingOf(*members[index], *members[(index + 1) % members.size()], ring, outsidePlaces));

    // With members 0, 1, 2 and entry at 1, the walk is 1, 2, 0. fromAbove[1] is what 0 passes on
    // from nothing, and `end` then covers 1 and 2. The two loops thus serve every entry point with
    // one composition per member each.
    std::vector<Combinations> fromAbove(members.size());
    Passing start;
    for (std::size_t index = 0; index < members.size(); ++index) {
        fromAbove[index] = start.ifNothing;
        start = Compose(start, passings[index]);
    }
    Passing end;
    for (std::size_t index = members.size(); index-- > 0;) {
        end = Compose(passings[index], end);
        members[index]->candidates = Apply(end, fromAbove[index]);
        members[index]->known = true;
    }
}

// Describes a member as a function of what `above` passes to it. Parents listed before and after
// `above` go to separate lists to keep the order of the candidates. With own values A and the
// parents P, `above`, Q, where P passes on nothing, `before` is [A].
GroupTree::Passing GroupTree::PassingOf(const Group& member, const Group& above, const Ring& ring,
                                        const std::unordered_map<const Group*, std::size_t>& outsidePlaces)
{
    static const Combinations NONE;
    Passing passing{.over = member.own};
    bool pastAbove = false;
    for (const Group* parent : member.parents) {
        if (parent == &above) {
            pastAbove = true;
            continue;
        }
        const Combinations& inherited = parent ? ring.outsideCandidates[outsidePlaces.at(parent)] : NONE;
        Combinations& part = pastAbove ? passing.after : passing.before;
        if (!inherited.empty())
            AppendOverlaid(part, inherited, member.own);
        else if (member.own)
            part.push_back(member.own);
    }
    // If `above` passes on nothing, its place is taken by the member's own values, just as Inherit
    // does for an empty list.
    passing.ifNothing = passing.before;
    if (member.own)
        passing.ifNothing.push_back(member.own);
    passing.ifNothing.insert(passing.ifNothing.end(), passing.after.begin(), passing.after.end());
    m_table.DropRepeats(passing.before);
    m_table.DropRepeats(passing.after);
    m_table.DropRepeats(passing.ifNothing);
    return passing;
}

// `outer` is nearer to the user, so its values win over everything that `inner` passes on. A
// default Passing changes nothing on either side, which makes it a valid start for the loops in
// WorkOutRing.
GroupTree::Passing GroupTree::Compose(const Passing& outer, const Passing& inner)
{
    Passing composed{.before = outer.before};
    AppendOverlaid(composed.before, inner.before, outer.over);
    m_table.DropRepeats(composed.before);
    composed.over =
        !inner.over || !outer.over ? (inner.over ? inner.over : outer.over) : m_table.Overlay(inner.over, outer.over);
    AppendOverlaid(composed.after, inner.after, outer.over);
    composed.after.insert(composed.after.end(), outer.after.begin(), outer.after.end());
    m_table.DropRepeats(composed.after);
    composed.ifNothing = Apply(outer, inner.ifNothing);
    return composed;
}

Combinations GroupTree::Apply(const Passing& passing, const Combinations& fromAbove)
{
    if (fromAbove.empty())
        return passing.ifNothing;
    Combinations applied = passing.before;
    AppendOverlaid(applied, fromAbove, passing.over);
    applied.insert(applied.end(), passing.after.begin(), passing.after.end());
    m_table.DropRepeats(applied);
    return applied;
}

void GroupTree::AppendOverlaid(Combinations& to, const Combinations& list, const Combination* over)
{
    for (const Combination* candidate : list)
        to.push_back(over ? m_table.Overlay(candidate, over) : candidate);
}

// Adds one parent's candidates to the last step, with the step's own values winning: own {1:a} and
// inherited {1:b, 2:c} give {1:a, 2:c}. If nothing is inherited, the own values alone are the
// candidate, and without those there is none.
void GroupTree::Inherit(const Combinations& inherited)
{
    Step& step = m_path.back();
    if (step.ring) {
        // Empty lists are stored as well, since PassingOf finds a parent's list by its place in
        // ring.outside.
        step.ring->outsideCandidates.push_back(inherited);
        return;
    }
    CountTangleWork(step.group ? step.group->tangle : nullptr, inherited.size());
    for (const Combination* candidate : inherited)
        step.candidates.push_back(step.own ? m_table.Overlay(candidate, step.own) : candidate);
    if (inherited.empty() && step.own)
        step.candidates.push_back(step.own);
}

void GroupTree::LeaveGroup()
{
    if (m_path.back().ring)
        return LeaveRing();
    Step step = std::move(m_path.back());
    m_path.pop_back();
    m_table.DropRepeats(step.candidates);

    Group& group = *step.group;
    const Combinations* kept = &group.candidates;
    if (group.tangle) {
        Walked* walked = nullptr;
        // Results that rest on the same set of groups share one record. The sets can be compared
        // directly because Depend keeps them sorted and free of repeats.
        for (const auto& known : group.walked) {
            if (known->depends == step.depends)
                walked = known.get();
        }
        if (!walked)
            walked = &NewWalked(group, std::move(step.depends));
        // KeyOf leaves the key in m_key, which Put uses next. The group must still be on the path
        // here, as it may be among its own dependencies.
        CountTangleWork(group.tangle, KeyOf(*walked));
        kept = &walked->candidates.Put(m_key, std::move(step.candidates));
        Step& below = m_path.back();
        if (below.group && below.group->tangle == group.tangle)
            Depend(below, walked->depends, &group);
    } else {
        // Outside a tangle the path has no influence, so one result serves all later walks.
        group.candidates = std::move(step.candidates);
        group.known = true;
    }
    SetOnPath(group, false);
    Inherit(*kept);
}

GroupTree::Known GroupTree::KnownCandidates(Group& group)
{
    // Ring members also have a single result each: the ring is worked out without putting any of
    // them on the path.
    if (!group.tangle || group.tangle->ring)
        return {group.known ? &group.candidates : nullptr, nullptr};
    // The candidates were kept while the group was on the path.
    SetOnPath(group, true);
    Known found;
    for (const auto& walked : group.walked) {
        CountTangleWork(group.tangle, 1 + KeyOf(*walked));
        if (const Combinations* known = walked->candidates.Find(m_key)) {
            found = {known, &walked->depends};
            break;
        }
    }
    SetOnPath(group, false);
    return found;
}

// Merges `depends` and `parent` into the step's set. Both ranges must be sorted by address, as
// set_union and lower_bound require.
void GroupTree::Depend(Step& step, std::span<Group* const> depends, Group* parent)
{
    CountTangleWork(parent->tangle, step.depends.size() + depends.size());
    if (!depends.empty()) {
        m_merged.clear();
        std::ranges::set_union(step.depends, depends, std::back_inserter(m_merged));
        step.depends.swap(m_merged);
    }
    const auto place = std::ranges::lower_bound(step.depends, parent);
    if (place == step.depends.end() || *place != parent)
        step.depends.insert(place, parent);
}

GroupTree::Walked& GroupTree::NewWalked(Group& group, std::vector<Group*> depends)
{
    const std::size_t tangleWords = group.tangle->onPath.size();
    // Picks the shorter key. In a tangle of 130 members, which takes 3 words, 2 dependencies give
    // a key of 1 word with a bit for each, while 5 dependencies use the 3 path words under a mask
    // and save testing the groups singly.
    const bool masked = tangleWords <= depends.size();
    const std::size_t keyWords = masked ? tangleWords : (depends.size() + WORD_BITS - 1) / WORD_BITS;
    Walked& walked =
        *group.walked.emplace_back(std::make_unique<Walked>(Walked{std::move(depends), {}, KeyedCandidates(keyWords)}));
    if (masked) {
        walked.mask.resize(tangleWords);
        for (const Group* member : walked.depends)
            walked.mask[member->place / WORD_BITS] |= std::uint64_t{1} << (member->place % WORD_BITS);
    }
    return walked;
}

// The flag and the tangle's bit must change together, because KeyOf reads one or the other. Place
// 70 is bit 6 of word 1.
void GroupTree::SetOnPath(Group& group, bool onPath) noexcept
{
    group.onPath = onPath;
    if (!group.tangle)
        return;
    const std::uint64_t bit = std::uint64_t{1} << (group.place % WORD_BITS);
    std::uint64_t& word = group.tangle->onPath[group.place / WORD_BITS];
    word = onPath ? word | bit : word & ~bit;
}

// Writes the present path state of the record's dependencies to m_key, and returns the effort for
// CountTangleWork. Without a mask, bit n stands for dependency n: if the first and third of three
// are on the path, the key is 5.
std::size_t GroupTree::KeyOf(const Walked& walked)
{
    if (!walked.mask.empty()) {
        // A mask is made only when there are at least as many dependencies as path words, so there
        // is a first one.
        const std::vector<std::uint64_t>& onPath = walked.depends.front()->tangle->onPath;
        m_key.resize(onPath.size());
        for (std::size_t index = 0; index < onPath.size(); ++index)
            m_key[index] = onPath[index] & walked.mask[index];
        return m_key.size();
    }
    m_key.assign((walked.depends.size() + WORD_BITS - 1) / WORD_BITS, 0);
    for (std::size_t index = 0; index < walked.depends.size(); ++index) {
        if (walked.depends[index]->onPath)
            m_key[index / WORD_BITS] |= std::uint64_t{1} << (index % WORD_BITS);
    }
    return walked.depends.size();
}

// The paths through a tangle can multiply with each extra link, so the effort is limited. The
// count runs on from user to user, and passing the limit ends the walk with an exception that
// names the tangle's lowest group ID.
void GroupTree::CountTangleWork(Tangle* tangle, std::size_t steps) const
{
    if (!tangle)
        return;
    tangle->work += steps;
    if (tangle->work > m_tangleWorkLimit)
        throw GroupTangle{tangle->lowest};
}

const Combinations* GroupTree::KeyedCandidates::Find(std::span<const std::uint64_t> key) const noexcept
{
    if (m_slots.empty())
        return nullptr;
    // A slot holds the value's place plus one, so that 0 can mean free.
    const std::uint32_t slot = m_slots[SlotOf(key)];
    return slot ? &m_values[slot - 1] : nullptr;
}

const Combinations& GroupTree::KeyedCandidates::Put(std::span<const std::uint64_t> key, Combinations candidates)
{
    // Grows before the slot is looked up, as growing would invalidate it. Eight slots take four
    // values; the fifth doubles them to 16.
    if (2 * (m_values.size() + 1) > m_slots.size())
        Grow();
    std::uint32_t& slot = m_slots[SlotOf(key)];
    if (slot)
        return m_values[slot - 1] = std::move(candidates);
    m_keys.insert(m_keys.end(), key.begin(), key.end());
    m_values.push_back(std::move(candidates));
    slot = static_cast<std::uint32_t>(m_values.size());
    return m_values.back();
}

std::size_t GroupTree::KeyedCandidates::SlotOf(std::span<const std::uint64_t> key) const noexcept
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = HashWords(key) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t held = m_slots[slot];
        // Keys lie end to end, m_width words each, so the key of the third value starts at word 2
        // * m_width.
        if (!held ||
            std::equal(key.begin(), key.end(), m_keys.begin() + static_cast<std::ptrdiff_t>((held - 1) * m_width)))
            return slot;
    }
}

void GroupTree::KeyedCandidates::Grow()
{
    // Only the slots are rebuilt, from the keys in m_keys; the values stay where they are.
    m_slots.assign(std::max<std::size_t>(8, 2 * m_slots.size()), 0);
    for (std::size_t place = 0; place < m_values.size(); ++place) {
        const std::span<const std::uint64_t> key(m_keys.data() + place * m_width, m_width);
        m_slots[SlotOf(key)] = static_cast<std::uint32_t>(place + 1);
    }
}
