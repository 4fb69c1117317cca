// Folder paths, the favourites folder and the folder browser.

#include "BasicPage/BasicPage.h"
#include "BasicPage/ObjectProperties.h"
#include "support/PageCall.h"
#include "support/Probes.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using Names = std::vector<std::string>;

constexpr LONG ANNA = 1200;
constexpr LONG NOBODY = 1201;

class Folders : public testing::Test {
protected:
    TestPlatform platform{R"({
        "users": [{"id": 1200, "name": "anna"}, {"id": 1201, "name": "nobody"}],
        "folders": [{"id": 1301, "name": "A"}, {"id": 1302, "name": "B", "parent": 1301},
                    {"id": 1303, "name": "C", "parent": 1302}, {"id": 1304, "name": "D", "parent": 1303},
                    {"id": 1305, "name": "E", "parent": 1304}, {"id": 1306, "name": "F", "parent": 1305},
                    {"id": 1310, "name": "It's 100%", "parent": 1301},
                    {"id": 1311, "name": "Pack", "parent": 1301, "kind": "ObjectPackage"},
                    {"id": 1320, "name": "<Anna>", "description": "Hers", "parent": 18, "kind": "FavoritesFolder", "owner": 1200}],
        "categories": [{"id": 1500, "name": "Top"}, {"id": 1501, "name": "Low", "parent": 1500}],
        "rights": [{"principal": 1200, "object": 1301, "rights": [3]}, {"principal": 1200, "object": 1302, "rights": [1]},
                   {"principal": 1200, "object": 1320, "rights": [1, 3]}]})"};
    PageClient client{platform};
    const PageCall call{client};

    CComPtr<ISInfoObject> WithPath(LONG id)
    {
        const SWCharString query = L"SELECT PX_NAME, PX_PATH FROM DX_INFOOBJECTS WHERE PX_ID = " + std::to_wstring(id);
        return GetItemAt(RunQuery(platform.InfoStore(), query).OrThrow(), 1).OrThrow();
    }

    FolderBrowser Browse(FolderBrowserRequest request, LONG user = SEC_ID_ADMINISTRATOR,
                         const PageCall* through = nullptr)
    {
        request.folderUrl = L"here";
        return CBasicPage::DisplayHTMLDestination((through ? *through : call).page, platform.InfoStore(user), request);
    }

    static Names NamesIn(const Markup& html) { return Captures(html, ">([^<]+)</a>"); }
    static Names Links(const Markup& html) { return Captures(html, "href=\"(.*?)\""); }
};

TEST_F(Folders, ALongPathShowsItsTopAndItsLowestLevel)
{
    const std::pair<LONG, Names> cases[] = {
        {1301, {}},
        {1302, {"A"}},
        {1303, {"A", "B"}},
        {1304, {"A", "B", "C"}},
        {1305, {"A", "B", "...", "D"}},
        {1306, {"A", "B", "...", "E"}},
    };
    for (const auto& [id, shown] : cases)
        EXPECT_EQ(Captures(CBasicPage::BuildFolderPath(call.page, WithPath(id)), R"((\.\.\.|\w(?=</a>)))"), shown)
            << id;

    const Markup own = CBasicPage::BuildAppObjectFolderPath(call.page, WithPath(1302), PathEnd{7, L"<i>"});
    EXPECT_THAT(NamesIn(own), ElementsAre("A", "&lt;i&gt;"));
    EXPECT_THAT(Links(own),
                ElementsAre("infoobject.dkp?action=-10005&id=1301&appobj", "infoobject.dkp?action=-10005&id=7&appobj"));
}

TEST_F(Folders, SystemFoldersAreLeftOutOfAPath)
{
    const auto folder = WithPath(1305);
    const auto path = GetNamedPropertyBag(folder, WP_PX_PATH_W).OrThrow();
    ASSERT_OK(GetItem(path, L"PX_FOLDER_ID4").OrThrow()->put_Value(CComVariant(SEC_ID_APPLICATIONS_FOLDER)));
    const Markup links = CBasicPage::BuildFolderPath(call.page, folder);
    EXPECT_THAT(NamesIn(links), ElementsAre("B", "C", "D"));
    EXPECT_EQ(links.Text().find(L"..."), SWCharString::npos);
}

TEST_F(Folders, ACategorysPathIsItsAncestorsNames)
{
    EXPECT_EQ(BuildCategoryPathName(call.page, WithPath(1501), false).OrThrow(), L"Categories/Top");
    EXPECT_EQ(BuildCategoryPathName(call.page, WithPath(1501), true).OrThrow(), L"Categories/Top/Low");
    EXPECT_EQ(BuildCategoryPathName(call.page, WithPath(45), true).OrThrow(), L"Categories");
    EXPECT_FALSE(BuildCategoryPathName(call.page, platform.New(PROGID_CATEGORY_W), false));
    EXPECT_EQ(call.Answer().errorLog.size(), 1U);
}

