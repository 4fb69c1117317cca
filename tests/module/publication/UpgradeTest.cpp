// Publications that an older version stored, as the repository hands them out and stores them again.
#include "api/Scheduling.h"
#include "repository/Kinds.h"
#include "support/Bags.h"
#include "support/Probes.h"
#include "support/TestPlatform.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

constexpr LONG SALES = 1300, INGRID = 1200;
constexpr LONG OLD = 1900, CURRENT = 1901;
constexpr wchar_t PASSWORD[] = L"s3cret";
constexpr wchar_t USER_NAME[] = L"PX_USERNAME";

/// Ingrid may edit what is in Sales, but not choose where it goes.
constexpr char OBJECTS[] = R"({
    "folders": [{"id": 1300, "name": "Sales"}],
    "users": [{"id": 1200, "name": "ingrid"}],
    "publications": [
        {"id": 1900, "name": "Old", "parent": 1300, "stored": {"version": 900, "properties": {
            "PX_SCHEDULEINFO": {"PX_DESTINATION": {"PX_PROGID": "QuarlinVantor.Ftp",
                "PX_DEST_SCHEDULEOPTIONS": {"PX_USERNAME": "sales", "PX_PASSWORD": "s3cret"}}}}}},
        {"id": 1901, "name": "Current", "parent": 1300}],
    "rights": [{"principal": 1200, "object": 1300, "rights": [3, 6]}]
})";

enum class Form { Old, Upgraded, Mixed };

BagRef ScheduleOf(ISInfoObject* object)
{
    return Then(Get(object, &ISInfoObject::get_SchedulingInfo), &ISScheduleSettings::get_Properties).OrThrow();
}

BagRef OptionsOf(ISPropertyCollection* destination)
{
    return GetNestedBag(destination, WP_PX_DEST_SCHEDULEOPTIONS_W).OrThrow();
}

/// The old form, or the upgraded one, each in full; anything else is a mix.
Form FormOf(ISInfoObject* object)
{
    const BagRef schedule = ScheduleOf(object);
    const bool versioned = Has(PropertiesOf(object), repository::WP_PX_VERSION_W);
    if (Has(schedule, WP_PX_DESTINATION_W)) {
        const BagRef options = OptionsOf(GetNestedBag(schedule, WP_PX_DESTINATION_W).OrThrow());
        const bool old = versioned && !Has(schedule, WP_PX_DESTINATIONS_W) && !Has(options, WP_PX_CRED_KEY_W) &&
                         TextOf(options, WP_PX_PASSWORD_W) == PASSWORD;
        return old ? Form::Old : Form::Mixed;
    }
    const BagRef list = GetNestedBag(schedule, WP_PX_DESTINATIONS_W).OrThrow();
    const BagRef options = OptionsOf(GetNestedBag(list, L"1").OrThrow());
    const QvPropFlags kept = qvPropFlagEncrypted | CWireObject::ePropHidden;
    const bool upgraded = !versioned && AsLong(GetValue(list, WP_PX_TOTAL_W).OrThrow()) == 1 &&
                          TextOf(options, USER_NAME) == L"sales" && TextOf(options, WP_PX_PASSWORD_W) == L"********" &&
                          TextOf(options, WP_PX_CRED_KEY_W) == PASSWORD &&
                          (FlagsOf(options, WP_PX_CRED_KEY_W) & kept) == kept &&
                          AsBool(GetValue(options, WP_PX_SMTP_ENABLEATTACHMENTS_W).OrThrow()) == true;
    return upgraded ? Form::Upgraded : Form::Mixed;
}

class Upgrade : public testing::Test {
protected:
    /// How often the publication's upgrade has run.
    std::size_t Upgrades() const
    {
        const auto lines = m_log.Lines();
        return static_cast<std::size_t>(std::ranges::count_if(lines, [](const SWCharString& line) {
            return line.find(L"IN:\t[ICategoryContent::UpdateInfoObject]") != SWCharString::npos;
        }));
    }

    TestPlatform m_platform{OBJECTS};
    LogCapture m_log{"CategoryContent"};
};

