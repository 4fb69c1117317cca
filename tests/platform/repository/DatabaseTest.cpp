/*
 * Checks two helpers for lists of IDs: one sorts a list in place and drops duplicates, the other
 * reports the first and last ID of a dense ascending list and whether it has gaps.
 */
#include "repository/store/Database.h"

#include <gmock/gmock.h>

namespace {

using repository::Ids;

TEST(SortIds, GivesEachOnceInAscendingOrderHoweverTheyLie)
{
    const std::pair<Ids, Ids> cases[] = {
        {{}, {}},
        {{5, 5, 5}, {5}},
        {{1, 2, 2, 3}, {1, 2, 3}},
        {{9, 7, 8, 7, 9, 10}, {7, 8, 9, 10}},
        {{3, -2, 0, -2, 1}, {-2, 0, 1, 3}},
        {{1'000'000, 12, 1'000'000, 40'000}, {12, 40'000, 1'000'000}},
        {{INT32_MAX, INT32_MIN, 0, INT32_MAX}, {INT32_MIN, 0, INT32_MAX}},
    };
    for (auto [ids, expected] : cases) {
        repository::SortIds(ids);
        EXPECT_EQ(ids, expected);
    }
}

TEST(CloseRange, TakesOnlyIdsThatAscendAndLieCloseTogether)
{
    const auto range = [](const Ids& ids) {
        const auto found = repository::CloseRange(ids);
        // A refused list becomes (0, 0, false), which no accepted list here can give, as their IDs
        // are all positive.
        return found ? std::tuple(found->first, found->last, found->gapless) : std::tuple(0, 0, false);
    };
    EXPECT_EQ(range({4, 5, 6}), std::tuple(4, 6, true));
    EXPECT_EQ(range({4, 6, 7, 9}), std::tuple(4, 9, false));
    EXPECT_EQ(range({4}), std::tuple(4, 4, true));
    // In turn: empty, too far apart, descending, repeated, and the widest span that 32-bit IDs
    // allow.
    for (const Ids& apart : {Ids{}, Ids{4, 9}, Ids{5, 4}, Ids{4, 4, 5}, Ids{INT32_MIN, INT32_MAX}})
        EXPECT_EQ(range(apart), std::tuple(0, 0, false));
}

} // namespace
