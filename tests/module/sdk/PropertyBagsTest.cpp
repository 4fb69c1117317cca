/*
 * Checks the helpers that copy and empty property bags, with attention to flags, nested bags and
 * credentials. The fixture puts a source and a target bag into the properties of the wrapped
 * object; tests fill the source, run a helper and inspect the target. Besides the values, the
 * tests look at the flags of the copies, since a credential has to end up both encrypted and
 * hidden.
 */
#include "PluginFixture.h"

#include "common/DestinationHelper.h"
#include "common/propbagutil.h"

using testing::ElementsAre;

namespace {

constexpr QvPropFlags SECRET = qvPropFlagEncrypted | CWireObject::ePropHidden;

class PropertyBags : public PluginFixture {
protected:
    HRESULT CopyDestination(bool checkProgID) const
    {
        // The two identifiers are passed on for error reports, and the tests below expect them
        // there.
        return CopyDestinationProperties(m_source, m_target, checkProgID, IID_ISInfoObject, CLSID_Publication);
    }

    // Both bags live inside m_bag, which the base class has set up by the time these members are
    // initialised.
    const BagRef m_source = PutBag(m_bag, L"SOURCE");
    const BagRef m_target = PutBag(m_bag, L"TARGET");
};

TEST_F(PropertyBags, ACopyLeavesOutOnlyPlainTransientProperties)
{
    Put(m_source, L"PLAIN", 7, CWireObject::ePropHidden);
    Put(m_source, L"PASSING", 8, qvPropFlagTransient);
    // A transient bag is copied even when transient values are left out, with its content and its
    // flag.
    Put(PutBag(m_source, L"NESTED", qvPropFlagTransient), L"INNER", L"deep");

    ASSERT_OK(CopyPropertyBag(m_target, m_source, false));
    EXPECT_EQ(FlagsOf(m_target, L"PLAIN"), CWireObject::ePropHidden);
    EXPECT_FALSE(Has(m_target, L"PASSING"));
    EXPECT_EQ(FlagsOf(m_target, L"NESTED"), qvPropFlagBag | qvPropFlagTransient);
    EXPECT_EQ(TextOf(GetNestedBag(m_target, L"NESTED").OrThrow(), L"INNER"), L"deep");

    ASSERT_OK(CopyPropertyBag(m_target, m_source, true));
    // The value was stored as the number 8; TextOf reads it as text.
    EXPECT_EQ(TextOf(m_target, L"PASSING"), L"8");
    EXPECT_OK(CopyPropertyBag(nullptr, m_source, true));
}

TEST_F(PropertyBags, AnEncryptedCredentialIsHiddenInTheCopyAtAnyDepth)
{
    const BagRef nested = PutBag(m_source, L"NESTED");
    // Encrypted but not hidden, which the copy reports by one assertion and corrects by adding the
    // hidden flag. The plain property beside it keeps its flags.
    Put(nested, WP_PX_CRED_KEY_W, L"s3cret", qvPropFlagEncrypted);
    Put(nested, WP_PX_CUSTOM_CRED_KEY_W, L"public");

    const LogCapture log("propbagutil");
    ASSERT_OK(CopyPropertyBag(m_target, m_source, false));
    EXPECT_THAT(log.Assertions(), ElementsAre(L"IsPropBitSet(orgFlags, CWireObject::ePropHidden)"));
    const BagRef copy = GetNestedBag(m_target, L"NESTED").OrThrow();
    EXPECT_EQ(FlagsOf(copy, WP_PX_CRED_KEY_W), SECRET);
    EXPECT_EQ(FlagsOf(copy, WP_PX_CUSTOM_CRED_KEY_W), qvPropFlagNone);

    ASSERT_OK(CopyCredentialProperties(m_target, nested));
    EXPECT_EQ(TextOf(m_target, WP_PX_CRED_KEY_W), L"s3cret");
    EXPECT_FALSE(Has(m_target, WP_PX_CUSTOM_CRED_KEY_W));
}

TEST_F(PropertyBags, ACopyThatMissedSomethingFails)
{
    Put(m_source, WP_PX_CRED_KEY_W, L"s3cret", SECRET);
    Put(PutBag(m_source, L"NESTED"), L"INNER", 1);
    for (CallSweep sweep; sweep.Next();) {
        SCOPED_TRACE(sweep.Round());
        // The target is reused in each round, so it is emptied first and cannot pass off leftovers
        // of an earlier round as copied.
        const HRESULT hr = sweep.Run([&] { return CopyPropertyBag(m_target, m_source, false, CopyInto::Emptied); });
        ASSERT_EQ(hr, sweep.Expected());
    }
}

TEST_F(PropertyBags, DeletingAllGoesOnAfterAFailure)
{
    for (const wchar_t* name : {L"A", L"B", L"C"})
        Put(m_source, name, 1);
    // B is second from either end, so it is the one left over. A and C are gone, and the result is
    // still true; false is the answer to a null bag.
    const FailNthCall failure(2, "Delete");
    EXPECT_TRUE(DeleteAllProperties(m_source));
    EXPECT_EQ(GetCount(m_source).OrThrow(), 1);
    EXPECT_TRUE(Has(m_source, L"B"));
    EXPECT_FALSE(DeleteAllProperties(nullptr));
}

TEST_F(PropertyBags, ADestinationIsCopiedWholeOrIntoItsOwnKind)
{
    Put(m_source, WP_PX_PROGID_W, PROGID_FTP_W);
    Put(m_source, L"OTHER", 1);
    // A source without schedule options is refused.
    EXPECT_EQ(Reported(CopyDestination(false)), (Report{E_INVALIDARG, 42250, CLSID_Publication, IID_ISInfoObject}));

    Put(PutBag(m_source, WP_PX_DEST_SCHEDULEOPTIONS_W), WP_PX_CRED_KEY_W, L"s3cret", qvPropFlagEncrypted);
    ASSERT_OK(CopyDestination(false));
    EXPECT_FALSE(Has(m_target, L"OTHER"));
    EXPECT_EQ(FlagsOf(GetNestedBag(m_target, WP_PX_DEST_SCHEDULEOPTIONS_W).OrThrow(), WP_PX_CRED_KEY_W), SECRET);
    // Passes the kind check because the copy before it gave the target the same ProgID as the
    // source.
    EXPECT_OK(CopyDestination(true));

    Put(m_target, WP_PX_PROGID_W, PROGID_SMTP_W);
    // FTP options do not go into an SMTP destination, and the refused copy leaves the target's
    // ProgID as it was.
    EXPECT_EQ(Reported(CopyDestination(true)), (Report{E_UNEXPECTED, 49825, CLSID_Publication, IID_ISInfoObject}));
    EXPECT_EQ(TextOf(m_target, WP_PX_PROGID_W), PROGID_SMTP_W);
}

} // namespace
