#include "FindScopes/GroupTree.h"

#include <algorithm>

void GroupTree::Cuts::Include(const Cuts& other) noexcept
{
    lowest = std::min(lowest, other.lowest);
    highest = std::max(highest, other.highest);
}

void GroupTree::SetOwnValues(LONG principal, const ProfileTexts& values)
{
    if (!values.empty())
        m_ownValues[principal] = m_table.FromTexts(values);
}

void GroupTree::AddGroup(LONG id, std::vector<LONG> parents)
{
    m_groups[id].parents = std::move(parents);
}

const Combinations& GroupTree::WalkTree(LONG user, std::span<const LONG> groups)
{
    m_path.clear();
    Enter(nullptr, user, groups);
    for (;;) {
        if (!m_path.back().parentsLeft.empty())
            VisitNextParent();
        else if (m_path.size() > 1)
            LeaveGroup();
        else
            break;
    }
    m_table.DropRepeats(m_path.front().candidates);
    return m_path.front().candidates;
}

void GroupTree::Enter(Group* group, LONG id, std::span<const LONG> parents)
{
    if (group) {
        group->state = Group::State::OnPath;
        group->cuts = {m_path.size(), m_path.size()};
    }
    const auto own = m_ownValues.find(id);
    m_path.push_back({group, own == m_ownValues.end() ? nullptr : own->second, parents});
    m_path.back().candidates.reserve(parents.size());
    if (parents.empty())
        Inherit({}, {});
}

void GroupTree::VisitNextParent()
{
    std::span<const LONG>& parentsLeft = m_path.back().parentsLeft;
    const LONG id = parentsLeft.front();
    parentsLeft = parentsLeft.subspan(1);

    const auto found = m_groups.find(id);
    if (found == m_groups.end())
        return Inherit({}, {});
    Group& group = found->second;
    switch (group.state) {
    case Group::State::Unknown:
        return Enter(&group, id, group.parents);
    case Group::State::OnPath:
        return Inherit({}, group.cuts);
    case Group::State::Known:
        return Inherit(group.candidates, group.cuts);
    }
}

void GroupTree::Inherit(const Combinations& inherited, const Cuts& cuts)
{
    Step& step = m_path.back();
    step.cuts.Include(cuts);
    for (const Combination* candidate : inherited)
        step.candidates.push_back(step.own ? m_table.Overlay(candidate, step.own) : candidate);
    if (inherited.empty() && step.own)
        step.candidates.push_back(step.own);
}

// The candidates of a group that lies on a cycle depend on where the walk entered the cycle, so they may be kept only
// as long as a new walk from the group would be cut at the very same places.
void GroupTree::LeaveGroup()
{
    Step step = std::move(m_path.back());
    m_path.pop_back();
    for (Group* dependent : step.dependents)
        dependent->state = Group::State::Unknown;
    m_table.DropRepeats(step.candidates);

    const std::size_t place = m_path.size();
    const bool onCycle = step.cuts.lowest <= place;
    const bool cutOnlyBelow = onCycle && step.cuts.highest < place;
    if (cutOnlyBelow)
        m_path[step.cuts.highest].dependents.push_back(step.group);

    Group& group = *step.group;
    group.state = !onCycle || cutOnlyBelow ? Group::State::Known : Group::State::Unknown;
    group.candidates = std::move(step.candidates);
    // Cycles that close at this group or above it are no concern of the groups below.
    group.cuts = step.cuts.lowest < place ? step.cuts : Cuts();
    Inherit(group.candidates, group.cuts);
}
