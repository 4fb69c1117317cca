#include "BasicPage/ConsoleUrls.h"

#include "BasicPage/BasicPage.h"
#include "support/PageCall.h"

#include <gmock/gmock.h>

namespace {

class ConsoleUrls : public testing::Test {
protected:
    TestPlatform platform;
    PageClient client{platform};
    const PageCall call{client};
    const PageContext& page = call.page;
    const SWCharString admin = L"/admin/admin.dkp?server=&service=KPQAdmin&page=";
};

TEST_F(ConsoleUrls, LeadToTheConsolesPagesWithTheirValuesEncoded)
{
    const std::pair<OwnUrl, SWCharString> cases[] = {
        {BuildRightsURL(page, 7), admin + L"report&cmd=rights&id=7"},
        {BuildRightsFramesetURL(page, 7), admin + L"report&cmd=rights_frmset&id=7"},
        {BuildCorporateAcfrmURL(page, 7), admin + L"report&cmd=acfrm&id=7&accorp=true"},
        {BuildPersonalAcfrmURL(page, 7), admin + L"report&cmd=acfrm&id=7&accorp=false"},
        {BuildInstanceLimitsURL(page, 7), admin + L"report&cmd=instance_limits&id=7"},
        {BuildSendCommandURL(page, L"1*2", UrlQuery().With(L"id", 7)),
         admin + L"report&cmd=sendcomm&checkedItems=1%2A2&id=7"},
        {BuildGeneralFramesetURL(page, L"a&b"), admin + L"general&frameset=a%26b"},
        {BuildNewObjectURL(page, 7), admin + L"new_obj&cmd=display&id=7"},
        {BuildFolderPageURL(page), admin + L"folder"},
        {BuildHomePageURL(page), L"/admin/infoobject.dkp?draw=contentframeset&contentsrc=homepage"},
        {BuildInfoObjectActionURL(ACTION_INSTANCES), L"infoobject.dkp?action=-10006"},
        {CBasicPage::BuildHomeFolderURL(page, 7), L"infoobject.dkp?action=-10005&id=7"},
    };
    for (const auto& [built, expected] : cases)
        EXPECT_EQ(built.Text(), expected);
}

TEST_F(ConsoleUrls, AReturnToValueIsTakenApart)
{
    const std::tuple<const wchar_t*, const wchar_t*, SWCharString> cases[] = {
        {L"home", L"", L"home"},
        {L"returnto", L"", L"returnto"},
        {L"returnto-abc", L"", L"abc"},
        {L"returnto-server-a-b", L"server", L"a-b"},
        {L"returnto-server_group-x", L"server_group", L"x"},
        {L"returnto-webapps-", L"webapps", L""},
        {L"returnto-general-x", L"general", admin + L"general&frameset=x"},
    };
    for (const auto& [value, section, url] : cases) {
        const ReturnTo found = CBasicPage::BuildReturnToURL(page, value).value();
        EXPECT_EQ(found.section, section);
        EXPECT_EQ(found.url.Text(), url);
    }
    EXPECT_FALSE(CBasicPage::BuildReturnToURL(page, L"returnto-Server-x"));
    EXPECT_THAT(call.Answer().errorLog, testing::ElementsAre(testing::HasSubstr("\"returnto\"")));
}

TEST_F(ConsoleUrls, AReturnToValueNeverLeadsOffTheConsole)
{
    for (const wchar_t* value : {L"returnto-server-https://elsewhere.test/", L"returnto-server_group-//elsewhere.test",
                                 L"returnto-webapps-javascript:alert(1)", L"returnto-server-\\\\elsewhere.test",
                                 L"returnto-server- //x", L"returnto-javascript:alert(1)", L"https://elsewhere.test"})
        EXPECT_FALSE(CBasicPage::BuildReturnToURL(page, value)) << ToUtf8(value);
    EXPECT_EQ(CBasicPage::BuildReturnToURL(page, L"returnto-server-admin.dkp?page=a:b")->url.Text(),
              L"admin.dkp?page=a:b");
}

} // namespace
