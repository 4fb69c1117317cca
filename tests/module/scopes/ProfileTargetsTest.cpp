/*
 * Checks a publication's collection of profile targets through its COM interfaces and against the
 * property bags beneath it. Each test starts from a new publication whose list of targets is
 * empty, fills it through the collection, and reads it back through the collection, a clone, an
 * enumerator or the nested bag itself. The later tests make chosen calls fail by way of
 * FailNthCall and then look at what the list still holds.
 */
#include "Checks.h"
#include "PublicationProfileTargets.h"
#include "support/TestPlatform.h"

#include <gmock/gmock.h>

namespace {

using Target = ISPublicationProfileTarget;
using Targets = ISPublicationProfileTargets;
using IDs = std::vector<LONG>;

class ProfileTargets : public testing::Test {
protected:
    /// Adds a target for each profile.
    void Add(const IDs& profiles) const
    {
        for (const LONG profile : profiles)
            ThrowIfFailed(Get(m_targets, &Targets::Add).OrThrow()->put_ProfileID(profile));
    }

    // OrThrow makes a target without a readable profile ID throw, so a half-made target cannot
    // pass unnoticed in a comparison.
    IDs Profiles() const
    {
        IDs profiles;
        for (const auto& target : GetItems(m_targets).OrThrow())
            profiles.push_back(Get(target, &Target::get_ProfileID).OrThrow());
        return profiles;
    }

    // Reads the nested bag from the publication's properties again at each call. Each target has a
    // bag of its own in it, named by its position counted from one, such as "1".
    CComPtr<ISPropertyCollection> ListBag() const
    {
        return GetNestedBag(Get(m_publication, &ISInfoObject::get_Properties).OrThrow(), WP_PX_PROFILE_TARGETS_W)
            .OrThrow();
    }

