#include "com/Object.h"

#include "com/EnumVariant.h"
#include "com/Result.h"
#include "support/Allocations.h"
#include "support/Probes.h"

namespace {

struct IFirst : IUnknown {
    static constexpr IID iid = Guid(L"{5C0B1A00-0000-4000-8000-000000000011}");
};

struct ISecond : IUnknown {
    static constexpr IID iid = Guid(L"{5C0B1A00-0000-4000-8000-000000000012}");
};

class Inner : public Implements<ISecond> {};

class Outer : public Implements<IFirst> {
public:
    explicit Outer(int* alive) : m_alive(alive) { ++*m_alive; }
    ~Outer() override { --*m_alive; }

protected:
    HRESULT FinalConstruct() noexcept override
    {
        return CComAggObject<Inner>::CreateInstance(GetControllingUnknown(), m_inner.Out());
    }

    HRESULT QueryOtherInterface(REFIID riid, void** ppv) noexcept override
    {
        return m_inner->QueryInterface(riid, ppv);
    }

private:
    int* m_alive;
    CComPtr<IUnknown> m_inner;
};

TEST(Aggregation, GivesTwoObjectsOneIdentityAndOneLifetime)
{
    int alive = 0;
    CComPtr<IFirst> first = MakeObject<Outer>(&alive);
    CComPtr<ISecond> second = InterfaceOf<ISecond>(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(InterfaceOf<IUnknown>(second), InterfaceOf<IUnknown>(first));
    EXPECT_EQ(InterfaceOf<IFirst>(second), first);
    EXPECT_EQ(GetInterface<IMarshal>(second).hr, E_NOINTERFACE);

    first.Reset();
    EXPECT_EQ(alive, 1);
    second.Reset();
    EXPECT_EQ(alive, 0);
}

TEST(Object, IsDestroyedWhenItsCreationFails)
{
    int alive = 0;
    ObjectPtr<Outer> object;
    EXPECT_OK(SweepAllocations([&] { return CComObject<Outer>::CreateInstance(object, &alive); },
                               [&](HRESULT hr) {
                                   EXPECT_EQ(hr, E_OUTOFMEMORY);
                                   EXPECT_EQ(alive, 0);
                               }));
    EXPECT_EQ(alive, 1);
}

TEST(ReferenceCount, DoesNotReachZeroTwice)
{
    ReferenceCount count;
    count.Increment();
    ASSERT_EQ(count.Decrement(), 0U);
    count.Increment();
    EXPECT_NE(count.Decrement(), 0U);
}

TEST(EnumVariant, HandsOutCopiesAndItsClonesMoveOnTheirOwn)
{
    CComPtr<IUnknown> created;
    ASSERT_OK(CreateEnumVariant({CComVariant(L"a"), CComVariant(L"b"), CComVariant(L"c")}, created.Out()));
    const auto values = InterfaceOf<IEnumVARIANT>(created);
    ASSERT_OK(values->Skip(1));
    const auto clone = Get(values, &IEnumVARIANT::Clone).OrThrow();

    CComVariant got[3];
    ULONG fetched = 9;
    EXPECT_EQ(values->Next(2, got, nullptr), E_POINTER);
    const HRESULT atEnd = SweepAllocations([&] { return values->Next(3, got, &fetched); },
                                           [&](HRESULT hr) {
                                               EXPECT_EQ(hr, E_OUTOFMEMORY);
                                               EXPECT_EQ(fetched, 0U);
                                           });
    EXPECT_EQ(atEnd, S_FALSE);
    EXPECT_EQ(fetched, 2U);
    EXPECT_EQ(AsText(got[1]), L"c");
    EXPECT_EQ(values->Skip(1), S_FALSE);

    ASSERT_OK(values->Reset());
    ASSERT_OK(clone->Next(1, got[0].Out(), nullptr));
    EXPECT_EQ(AsText(got[0]), L"b");
}

} // namespace