TEST_F(Upgrade, AnOldPublicationIsHandedOutUpgradedAndStoredSoWithItsNextSave)
{
    const CComPtr<ISInfoObject> old = m_platform.Open(OLD);
    EXPECT_EQ(FormOf(old), Form::Upgraded);
    const auto destinations =
        Then(Get(old, &ISInfoObject::get_SchedulingInfo), &ISScheduleSettings::get_Destinations).OrThrow();
    const auto first = GetItemAt(destinations, 1).OrThrow();
    EXPECT_EQ(Get(first, &ISDestination::get_Name).OrThrow(), PROGID_FTP_W);
    EXPECT_EQ(Upgrades(), 1U);

    // Until it is saved the store keeps the old form, which the next reader gets upgraded too, also when the query
    // selected nothing that the upgrade reads.
    const auto selected =
        RunQuery(m_platform.InfoStore(), L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_ID = 1900").OrThrow();
    EXPECT_EQ(FormOf(GetItemAt(selected, 1).OrThrow()), Form::Upgraded);
    EXPECT_EQ(Upgrades(), 2U);

    ASSERT_OK(old->put_Title(CComBSTR(L"Renamed")));
    ASSERT_OK(old->Save());
    m_platform.Reopen();
    const CComPtr<ISInfoObject> stored = m_platform.Open(OLD);
    EXPECT_EQ(FormOf(stored), Form::Upgraded);
    EXPECT_EQ(Get(stored, &ISInfoObject::get_Title).OrThrow(), L"Renamed");
    EXPECT_EQ(Upgrades(), 2U);
}

TEST_F(Upgrade, APublicationOfTheCurrentVersionIsNotTouched)
{
    const CComPtr<ISInfoObject> current = m_platform.Open(CURRENT);
    EXPECT_EQ(Upgrades(), 0U);
    EXPECT_FALSE(Has(ScheduleOf(current), WP_PX_DESTINATIONS_W));
    EXPECT_FALSE(Has(PropertiesOf(current), repository::WP_PX_VERSION_W));
}

TEST_F(Upgrade, AFailureOfAnyStepLosesNothingAndLeavesTheOldForm)
{
    int keptOld = 0;
    for (CallSweep sweep; sweep.Next();) {
        SCOPED_TRACE(sweep.Round());
        CComPtr<ISInfoObject> old;
        sweep.Run([&] { return CatchAll([&] { old = m_platform.Open(OLD); }); });
        if (!old)
            continue;
        const Form form = FormOf(old);
        ASSERT_NE(form, Form::Mixed);
        if (form == Form::Upgraded)
            continue;

        // Saved in its old form, it is upgraded when it is read again.
        ++keptOld;
        ASSERT_OK(old->put_Description(CComBSTR(L"Kept")));
        ASSERT_OK(old->Save());
        EXPECT_EQ(FormOf(m_platform.Open(OLD)), Form::Upgraded);
    }
    EXPECT_GT(keptOld, 10);
}

TEST_F(Upgrade, WhoMayEditSavesTheUpgradeButMayNotChangeTheDestination)
{
    const CComPtr<ISInfoObject> renamed = m_platform.Open(OLD, INGRID);
    ASSERT_OK(renamed->put_Title(CComBSTR(L"Renamed")));
    ASSERT_OK(renamed->Save());
    EXPECT_EQ(FormOf(m_platform.Open(OLD)), Form::Upgraded);

    const CComPtr<ISInfoObject> redirected = m_platform.Open(OLD, INGRID);
    const BagRef list = GetNestedBag(ScheduleOf(redirected), WP_PX_DESTINATIONS_W).OrThrow();
    Put(OptionsOf(GetNestedBag(list, L"1").OrThrow()), USER_NAME, L"somebody");
    EXPECT_EQ(redirected->Save(), E_COMMIT_SPECIAL);
}

TEST_F(Upgrade, OnlyTheRepositoryWritesTheLayoutVersion)
{
    const CComPtr<ISInfoObject> current = m_platform.Open(CURRENT, INGRID);
    Put(PropertiesOf(current), repository::WP_PX_VERSION_W, 900);
    EXPECT_EQ(current->Save(), E_COMMIT_SPECIAL);
}

} // namespace
