// Publications that an older version stored, as the repository hands them out and stores them again.
#include "api/Scheduling.h"
#include "repository/Kinds.h"
#include "support/Bags.h"
#include "support/PageClient.h"
#include "support/Probes.h"
#include "support/TestPlatform.h"
#include "vklib/Scrambler.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <ostream>

namespace {

constexpr LONG INGRID = 1200;
constexpr LONG OLD = 1900, CURRENT = 1901;
// Has to equal the PX_PASSWORD in OBJECTS, because FormOf looks for it in the old place and in the
// new one.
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
    // The layout version stands only on an object in the old form. The upgrade removes it, so
    // finding it beside a list of destinations means a mix.
    const bool versioned = Has(PropertiesOf(object), repository::WP_PX_VERSION_W);
    if (Has(schedule, WP_PX_DESTINATION_W)) {
        const BagRef options = OptionsOf(GetNestedBag(schedule, WP_PX_DESTINATION_W).OrThrow());
        // The version and the readable password must still be there, and nothing of the new form
        // beside them. A rollback that left behind a list or a credential key therefore counts as
        // mixed, not as old.
        const bool old = versioned && !Has(schedule, WP_PX_DESTINATIONS_W) && !Has(options, WP_PX_CRED_KEY_W) &&
                         TextOf(options, WP_PX_PASSWORD_W) == PASSWORD;
        return old ? Form::Old : Form::Mixed;
    }
    const BagRef list = GetNestedBag(schedule, WP_PX_DESTINATIONS_W).OrThrow();
    // The entries of a list are nested bags named by their position, counted from 1.
    const BagRef options = OptionsOf(GetNestedBag(list, L"1").OrThrow());
    const QvPropFlags kept = qvPropFlagEncrypted | CWireObject::ePropHidden;
    // The password has moved to the credential key and left a mask of eight asterisks in its old
    // place. Both flags in kept are required there, while other flags may be set too. The user
    // name has to come through unchanged.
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
        // The count runs on over the whole test and does not start again with each opening, so a
        // test compares totals: 1 after the first reader, 2 after the second, and still 2 when a
        // later reader needed no upgrade.
        const auto lines = m_log.Lines();
        return static_cast<std::size_t>(std::ranges::count_if(lines, [](const SWCharString& line) {
            return line.find(L"IN:\t[ICategoryContent::UpdateInfoObject]") != SWCharString::npos;
        }));
    }

    TestPlatform m_platform{OBJECTS};
    // Declared after the platform, so it is constructed once the objects have been imported and is
    // destroyed before the platform.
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

    // The new title is the only edit made here; the upgraded destination has to reach the store
    // with the same save.
    ASSERT_OK(old->put_Title(CComBSTR(L"Renamed")));
    ASSERT_OK(old->Save());
    m_platform.Reopen();
    const CComPtr<ISInfoObject> stored = m_platform.Open(OLD);
    EXPECT_EQ(FormOf(stored), Form::Upgraded);
    EXPECT_EQ(Get(stored, &ISInfoObject::get_Title).OrThrow(), L"Renamed");
    // The total stays at 2 because the saved publication no longer has a version, so reading it
    // runs no upgrade.
    EXPECT_EQ(Upgrades(), 2U);
}

TEST_F(Upgrade, APublicationOfTheCurrentVersionIsNotTouched)
{
    const CComPtr<ISInfoObject> current = m_platform.Open(CURRENT);
    EXPECT_EQ(Upgrades(), 0U);
    // Publication 1901 is imported without a schedule or a version, and reading it must not add an
    // empty list of destinations.
    EXPECT_FALSE(Has(ScheduleOf(current), WP_PX_DESTINATIONS_W));
    EXPECT_FALSE(Has(PropertiesOf(current), repository::WP_PX_VERSION_W));
}

