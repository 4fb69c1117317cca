// Directories of any size for the benchmarks, written through the platform's interfaces into a temporary store.
// The same shape always gives the same directory. For one thread.
#pragma once

#include "api/Directory.h"
#include "support/TestPlatform.h"
#include "vklib/FunctionRef.h"

#include <compare>

struct DirectoryShape {
    LONG users = 0;
    /// Every user holds a value of the third profile that nobody else does.
    bool ownValues = false;
    /// A user's second group is any group at all, rather than one of the ten that follow its first.
    bool scattered = true;
    /// When not 0, the groups are that many stacked diamonds with a value at the top and the users at the bottom.
    LONG diamonds = 0;
    /// When not 0, and without diamonds, the groups are that many, all each other's members, and the users are in the
    /// first of them. Each of the others holds a value of its own. With neither, there is a group for each 100 users,
    /// in a tree of fan-out 10, and each user belongs to two: one shared with its neighbours by ID, and one picked at
    /// random.
    LONG tangle = 0;
    /// When not 0, and without diamonds or a tangle, the groups are that many in a ring, each a member of the next and
    /// the last of the first, with a value on the one halfway round, and user N is in group N modulo the ring.
    LONG ring = 0;
    /// Groups with no members and no values, beside the others.
    LONG spareGroups = 0;

    // NOLINTNEXTLINE(modernize-use-nullptr): the check mistakes the generated comparisons with 0
    friend auto operator<=>(const DirectoryShape&, const DirectoryShape&) = default;
};

/// Three profiles, the groups, the users, and a publication that is sent to the top group.
class GeneratedDirectory {
public:
    /// Generated on the first request, and kept until the program ends.
    static GeneratedDirectory& Of(const DirectoryShape& shape);

    explicit GeneratedDirectory(const DirectoryShape& shape);

    TestPlatform& Platform() noexcept { return m_platform; }
    LONG TopGroup() const { return m_groups.front(); }
    /// One without subgroups. In a tree of any size it has about 200 members.
    LONG LastGroup() const { return m_groups.back(); }
    const std::vector<LONG>& Profiles() const noexcept { return m_profiles; }
    LONG Publication() const noexcept { return m_publication; }

private:
    void AddGroupTree(LONG count);
    void AddDiamonds(LONG count);
    /// `count` groups, each a member of those that `isParent` names by place.
    std::vector<CComPtr<ISUserGroupObject>>
    AddLinkedGroups(LONG count, FunctionRef<bool(std::size_t member, std::size_t parent)> isParent);
    void AddTangle(LONG count);
    void AddRing(LONG count);
    void AddUsers(const DirectoryShape& shape);
    void AddPublication();

    /// A new object in the current batch. Starting a new batch commits the one before.
    CComPtr<ISInfoObject> Add(std::wstring_view progId, const std::wstring& title);
    CComPtr<ISPrincipalProfileValues> AddGroup(const std::vector<LONG>& parents);
    void Commit();

    TestPlatform m_platform;
    CComPtr<ISObjectCollection> m_batch;
    std::vector<LONG> m_profiles;
    std::vector<LONG> m_groups;
    LONG m_publication = 0;
};