    // The platform must stay the first member: the publication is created from it, the targets
    // come from the publication, and destruction runs the other way round.
    TestPlatform m_platform;
    CComPtr<ISPublication> m_publication = InterfaceOf<ISPublication>(m_platform.New(PROGID_PUBLICATION_T));
    CComPtr<Targets> m_targets = Get(m_publication, &ISPublication::get_ProfileTargets).OrThrow();
};

TEST_F(ProfileTargets, ATargetIsAViewOfItsBag)
{
    EXPECT_EQ(Get(m_publication, &ISPublication::get_ProfileTargets).OrThrow(), m_targets);
    const auto added = Get(m_targets, &Targets::Add).OrThrow();
    const auto target = GetItemAt(m_targets, 1).OrThrow();
    EXPECT_NE(target, added);
    // The odd start value shows that a getter that fails leaves the caller's variable as it was.
    LONG id = -7;
    EXPECT_EQ(target->get_ProfileID(&id), E_ITEM_NOT_FOUND);
    EXPECT_EQ(id, -7);

    ASSERT_OK(added->put_ProfileID(1000));
    ASSERT_OK(added->put_TargetID(-5));
    // The BSTR has 11 characters, 6 for the name, the null and 4 after it. What is stored ends at
    // the null.
    ASSERT_OK(added->put_Variable(CComBSTR(std::wstring_view(L"Region\0rest", 11))));
    EXPECT_EQ(Get(target, &Target::get_ProfileID).OrThrow(), 1000);
    EXPECT_EQ(Get(target, &Target::get_TargetID).OrThrow(), -5);
    EXPECT_EQ(Get(target, &Target::get_Variable).OrThrow(), L"Region");

    const auto bag = GetNestedBag(ListBag(), L"1").OrThrow();
    EXPECT_TRUE(SameValue(GetValue(bag, L"PX_ID").OrThrow(), CComVariant(LONG{1000})));
    EXPECT_TRUE(SameValue(GetValue(bag, L"PX_OBJID").OrThrow(), CComVariant(LONG{-5})));
    EXPECT_TRUE(SameValue(GetValue(bag, L"PX_VARIABLE").OrThrow(), CComVariant(L"Region")));

    // A null text counts as set: reading it succeeds and gives null, unlike an ID that was not yet
    // set, which is E_ITEM_NOT_FOUND.
    ASSERT_OK(added->put_Variable(nullptr));
    CComBSTR variable;
    EXPECT_OK(target->get_Variable(variable.Out()));
    EXPECT_EQ(BSTR{variable}, nullptr);

    // This object is bound to the bag without the collection, to reach the class property, which
    // is read through IProfileTargetImpl.
    const auto direct = MakeObject<CComPublicationProfileTarget>();
    ASSERT_OK(direct->Init(CComVariant(bag.Get()), LOCALE_USER_DEFAULT));
    ASSERT_OK(direct->put_UniverseClass(CComBSTR(L"Geography")));
    EXPECT_TRUE(SameValue(GetValue(bag, L"PX_CLASS").OrThrow(), CComVariant(L"Geography")));
    EXPECT_EQ(Get(direct, &IProfileTargetImpl::get_UniverseClass).OrThrow(), L"Geography");
}

TEST_F(ProfileTargets, ConvertsWhatAnotherWriterStored)
{
    const auto target = Get(m_targets, &Targets::Add).OrThrow();
    const auto bag = GetNestedBag(ListBag(), L"1").OrThrow();
    // Values of other types are converted on reading: the text "12" gives 12 and the number 42
    // gives "42", while "twelve" cannot become a number.
    ASSERT_OK(bag->Add(CComBSTR(L"PX_ID"), CComVariant(L"12"), qvPropFlagNone, nullptr));
    ASSERT_OK(bag->Add(CComBSTR(L"PX_OBJID"), CComVariant(L"twelve"), qvPropFlagNone, nullptr));
    ASSERT_OK(bag->Add(CComBSTR(L"PX_VARIABLE"), CComVariant(LONG{42}), qvPropFlagNone, nullptr));
    EXPECT_EQ(Get(target, &Target::get_ProfileID).OrThrow(), 12);
    EXPECT_EQ(Get(target, &Target::get_TargetID).hr, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Get(target, &Target::get_Variable).OrThrow(), L"42");

    // An entry that holds a plain text instead of a bag still counts as the second item, but
    // reading or writing through its target fails.
    ASSERT_OK(GetListView(ListBag()).OrThrow()->Add(CComVariant(L"no bag")));
    const auto unbound = GetItemAt(m_targets, 2).OrThrow();
    EXPECT_EQ(Get(unbound, &Target::get_ProfileID).hr, E_FAIL);
    EXPECT_EQ(unbound->put_Variable(nullptr), E_FAIL);
}

TEST_F(ProfileTargets, ClonesShareTheBagAndEnumeratorsDoNot)
{
    Add({1, 2, 3});
    // The clone takes over the position after the first target. Once 2 is deleted, the second
    // place holds 3, so that is what its Next returns.
    ASSERT_OK(m_targets->Skip(1));
    const auto clone = Get(m_targets, &Targets::Clone).OrThrow();
    const auto enumerator = EnumeratorOf(m_targets);

    ASSERT_OK(m_targets->Delete(CComVariant(LONG{2})));
    EXPECT_EQ(Profiles(), (IDs{1, 3}));
    CComPtr<Target> next;
    ASSERT_OK(clone->Next(1, next.Out(), nullptr));
    EXPECT_EQ(Get(next, &Target::get_ProfileID).OrThrow(), 3);

    ASSERT_OK(m_targets->Clear());
    EXPECT_EQ(Profiles(), IDs());
    EXPECT_EQ(clone->Next(1, next.Out(), nullptr), S_FALSE);
    EXPECT_EQ(clone->Skip(1), S_FALSE);
    // The enumerator was made while there were three targets and still gives all three after
    // Clear.
    EXPECT_EQ(Drain(enumerator).size(), 3U);
}

TEST_F(ProfileTargets, AShortNextWritesALineOfItsOwn)
{
    const LogCapture log("bagenumimpl");
    Target* none = nullptr;
    EXPECT_EQ(m_targets->Next(1, &none, nullptr), S_FALSE);
    EXPECT_THAT(log.Lines(), testing::ElementsAre(testing::EndsWith(L"[-]\t[1]"), testing::EndsWith(L"[1]\t[1]"),
                                                  testing::EndsWith(L"[1]\t[1] [] [false]")));
}

TEST_F(ProfileTargets, RefusesBadArguments)
{
    Add({1});
    const auto target = GetItemAt(m_targets, 1).OrThrow();
    EXPECT_EQ(GetItemAt(m_targets, 2).hr, E_ITEM_NOT_FOUND);
    // Positions start at one, so zero is outside the list even when it has an item.
    EXPECT_EQ(m_targets->Delete(CComVariant(LONG{0})), E_ITEM_NOT_FOUND);
    EXPECT_EQ(m_targets->Delete(CComVariant(target.Get())), E_ITEM_NOT_FOUND);
    EXPECT_EQ(m_targets->Delete(CComVariant(static_cast<IDispatch*>(nullptr))), E_NOINTERFACE);

    const std::function<HRESULT()> nullPointers[] = {
        [&] { return m_targets->Add(nullptr); },       [&] { return m_targets->get_Count(nullptr); },
        [&] { return m_targets->_NewEnum(nullptr); },  [&] { return target->get_TargetID(nullptr); },
        [&] { return target->get_Variable(nullptr); },
    };
    for (const auto& call : nullPointers) {
        EXPECT_EQ(call(), E_POINTER);
        ExpectReport(MSG_NULL_POINTER, CLSID_Publication, GUID_NULL);
    }
    EXPECT_EQ(Profiles(), IDs{1});
}

TEST_F(ProfileTargets, ACountThatCannotBeReadIsNoEmptyCollection)
{
    Add({1});
    CComPtr<Target> target;
    // Taken for zero, an unreadable count would let these calls end as they do on an empty list,
    // for instance with S_FALSE.
    const std::function<HRESULT()> reads[] = {
        [&] { return m_targets->Next(1, target.Out(), nullptr); },
        [&] { return m_targets->Skip(1); },
        [&] { return Get(m_targets, &Targets::_NewEnum).hr; },
        [&] { return m_targets->Clear(); },
    };
    for (const auto& read : reads) {
        const FailNthCall fault(1, "get_Count");
        EXPECT_EQ(read(), E_INJECTED);
    }
}

TEST_F(ProfileTargets, AFailedAddLeavesNoEmptyTarget)
{
    Add({1});
    // Fails the first call inside Add, then the second, and so on, until Add needs fewer than n
    // calls and goes through.
    for (int n = 1;; ++n) {
        const FailNthCall fault(n);
        const HRESULT hr = Get(m_targets, &Targets::Add).hr;
        if (!fault.Fired()) {
            EXPECT_OK(hr);
            break;
        }
        EXPECT_TRUE(FAILED(hr)) << fault.FailedMethod();
        EXPECT_EQ(Profiles(), IDs{1}) << fault.FailedMethod();
    }
}

TEST_F(ProfileTargets, AFailedClearKeepsTheFirstTargets)
{
    Add({1, 2, 3});
    // Clear deletes from the end: 3 goes first, the second Delete fails on 2, and 1 and 2 remain.
    const FailNthCall fault(2, "Delete");
    EXPECT_EQ(m_targets->Clear(), E_INJECTED);
    EXPECT_EQ(Profiles(), (IDs{1, 2}));
}

} // namespace