TEST_F(Upgrade, AFailureOfAnyStepLosesNothingAndNoSaveStoresAMix)
{
    int refused = 0;
    for (CallSweep sweep; sweep.Next();) {
        SCOPED_TRACE(sweep.Round());
        CComPtr<ISInfoObject> old;
        // CatchAll turns an exception from Open into a result that the sweep can take, and old
        // stays null in that case.
        sweep.Run([&] { return CatchAll([&] { old = m_platform.Open(OLD); }); });
        // The failure prevented the opening itself, so there is no object whose form could be
        // checked.
        if (!old)
            continue;
        // Opening may succeed although the upgrade failed. The object then has to be wholly in the
        // old form, as if the upgrade had not begun.
        const Form form = FormOf(old);
        ASSERT_NE(form, Form::Mixed);
        if (form == Form::Upgraded)
            continue;

        // Half upgraded and rolled back, it may not be saved; the next reader upgrades it.
        ASSERT_OK(old->put_Description(CComBSTR(L"Kept")));
        // Either answer is allowed, as long as the store is left in a state that the next opening
        // can fully upgrade. Any other failure code fails the test.
        const HRESULT saved = old->Save();
        refused += saved == E_UNEXPECTED;
        EXPECT_TRUE(saved == E_UNEXPECTED || SUCCEEDED(saved)) << saved;
        EXPECT_EQ(FormOf(m_platform.Open(OLD)), Form::Upgraded);
    }
    // Rounds that end in a null or an upgraded object skip the save. This makes sure that more
    // than ten rounds got as far as a refused one, so the loop cannot pass by skipping them all.
    EXPECT_GT(refused, 10);
}

TEST_F(Upgrade, WhoMayEditSavesTheUpgradeButMayNotChangeTheDestination)
{
    // The upgrade rewrites the destination, which Ingrid has no right to change herself. Her save
    // must go through all the same, because that change is not hers.
    const CComPtr<ISInfoObject> renamed = m_platform.Open(OLD, INGRID);
    ASSERT_OK(renamed->put_Title(CComBSTR(L"Renamed")));
    ASSERT_OK(renamed->Save());
    EXPECT_EQ(FormOf(m_platform.Open(OLD)), Form::Upgraded);

    // The save above has already stored the new form, so the user name put here is the only
    // difference from the store, and it is what the save is refused for. Without that earlier save
    // the upgrade's own changes would be mixed in.
    const CComPtr<ISInfoObject> redirected = m_platform.Open(OLD, INGRID);
    const BagRef list = GetNestedBag(ScheduleOf(redirected), WP_PX_DESTINATIONS_W).OrThrow();
    Put(OptionsOf(GetNestedBag(list, L"1").OrThrow()), USER_NAME, L"somebody");
    EXPECT_EQ(redirected->Save(), E_COMMIT_SPECIAL);
}

TEST_F(Upgrade, OnlyTheRepositoryWritesTheLayoutVersion)
{
    const CComPtr<ISInfoObject> current = m_platform.Open(CURRENT, INGRID);
    // The version marks an object as stored in an old layout, so a client that could write 900
    // here would make a current publication look like one that still needs the upgrade.
    Put(PropertiesOf(current), repository::WP_PX_VERSION_W, 900);
    EXPECT_EQ(current->Save(), E_COMMIT_SPECIAL);
}

} // namespace

namespace {

/// One destination of a list, as the store holds it.
struct StoredDestination {
    std::wstring kind;
    /// Empty for one that has no password.
    std::wstring credential;
    // Without a value the property is absent, which is not the same as a stored false.
    std::optional<bool> attachments;

    bool operator==(const StoredDestination&) const = default;
};

// Lets a failed comparison print the values: the kind, the credential, then 1, 0 or a dash for
// attachments.
std::ostream& operator<<(std::ostream& out, const StoredDestination& destination)
{
    out << ToUtf8(destination.kind) << " " << ToUtf8(destination.credential) << " ";
    return destination.attachments ? out << *destination.attachments : out << "-";
}

/// What the store holds of a publication's destinations.
struct StoredSchedule {
    // Has no value once the object is in the current form.
    std::optional<LONG> version;
    // Whether the old single PX_DESTINATION is still there; a finished upgrade leaves only the
    // list.
    bool single = false;
    std::vector<StoredDestination> list;

