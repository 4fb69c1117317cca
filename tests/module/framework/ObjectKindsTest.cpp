#include "BasicPage/BasicPage.h"
#include "BasicPage/ConsoleUrls.h"
#include "support/PageCall.h"
#include "support/Probes.h"

#include <gmock/gmock.h>

namespace {

using testing::IsEmpty;

class ObjectKinds : public testing::Test {
protected:
    TestPlatform platform{R"({
        "folders": [{"id": 1300, "name": "Folder"}, {"id": 1301, "name": "Package", "kind": "ObjectPackage"}],
        "documents": [{"id": 1400, "name": "Report", "kind": "Report"}, {"id": 1401, "name": "Link", "kind": "Shortcut"}],
        "publications": [{"id": 9000, "name": "Publication"}]})"};
    PageClient client{platform};

    Result<LONG> MaskOf(std::wstring_view ids) { return CBasicPage::GetObjectKindMask(platform.InfoStore(), ids); }

    PageAnswer ServeIcon(std::string_view query, BOOL expected)
    {
        const PageCall call(client, "admin.dkp?" + std::string(query));
        EXPECT_EQ(CBasicPage::HandleGetGIF(call.request, call.log), expected) << query;
        return call.Answer();
    }
};

TEST_F(ObjectKinds, TheMaskHasABitForEachKindAmongTheIDs)
{
    const std::pair<const wchar_t*, LONG> cases[] = {
        {L"1300*1400", 9}, {L"1301*1401*9000", 22}, {L"7777", 0}, {L"", 0}, {L"1300*0) OR (PX_ID > 0", 1},
    };
    for (const auto& [ids, mask] : cases)
        EXPECT_EQ(MaskOf(ids).OrThrow(), mask) << ids;
}

TEST_F(ObjectKinds, TheMaskCoversMoreObjectsThanOneAnswerHolds)
{
    platform.Import(R"({"folders": [)" + NumberedEntries(2000, 1000, "F") + "]}");
    SWCharString ids = L"9000";
    for (LONG id = 2000; id < 3000; ++id)
        ids += L"*" + std::to_wstring(id);
    EXPECT_EQ(MaskOf(ids).OrThrow(), KIND_MASK_FOLDER | KIND_MASK_OTHER);

    const FailNthCall secondBatch(2, "Query");
    EXPECT_EQ(MaskOf(ids).hr, E_INJECTED);
}

TEST_F(ObjectKinds, AnIconIsServedOnceTheSessionHoldsIt)
{
    const PageCall call(client);
    EXPECT_THAT(BuildObjectGIFURL(call.page, PROGID_CATEGORY_W).Text(), IsEmpty());
    EXPECT_THAT(ServeIcon("obtype=QuarlinVantor.Category", FALSE).body, IsEmpty());

    const auto [url, stored] = CBasicPage::GetObjectGIFURL(call.page, platform.InfoStore(), PROGID_CATEGORY_W);
    EXPECT_OK(stored);
    EXPECT_TRUE(url.Text().ends_with(L"&page=report&cmd=getgif&obtype=QuarlinVantor.Category"));
    EXPECT_EQ(BuildObjectGIFURL(call.page, PROGID_CATEGORY_W).Text(), url.Text());
    const PageAnswer icon = ServeIcon("obtype=QuarlinVantor.Category", TRUE);
    EXPECT_THAT(icon.body, testing::StartsWith("GIF8"));
    EXPECT_THAT(icon.headers, testing::ElementsAre("Content-Type: image/gif"));

    const FailNthCall failure(1, "WriteBinary");
    ServeIcon("obtype=QuarlinVantor.Category", FALSE);
}

TEST_F(ObjectKinds, NothingButAPictureIsServed)
{
    ASSERT_OK(PageCall(client).page.Facet<IWASSessionData>()->SetValue(CComBSTR(L"secret"), CComVariant(L"text")));
    EXPECT_THAT(ServeIcon("obtype=secret", FALSE).body, IsEmpty());
    EXPECT_EQ(ServeIcon("", TRUE).Page(), "missing-parameter");
}

TEST_F(ObjectKinds, TheIconOfAnUnknownKindFailsWithoutAPage)
{
    const PageCall call(client);
    EXPECT_EQ(CBasicPage::StoreKindGIF(call.page, platform.InfoStore(), L"QuarlinVantor.Unknown"), E_ITEM_NOT_FOUND);
    EXPECT_THAT(call.Answer().body, IsEmpty());
}

} // namespace
