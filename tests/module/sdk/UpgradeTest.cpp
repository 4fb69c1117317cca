#include "PluginFixture.h"

#include "api/Scheduling.h"
#include "vklib/Scrambler.h"

namespace {

class Upgrade : public PluginFixture {
protected:
    /// Gives the schedule a single destination in the old layout, and answers its options.
    BagRef PutOldDestination() const
    {
        m_schedule->Delete(CComVariant(WP_PX_DESTINATIONS_W));
        const BagRef destination = PutBag(m_schedule, WP_PX_DESTINATION_W);
        Put(destination, WP_PX_PROGID_W, PROGID_FTP_W);
        BagRef options = PutBag(destination, WP_PX_DEST_SCHEDULEOPTIONS_W);
        Put(options, WP_PX_PASSWORD_W, m_scrambled);
        return options;
    }

    BagRef NewOptions() const
    {
        const BagRef first = GetNestedBag(GetNestedBag(m_schedule, WP_PX_DESTINATIONS_W).OrThrow(), L"1").OrThrow();
        return GetNestedBag(first, WP_PX_DEST_SCHEDULEOPTIONS_W).OrThrow();
    }

    const SWCharString m_scrambled = SScrambler::EncryptPasswordDB(L"s3cret");
    const CComPtr<ISScheduleSettings> m_settings = Get(m_object, &ISInfoObject::get_SchedulingInfo).OrThrow();
    const BagRef m_schedule = Get(m_settings, &ISScheduleSettings::get_Properties).OrThrow();
};

TEST_F(Upgrade, LeavesAScheduleWithoutADestinationAlone)
{
    EXPECT_OK(Wrap()->UpdateInfoObject(900));
    EXPECT_FALSE(Has(m_schedule, WP_PX_DESTINATIONS_W));
}

TEST_F(Upgrade, MovesTheDestinationAndItsPasswordWhichSomeVersionsScrambled)
{
    for (const auto& [version, scrambled] : {std::pair{800, false}, {801, true}, {999, true}, {1000, false}}) {
        SCOPED_TRACE(version);
        PutOldDestination();
        ASSERT_OK(Wrap()->UpdateInfoObject(version));

        EXPECT_FALSE(Has(m_schedule, WP_PX_DESTINATION_W));
        const auto destinations = GetItems(Get(m_settings, &ISScheduleSettings::get_Destinations).OrThrow()).OrThrow();
        EXPECT_EQ(destinations.size(), 1U);
        const BagRef options = NewOptions();
        EXPECT_EQ(TextOf(options, WP_PX_PASSWORD_W), L"********");
        EXPECT_EQ(TextOf(options, WP_PX_CRED_KEY_W), scrambled ? L"s3cret" : m_scrambled);
        EXPECT_EQ(FlagsOf(options, WP_PX_CRED_KEY_W), 0x01800000);
        EXPECT_EQ(Has(options, WP_PX_SMTP_ENABLEATTACHMENTS_W), scrambled);
    }
}

TEST_F(Upgrade, KeepsAChoiceOfAttachmentsAndNeedsNoPassword)
{
    Put(PutOldDestination(), WP_PX_SMTP_ENABLEATTACHMENTS_W, false);
    ASSERT_OK(Wrap()->UpdateInfoObject(900));
    EXPECT_EQ(AsBool(GetValue(NewOptions(), WP_PX_SMTP_ENABLEATTACHMENTS_W).OrThrow()), false);

    PutOldDestination()->Delete(CComVariant(WP_PX_PASSWORD_W));
    ASSERT_OK(Wrap()->UpdateInfoObject(900));
    EXPECT_FALSE(Has(NewOptions(), WP_PX_CRED_KEY_W));
}

TEST_F(Upgrade, NoFailureLosesThePassword)
{
    const auto plugin = Wrap();
    for (CallSweep sweep; sweep.Next();) {
        SCOPED_TRACE(sweep.Round());
        const BagRef old = PutOldDestination();
        const HRESULT hr = sweep.Run([&] { return plugin->UpdateInfoObject(900); });

        const BagRef options = Has(m_schedule, WP_PX_DESTINATION_W) ? old : NewOptions();
        if (Has(options, WP_PX_CRED_KEY_W)) {
            EXPECT_EQ(TextOf(options, WP_PX_CRED_KEY_W), L"s3cret");
        } else {
            EXPECT_EQ(TextOf(options, WP_PX_PASSWORD_W), m_scrambled);
            EXPECT_TRUE(FAILED(hr) || options == old);
        }
    }
}

TEST_F(Upgrade, LooksAtTheFilesOnlyBeforeVersion1100)
{
    const auto plugin = Wrap();
    const FailNthCall failure(1, "get_Files");
    EXPECT_OK(plugin->UpdateInfoObject(1100));
    EXPECT_EQ(plugin->UpdateInfoObject(1099), E_INJECTED);
}

} // namespace