    bool operator==(const StoredSchedule&) const = default;
};

std::ostream& operator<<(std::ostream& out, const StoredSchedule& schedule)
{
    out << (schedule.version ? std::to_string(*schedule.version) : "current") << (schedule.single ? " single" : "");
    for (const StoredDestination& destination : schedule.list)
        out << ", " << destination;
    return out;
}

StoredDestination DestinationIn(ISPropertyCollection* destination)
{
    // Sets the kind alone. The credential stays empty and attachments without a value, which is
    // also the answer for a destination that has no options.
    StoredDestination stored{TextOf(destination, WP_PX_PROGID_W)};
    const auto options = GetNestedBag(destination, WP_PX_DEST_SCHEDULEOPTIONS_W);
    if (!options)
        return stored;
    if (Has(options.Value(), WP_PX_CRED_KEY_W)) {
        stored.credential = TextOf(options.Value(), WP_PX_CRED_KEY_W);
        // A credential is kept only encrypted, and the password in its old place only masked.
        EXPECT_EQ(FlagsOf(options.Value(), WP_PX_CRED_KEY_W) & 0x01800000, 0x01800000);
        EXPECT_EQ(TextOf(options.Value(), WP_PX_PASSWORD_W), L"********");
    } else {
        // Without a credential there must be no password at all, not even a mask, since a mask
        // would claim a password that is not there.
        EXPECT_FALSE(Has(options.Value(), WP_PX_PASSWORD_W));
    }
    if (Has(options.Value(), WP_PX_SMTP_ENABLEATTACHMENTS_W))
        stored.attachments = AsBool(GetValue(options.Value(), WP_PX_SMTP_ENABLEATTACHMENTS_W).OrThrow());
    return stored;
}

/// An object that still holds its version is one whose upgrade failed again when it was read, and was undone.
StoredSchedule StoredScheduleOf(ISInfoObject* object)
{
    StoredSchedule stored;
    if (const auto version = GetValue(PropertiesOf(object), repository::WP_PX_VERSION_W))
        stored.version = AsLong(version.Value());
    const BagRef schedule = ScheduleOf(object);
    stored.single = Has(schedule, WP_PX_DESTINATION_W);
    // A missing list is no error: the result then has an empty list, as expected both for a
    // publication without a destination and for one whose upgrade was undone.
    const auto list = GetNestedBag(schedule, WP_PX_DESTINATIONS_W);
    if (!list)
        return stored;
    // A missing total throws, while one that is not a number counts as 0.
    const LONG total = AsLong(GetValue(list.Value(), WP_PX_TOTAL_W).OrThrow()).value_or(0);
    // Each position from 1 to the total must exist, so a gap in the numbering throws instead of
    // giving a shorter list.
    for (LONG position = 1; position <= total; ++position)
        stored.list.push_back(DestinationIn(GetNestedBag(list.Value(), std::to_wstring(position)).OrThrow()));
    return stored;
}

// GoogleTest accepts only letters, digits and underscores in the name of a parameterised test, so
// "no options" becomes "no_options". The names must also be unique, so two layouts may not differ
// in punctuation alone. The cast is needed because isalnum is undefined for negative char values.
std::string Identifier(std::string_view text)
{
    std::string identifier;
    for (const char letter : text)
        identifier += std::isalnum(static_cast<unsigned char>(letter)) ? letter : '_';
    return identifier;
}

struct StoredLayout {
    const char* name;
    LONG version;
    /// The stored PX_SCHEDULEINFO, in the import's form.
    std::string schedule;
    /// What the save of the publication, as it was handed out, answers.
    HRESULT saved;
    /// What the store then holds.
    StoredSchedule after;
};

// This string and the next are initialised at run time in the order they stand here, so both have
// to come before LAYOUTS, which is built from them.
const std::string SCRAMBLED = ToUtf8(SScrambler::EncryptPasswordDB(L"s3cret"));
// Stops right after the opening quote of the password. Whoever uses it appends the password, the
// closing quote and two braces.
const std::string FTP = R"({"PX_PROGID": "QuarlinVantor.Ftp", "PX_DEST_SCHEDULEOPTIONS": {"PX_PASSWORD": ")";

std::string Single(const std::string& destination)
{
    return R"({"PX_DESTINATION": )" + destination + "}";
}

