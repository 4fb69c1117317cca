/*
 * Checks the containers by what a caller can observe: counts and capacities, the order of
 * elements, lookup results and the number of live objects. That last number comes from Counted,
 * which keeps it in an int of the test, so the int has to outlive each container and pointer that
 * can still release a Counted.
 */
#include "vklib/Containers.h"

#include "vklib/RefCount.h"

#include <gmock/gmock.h>

namespace {

class Counted : public CRefCount {
public:
    explicit Counted(int* alive) : m_alive(alive) { ++*m_alive; }
    ~Counted() override { --*m_alive; }

private:
    int* m_alive;
};

using CountedPtr = CSmartRefCountPtr<Counted>;

TEST(PXArray, GrowsInStepsAndNeverShrinksItsStorage)
{
    // With a growBy of -1, growth reserves an eighth of the old count: 39 / 8 is 4, hence 43,
    // while 9000 / 8 is cut to 1024, hence 10024. A new size beyond that step, such as 45 from 39,
    // is taken exactly.
    const struct {
        std::size_t count, newSize;
        LONG growBy;
        std::size_t capacity;
    } cases[] = {
        {39, 45, -1, 45},    {39, 41, -1, 43}, {40, 41, -1, 45},
        {100, 101, 10, 110}, {10, 0, -1, 10},  {9000, 9001, -1, 10024},
    };
    for (const auto& row : cases) {
        PXArray<LONG> array;
        array.SetSize(row.count);
        array.SetSize(row.newSize, row.growBy);
        EXPECT_EQ(array.GetCount(), row.newSize);
        EXPECT_EQ(array.GetCapacity(), row.capacity) << row.count << " to " << row.newSize;
    }
}

TEST(Containers, OwnTheReferencesOfTheirElements)
{
    int alive = 0;
    PXArray<CountedPtr> array;
    array.Add(MakeRefCounted<Counted>(&alive));
    EXPECT_EQ(array.Add(MakeRefCounted<Counted>(&alive)), 1U);

    PXMap<LONG, CountedPtr> map;
    map.SetAt(1, array[1]);
    // Cutting the array drops its reference to the second object, which now lives on through the
    // map alone; overwriting key 1 below then destroys it.
    array.SetSize(1);
    EXPECT_EQ(alive, 2);
    map.SetAt(1, array[0]);
    EXPECT_EQ(alive, 1);

    CountedPtr found;
    EXPECT_TRUE(map.Lookup(1, found));
    EXPECT_FALSE(map.Lookup(2, found));
    map.RemoveAll();
    array.RemoveAll();
    // The one object left is held by found, so the failed lookup of key 2 did not clear it.
    EXPECT_EQ(alive, 1);
    found.Attach(nullptr);
    EXPECT_EQ(alive, 0);
}

TEST(PXMap, OrdersTextKeysByLengthFirst)
{
    PXMap<SWCharMapStringCI, LONG> map;
    map.SetAt(SWCharMapStringCI(L"aa"), 1);
    map.SetAt(SWCharMapStringCI(L"z"), 2);
    map.SetAt(SWCharMapStringCI(L"AA"), 3);
    // "AA" equals "aa" without case, so it replaced the value 1 by 3 and added no entry; "z" comes
    // first because it is shorter.
    EXPECT_THAT(std::vector(map.begin(), map.end()),
                testing::ElementsAre(testing::Pair(testing::_, 2), testing::Pair(testing::_, 3)));
    EXPECT_TRUE(SMapString(L"AA") < SMapString(L"aa"));
}

TEST(PXSet, KeepsItsIndexesUpToDate)
{
    PXSet<LONG> set{11};
    // The index is added after 11 and must pick it up. A positive result puts a first: 35 against
    // 11 gives 3 - 1 = 2. Since 35 and 31 compare as equal here, removing 31 must find that very
    // element and not its neighbour.
    const auto& byDescendingTens = set.AddIndex([](const LONG& a, const LONG& b) { return a / 10 - b / 10; });
    EXPECT_TRUE(set.Add(35));
    EXPECT_TRUE(set.Add(20));
    EXPECT_TRUE(set.Add(31));
    EXPECT_FALSE(set.Add(20));
    EXPECT_TRUE(set.Remove(31));
    EXPECT_TRUE(set.Remove(20));

    EXPECT_THAT(std::vector(set.begin(), set.end()), testing::ElementsAre(11, 35));
    EXPECT_THAT(std::vector(byDescendingTens.begin(), byDescendingTens.end()),
                testing::ElementsAre(testing::Pointee(35), testing::Pointee(11)));
}

} // namespace
