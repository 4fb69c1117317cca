#include "support/ServingHost.h"
#include "support/TestPlatform.h"
#include "vklib/Strings.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

TEST(Serve, ShowsANewPasswordOnceAndOnlyWhenItCanListen)
{
    constexpr char shownPassword[] = "password ([0-9a-f]{20})";
    const TemporaryFolder otherData;
    const TemporaryFolder data;
    const ServingHost other(otherData.Path(), "0");

    ServingHost refused(data.Path(), other.Port());
    EXPECT_THAT(refused.Said("vantor-host: (.*)"), HasSubstr("already in use"));
    EXPECT_NE(refused.Stop(), 0);

    ServingHost first(data.Path(), "0");
    EXPECT_EQ(first.Stop(), 0);
    EXPECT_EQ(ServingHost(data.Path(), "0").Said(shownPassword), "");
    EXPECT_TRUE(Get(repository::Repository(data.Path()).SessionManager(), &ISSessionManager::Logon,
                    CComBSTR(L"Administrator"), CComBSTR(FromUtf8(first.Said(shownPassword)))));
}

} // namespace