// The versions 801 and 999 are the ends of the range in which the password is unscrambled and
// attachments are switched on; 800 and 1000, just outside it, keep the text as it is and get no
// attachments property. A single destination beside a list of two is appended as the third. Where
// the destination is a text and not a bag, the save is refused and the version and the single
// destination both stay.
const StoredLayout LAYOUTS[] = {
    {"a scrambled password",
     900,
     Single(FTP + SCRAMBLED + "\"}}"),
     S_OK,
     {std::nullopt, false, {{PROGID_FTP_W, L"s3cret", true}}}},
    {"the first version that scrambled",
     801,
     Single(FTP + SCRAMBLED + "\"}}"),
     S_OK,
     {std::nullopt, false, {{PROGID_FTP_W, L"s3cret", true}}}},
    {"the last version that scrambled",
     999,
     Single(FTP + SCRAMBLED + "\"}}"),
     S_OK,
     {std::nullopt, false, {{PROGID_FTP_W, L"s3cret", true}}}},
    {"a password in clear before",
     800,
     Single(FTP + "~plain\"}}"),
     S_OK,
     {std::nullopt, false, {{PROGID_FTP_W, L"~plain"}}}},
    {"a password in clear after",
     1000,
     Single(FTP + "~plain\"}}"),
     S_OK,
     {std::nullopt, false, {{PROGID_FTP_W, L"~plain"}}}},
    {"a list beside the single destination",
     900,
     R"({"PX_DESTINATIONS": {"PX_TOTAL": 2, "1": {"PX_PROGID": "QuarlinVantor.Smtp"},
         "2": {"PX_PROGID": "QuarlinVantor.DiskUnmanaged"}}, "PX_DESTINATION": )" +
         FTP + SCRAMBLED + "\"}}}",
     S_OK,
     {std::nullopt, false, {{PROGID_SMTP_W}, {PROGID_DISK_W}, {PROGID_FTP_W, L"s3cret", true}}}},
    {"no options", 900, Single(R"({"PX_PROGID": "QuarlinVantor.Ftp"})"), S_OK, {std::nullopt, false, {{PROGID_FTP_W}}}},
    {"no destination", 900, "{}", S_OK, {}},
    {"a destination that is a text", 900, Single(R"("QuarlinVantor.Ftp")"), E_UNEXPECTED, {900, true, {}}},
};

// GoogleTest finds this overload by argument lookup and prints the name instead of the bytes of
// the struct.
void PrintTo(const StoredLayout& layout, std::ostream* out)
{
    *out << layout.name;
}

class StoredLayouts : public testing::TestWithParam<StoredLayout> {};

TEST_P(StoredLayouts, OneSaveStoresTheWholeUpgradeOrNothing)
{
    const StoredLayout& layout = GetParam();
    TestPlatform platform(R"({"publications": [{"id": 1900, "name": "Old", "stored": {"version": )" +
                          std::to_string(layout.version) + R"(, "properties": {"PX_SCHEDULEINFO": )" + layout.schedule +
                          "}}}]}");

    const CComPtr<ISInfoObject> old = platform.Open(OLD);
    ASSERT_OK(old->put_Title(CComBSTR(L"Renamed")));
    // For the layout that cannot be upgraded the refusal covers the whole save, the new title
    // included, so the old form in the store is not overwritten.
    EXPECT_EQ(old->Save(), layout.saved);
    platform.Reopen();
    EXPECT_EQ(StoredScheduleOf(platform.Open(OLD)), layout.after);
}

TEST(FailedUpgrade, IsToldOnTheObjectsPagesAndInTheLog)
{
    // The destination is a text where a bag with a kind and options is needed, so each attempt to
    // upgrade it fails.
    const TestPlatform platform(R"({"publications": [{"id": 1900, "name": "Old", "stored": {"version": 900,
        "properties": {"PX_SCHEDULEINFO": {"PX_DESTINATION": "QuarlinVantor.Ftp"}}}}]})");
    PageClient client(platform);
    for (const char* command : {"dest", "recurr"}) {
        SCOPED_TRACE(command);
        const PageAnswer answer = client.Get(PageClient::Command(OLD, command));
        EXPECT_EQ(answer.Page(), "error");
        EXPECT_TRUE(answer.Contains("stored in the form of version 900")) << answer.body;
        EXPECT_TRUE(answer.Contains("The destination lacks its kind or its options."));
        // Has to be an assertion that ends the test, because the next line reads the first entry.
        // It also holds each request to exactly one logged error.
        ASSERT_EQ(answer.errorLog.size(), 1U);
        EXPECT_THAT(answer.errorLog[0], testing::HasSubstr("could not be brought up to date"));
    }
    // Posting a usable destination does not get round the failed upgrade; the page still answers
    // with an error.
    const PageAnswer save = client.Post(PageClient::Command(OLD, "set_dest"), {{"destination", "ftp"}});
    EXPECT_EQ(save.Page(), "error");
}

INSTANTIATE_TEST_SUITE_P(Upgrade, StoredLayouts, testing::ValuesIn(LAYOUTS),
                         [](const auto& test) { return Identifier(test.param.name); });

} // namespace
