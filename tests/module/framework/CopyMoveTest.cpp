// Free names in a folder, and the copy of a folder tree.

#include "adminhelper/CopyMove.h"
#include "support/PageCall.h"
#include "support/Probes.h"

#include <gmock/gmock.h>

namespace {

using Names = PXArray<SWCharString>;

constexpr LONG TARGET = 1300;
constexpr LONG SALES = 1301;

class CopyMove : public testing::Test {
protected:
    Names NamesFor(NamingMode mode, const Names& wanted)
    {
        return GetCopyMoveNames(call.page, mode, repository, wanted, TARGET, ObjectTable::InfoObjects);
    }

    LONG Child(LONG parent, const SWCharString& name)
    {
        const auto found = platform.Find(Concat({L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_PARENTID = ",
                                                 std::to_wstring(parent), L" AND PX_NAME = '", name, L"'"}));
        return found.size() == 1 ? found.front() : -1;
    }

    TestPlatform platform{R"json({
        "folders": [{"id": 1300, "name": "Target"}, {"id": 1301, "name": "Sales", "parent": 1300},
                    {"id": 1302, "name": "Copy of Sales", "parent": 1300}, {"id": 1303, "name": "Sales(2)", "parent": 1300},
                    {"id": 1304, "name": "It's 5%?", "parent": 1300}, {"id": 1401, "name": "North", "parent": 1301}],
        "documents": [{"id": 1400, "name": "Weekly", "parent": 1401}]})json"};
    const CComPtr<ISObjectRepository> repository = platform.InfoStore();
    PageClient client{platform};
    const PageCall call{client};
};

TEST_F(CopyMove, NamesAvoidTheFoldersObjectsAndEachOther)
{
    EXPECT_EQ(
        NamesFor(NamingMode::Copy, {L"Sales", L"Sales", L"New", L"New", L"sales", L"It's 5%?"}),
        (Names{L"Copy (2) of Sales", L"Copy (3) of Sales", L"New", L"Copy of New", L"sales", L"Copy of It's 5%?"}));
    for (const NamingMode mode : {NamingMode::Move, NamingMode::Shortcut})
        EXPECT_EQ(NamesFor(mode, {L"Sales", L"Copy of Sales"}), (Names{L"Sales(3)", L"Copy of Sales(2)"}));
    EXPECT_EQ(NamesFor(NamingMode{9}, {L"Sales"}), Names{L"Sales"});
}

TEST_F(CopyMove, NamesAreReadBeyondTheFirstPage)
{
    platform.Import(R"({"documents": [)" + NumberedEntries(2000, 1001, "Item ", R"("parent": 1300)") + "]}");

    EXPECT_EQ(NamesFor(NamingMode::Move, {L"Item", L"Item 1001"}), (Names{L"Item", L"Item 1001(2)"}));
}

TEST_F(CopyMove, OnlyObjectsOfOneKindClashWhenKindsCount)
{
    const Names items{L"Sales?QuarlinVantor.Report", L"Sales?QuarlinVantor.Folder", L"It's 5%??Folder",
                      L"Sales?QuarlinVantor.Report"};

    EXPECT_EQ(GetCopyMoveNamesWithTypeConsideration(call.page, NamingMode::Move, repository, items, TARGET,
                                                    ObjectTable::InfoObjects),
              (Names{L"Sales", L"Sales(3)", L"It's 5%?(2)", L"Sales(2)"}));
}

TEST_F(CopyMove, NoNamesNeedNoQueryAndAFailedOneEndsThePage)
{
    const FailNthCall query(1, "Query");
    EXPECT_EQ(NamesFor(NamingMode::Copy, {}), Names());
    EXPECT_FALSE(query.Fired());

    EXPECT_THROW(NamesFor(NamingMode::Copy, {L"Sales"}), PageEnded);
    EXPECT_EQ(call.Answer().Page(), "error");
}

TEST_F(CopyMove, ACopiedTreeHangsTogetherUnderAFreeName)
{
    // The document has the lower ID, so it is copied before its folder.
    const auto children = RunQuery(repository, L"SELECT * FROM DX_INFOOBJECTS WHERE PX_ANCESTOR = 1301").OrThrow();
    const auto copies = Get(repository, &ISObjectRepository::NewCollection).OrThrow();
    const auto childCopies = Get(repository, &ISObjectRepository::NewCollection).OrThrow();

    DoHTMLFolderCopy(call.page, TARGET, SALES, platform.Open(SALES), children, copies, childCopies, repository);
    ASSERT_OK(repository->Commit(copies));
    ASSERT_OK(repository->Commit(childCopies));

    EXPECT_GT(Child(Child(Child(TARGET, L"Copy (2) of Sales"), L"North"), L"Weekly"), 1401);
    EXPECT_EQ(Child(Child(SALES, L"North"), L"Weekly"), 1400);

    const auto folder = platform.Open(SALES);
    const FailNthCall failure(2, "Copy");
    EXPECT_THROW(DoHTMLFolderCopy(call.page, TARGET, SALES, folder, children, copies, childCopies, repository),
                 PageEnded);
    EXPECT_EQ(call.Answer().Page(), "com-error");
}

} // namespace