TEST_F(Folders, FavouritesAreFoundOnlyForAUserWhoCannotSeeTheirParent)
{
    const auto find = [&](LONG user) {
        return CBasicPage::CheckAndGetFavouriteFolder(call.page, platform.InfoStore(user));
    };
    const FavouriteFolder own = find(ANNA).OrThrow();
    EXPECT_EQ(std::tie(own.found, own.id, own.name, own.description), std::tuple(true, 1320, L"<Anna>", L"Hers"));
    EXPECT_TRUE(own.iconUrl.Text().ends_with(PROGID_FAVORITES_FOLDER_W));
    EXPECT_FALSE(find(SEC_ID_ADMINISTRATOR).OrThrow().found);
    EXPECT_EQ(find(NOBODY).hr, E_FAIL);
    EXPECT_EQ(find(NOBODY).Or({}).id, -1);
}

TEST_F(Folders, TheTopOffersTheFavouritesFolder)
{
    for (const wchar_t* id : {L"0", L"23", L"18", L"0 OR 1=1"}) {
        const FolderBrowser top = Browse({.folderId = id}, ANNA);
        EXPECT_THAT(NamesIn(top.tree), ElementsAre("Top level")) << id;
        EXPECT_THAT(NamesIn(top.rows), ElementsAre("&lt;Anna&gt;", "A"));
        EXPECT_THAT(Captures(top.rows, "data-usable=\"(.)"), ElementsAre("1", "0"));
        EXPECT_TRUE(top.upLink.IsEmpty());
        EXPECT_FALSE(top.mayAddHere);
    }
    EXPECT_THAT(NamesIn(Browse({.filter = L"NN"}, ANNA).rows), ElementsAre("&lt;Anna&gt;"));
    EXPECT_EQ(Browse({.filter = L"z"}, ANNA).rowCount, 0);
    EXPECT_EQ(Browse({}, NOBODY).rowCount, 0);
    EXPECT_TRUE(Browse({}).mayAddHere);
}

TEST_F(Folders, AFolderIsShownBelowItsAncestors)
{
    const PageCall moving(client, "infoobject.dkp?canMove");
    const FolderBrowser shown = Browse({.folderId = L"1303"}, ANNA, &moving);
    EXPECT_THAT(NamesIn(shown.tree), ElementsAre("Top level", "A", "B", "C"));
    EXPECT_EQ(shown.rowCount, 1);
    EXPECT_THAT(Links(shown.upLink), ElementsAre("here?id=1302&canMove"));
    EXPECT_TRUE(shown.mayAddHere);
    EXPECT_FALSE(Browse({.folderId = L"1301"}, ANNA).mayAddHere);
    EXPECT_THAT(Links(Browse({.folderId = L"18"}).upLink), ElementsAre("here?id=0"));

    EXPECT_THROW(Browse({.folderId = L"1303"}, NOBODY), PageEnded);
    EXPECT_EQ(call.Answer().Page(), "error");
}

TEST_F(Folders, WhatIsListedFollowsTheKindsToBePlacedAndTheFilter)
{
    const std::string odd = "It&#39;s 100%";
    const struct {
        const wchar_t* id;
        LONG mask;
        const wchar_t* filter;
        const char* shown;
        Names rows;
    } cases[] = {
        {L"1311", KIND_MASK_OTHER, L"", "A", {"B", odd}},
        {L"1311", KIND_MASK_REPORT | KIND_MASK_OTHER, L"", "[Pack]", {}},
        {L"1301", KIND_MASK_REPORT | KIND_MASK_OTHER, L"", "A", {"B", odd}},
        {L"1301", KIND_MASK_REPORT, L"", "A", {"B", odd, "[Pack]"}},
        {L"1301", KIND_MASK_FOLDER, L"", "A", {odd}},
        {L"1301", KIND_MASK_OTHER, L"'", "A", {odd}},
        {L"1301", KIND_MASK_OTHER, L"%", "A", {odd}},
        {L"1301", KIND_MASK_OTHER, L"_", "A", {}},
    };
    for (const auto& test : cases) {
        const FolderBrowser shown =
            Browse({.folderId = test.id, .kindMask = test.mask, .excluded = {1302}, .filter = test.filter});
        EXPECT_EQ(NamesIn(shown.tree).back(), test.shown);
        EXPECT_EQ(NamesIn(shown.rows), test.rows) << test.mask << test.filter;
        EXPECT_TRUE(shown.navigation.IsEmpty());
    }
}

} // namespace
