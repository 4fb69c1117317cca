/*
 * Checks collections of related IDs that are stored in a property bag together with two edit
 * lists, one for pending additions and one for pending deletions. Editing a collection changes the
 * stored list at once and keeps the edit lists at the net difference. RelationPrepareForCommit
 * then sets the transient marks and fills in the additions of a new object, and
 * RelationAfterCommit empties the edit lists. The fixture opens collections over a chosen stored
 * list, and ExpectState compares the collection and the three lists in the bag. Sweeps repeat an
 * operation with failures injected to show that a failed edit is undone.
 */
#include "PluginFixture.h"

#include "common/PendingEdits.h"
#include "support/Allocations.h"

#include <numeric>

namespace {

constexpr wchar_t LIST[] = L"PX_LIST";
constexpr wchar_t ADDED[] = L"PX_ADM_ADD_PX_LIST";
constexpr wchar_t DELETED[] = L"PX_ADM_DEL_PX_LIST";
// The corporate and the personal category list share this pair of edit lists.
constexpr wchar_t CATEGORIES_ADDED[] = L"PX_ADM_ADD_PX_CATEGORIES";
constexpr wchar_t CATEGORIES_DELETED[] = L"PX_ADM_DEL_PX_CATEGORIES";

constexpr Report NOT_IN_LIST{E_ID_NOT_IN_LIST, 42211, CLSID_ObjectRelativeIDs, IID_ISObjectRelativeIDs};

class RelationLists : public PluginFixture {
protected:
    // Keeps the result code beside the pointer, so a test can check a failed opening or call
    // OrThrow.
    Result<CComPtr<ISObjectRelativeIDs>> TryOpen(bool transientEditLists = false) const
    {
        CComPtr<ISObjectRelativeIDs> ids;
        const HRESULT hr =
            CreateRelativeIDs<CComCategoryRelativeIDs>(LIST, m_object, 0x409, ids.Out(), {}, {}, transientEditLists);
        return Result<CComPtr<ISObjectRelativeIDs>>::Of(hr, ids);
    }

    /// A collection over a stored list without pending edits.
    CComPtr<ISObjectRelativeIDs> Open(const IDs& stored) const
    {
        // The edit lists are deleted before the collection is opened, not after: for an object
        // marked as new, opening itself fills the list of additions.
        PutList(m_bag, LIST, stored);
        m_bag->Delete(CComVariant(ADDED));
        m_bag->Delete(CComVariant(DELETED));
        return TryOpen().OrThrow();
    }

    void ExpectState(ISObjectRelativeIDs* ids, const IDs& list, const IDs& added, const IDs& deleted) const
    {
        // The collection and the bag are read separately, so a change that reached only one of
        // them is noticed.
        EXPECT_EQ(GetItems(ids).OrThrow(), list);
        EXPECT_EQ(ListOf(m_bag, LIST), list);
        EXPECT_EQ(ListOf(m_bag, ADDED), added);
        EXPECT_EQ(ListOf(m_bag, DELETED), deleted);
    }

    void MarkNew() const { Put(m_bag, WP_PX_NEWOBJECT_W, true); }
    bool IsMarked(const wchar_t* name) const { return (FlagsOf(m_bag, name) & qvPropFlagTransient) != 0; }
};

TEST_F(RelationLists, AMissingListIsEmptyUntilTheFirstAdditionCreatesIt)
{
    const auto ids = TryOpen().OrThrow();
    // Clearing a missing list succeeds without creating it.
    EXPECT_OK(ids->Clear());
    EXPECT_FALSE(Has(m_bag, LIST));

    ASSERT_OK(ids->Add(42));
    ExpectState(ids, {42}, {42}, {});
    EXPECT_EQ(FlagsOf(m_bag, LIST), 0x0A000000);
    EXPECT_EQ(FlagsOf(m_bag, ADDED), 0x08000000);
    // ListOf gives an empty list for a missing bag too, so only Has can tell that no deletion list
    // was created.
    EXPECT_FALSE(Has(m_bag, DELETED));
}

TEST_F(RelationLists, TransientEditListsSwapTheFlags)
{
    // The flags of the stored list and the edit list trade places compared with the test above,
    // and preparing the commit with true keeps it that way.
    ASSERT_OK(TryOpen(true).OrThrow()->Add(42));
    EXPECT_EQ(FlagsOf(m_bag, LIST), 0x08000000);
    EXPECT_EQ(FlagsOf(m_bag, ADDED), 0x0A000000);

    ASSERT_OK(RelationPrepareForCommit(LIST, m_object, true));
    EXPECT_FALSE(IsMarked(LIST));
    EXPECT_TRUE(IsMarked(ADDED));
}

TEST_F(RelationLists, RefusesAListThatIsRequiredAndMissingOrIsNoBag)
{
    const auto required = MakeObject<CComCategoryRelativeIDs>();
    // The missing list is an error here, while TryOpen accepts it; the error text names the list.
    EXPECT_EQ(required->InitWithDefaultNames(m_bag, LIST, 0x409, false, false), E_ITEM_NOT_FOUND);
    EXPECT_EQ(GetErrorInfo().value().description, LoadMessage(MSG_ITEM_NOT_FOUND, LIST));

    Put(m_bag, LIST, 5);
    EXPECT_EQ(TryOpen().hr, E_NOINTERFACE);
}

TEST_F(RelationLists, TheEditListsHoldTheNetChange)
{
    const auto ids = Open({10, 20, 30});
    // A number is a position counted from 1, so 2 removes ID 20. A text such as "#7" names the ID
    // itself.
    ASSERT_OK(ids->Delete(CComVariant(2)));
    ASSERT_OK(ids->Add(7));
    ExpectState(ids, {10, 30, 7}, {7}, {20});

    // Adding 20 again cancels its pending deletion, and deleting 7 cancels its pending addition,
    // so both edit lists end up empty. ID 20 returns at the end of the list, not at its old place.
    ASSERT_OK(ids->Add(20));
    ASSERT_OK(ids->Delete(CComVariant(L"#7")));
    ExpectState(ids, {10, 30, 20}, {}, {});

    ASSERT_OK(ids->Delete(CComVariant(L"#30")));
    EXPECT_EQ(ids->Add(10), E_ITEM_ALREADY_PRESENT);
    EXPECT_EQ(Reported(ids->Delete(CComVariant(L"#30"))).message, 42208U);
    ExpectState(ids, {10, 20}, {}, {30});
}

TEST_F(RelationLists, ClearDeletesWhatIsStoredAndCancelsWhatIsPendingOrChangesNothing)
{
    for (CallSweep sweep; sweep.Next();) {
        SCOPED_TRACE(sweep.Round());
        const auto ids = Open({10, 30});
        ASSERT_OK(ids->Add(20));
        const HRESULT hr = sweep.Run([&] { return ids->Clear(); });
        EXPECT_EQ(hr, sweep.Expected());
        if (SUCCEEDED(hr))
            ExpectState(ids, {}, {}, {10, 30});
        else
            ExpectState(ids, {10, 30, 20}, {20}, {});
    }
}

TEST_F(RelationLists, AFailedAdditionLeavesNoTrace)
{
    for (CallSweep sweep; sweep.Next();) {
        SCOPED_TRACE(sweep.Round());
        const auto ids = Open({10});
        const HRESULT hr = sweep.Run([&] { return ids->Add(7); });
        EXPECT_EQ(hr, sweep.Expected());
        if (FAILED(hr))
            ExpectState(ids, {10}, {}, {});
    }
}

TEST_F(RelationLists, AnAdditionWithoutMemoryLeavesNoTrace)
{
    const auto ids = Open({10});
    // The same collection is used throughout the sweep, so what a failed attempt left behind would
    // also spoil the next one.
    const auto check = [&](HRESULT hr) {
        EXPECT_EQ(hr, E_OUTOFMEMORY);
        ExpectState(ids, {10}, {}, {});
    };
    EXPECT_OK(SweepAllocations([&] { return ids->Add(7); }, check));
    ExpectState(ids, {10, 7}, {7}, {});
}

TEST_F(RelationLists, ItemsThatAreNoIDsAreCountedButCannotBeDeleted)
{
    const auto stored = PutList(m_bag, LIST, {});
    for (const CComVariant& item : {CComVariant(L"Sales"), CComVariant(2.5), CComVariant(8)})
        ASSERT_OK(stored->Add(item));
    const auto ids = TryOpen().OrThrow();

    // The text and the fraction count as items but read as ID 0; only 8 is a usable ID.
    EXPECT_EQ(GetItems(ids).OrThrow(), (IDs{0, 0, 8}));
    // Finds "Sales", so texts are compared without regard to case.
    EXPECT_OK(Get(ids, &ISObjectRelativeIDs::get_Item, CComVariant(L"SALES")).hr);
    // Clear fails as a whole: even the valid 8 stays in the list.
    EXPECT_EQ(Reported(ids->Clear()), NOT_IN_LIST);
    EXPECT_EQ(GetCount(stored).OrThrow(), 3);
}

TEST_F(RelationLists, ACloneIsASnapshotThatCannotBeEdited)
{
    const auto ids = Open({10, 20});
    const auto clone = Get(ids, &ISObjectRelativeIDs::Clone).OrThrow();
    EXPECT_EQ(clone->Add(30), E_NOINTERFACE);
    // 10 is in the clone, yet deleting it reports that it is not in the list. Clear succeeds but
    // changes neither the clone nor the original.
    EXPECT_EQ(Reported(clone->Delete(CComVariant(L"#10"))), NOT_IN_LIST);
    EXPECT_OK(clone->Clear());
    ExpectState(ids, {10, 20}, {}, {});

    ASSERT_OK(ids->Clear());
    EXPECT_EQ(GetItems(clone).OrThrow(), (IDs{10, 20}));
}

TEST_F(RelationLists, AHundredThousandIDsGrowLoadAndClear)
{
    IDs expected(100'000);
    // IDs run from 1000 to 100,999 and so never collide with the stored ID 1.
    std::iota(expected.begin(), expected.end(), 1000);
    const auto ids = Open({1});
    ASSERT_OK(ids->Delete(CComVariant(1)));
    for (const LONG id : expected)
        ASSERT_OK(ids->Add(id));

    MarkNew();
    // Opening the list of an object marked as new must not add the IDs a second time, since they
    // are already pending.
    EXPECT_EQ(GetItems(TryOpen().OrThrow()).OrThrow(), expected);
    EXPECT_EQ(ListOf(m_bag, ADDED), expected);

    ASSERT_OK(ids->Clear());
    // The added IDs cancel out, leaving only the deletion of 1, which was stored at the start.
    ExpectState(ids, {}, {}, {1});
}

TEST_F(RelationLists, OnlyANewObjectsItemsBecomePendingAdditions)
{
    // Only a boolean true marks an object as new; the number 1 and the text "true" do not.
    const std::pair<CComVariant, IDs> cases[] = {
        {CComVariant(true), {7, 9}}, {CComVariant(false), {}}, {CComVariant(1), {}}, {CComVariant(L"true"), {}}};
    for (const auto& [mark, pending] : cases) {
        Put(m_bag, WP_PX_NEWOBJECT_W, mark);
        Open({7, 9});
        EXPECT_EQ(ListOf(m_bag, ADDED), pending);

        // Removes what opening has just filled in, so the next check shows that preparing the
        // commit does the same on its own.
        m_bag->Delete(CComVariant(ADDED));
        ASSERT_OK(RelationPrepareForCommit(LIST, m_object, false));
        EXPECT_EQ(ListOf(m_bag, ADDED), pending);
        EXPECT_TRUE(IsMarked(LIST));
    }
}

TEST_F(RelationLists, ACommitKeepsANewObjectsOwnPendingAdditions)
{
    MarkNew();
    PutList(m_bag, LIST, {5, 9, 12});
    PutList(m_bag, ADDED, {9});
    ASSERT_OK(RelationPrepareForCommit(LIST, m_object, false));
    // Additions already recorded are kept as they are: 5 and 12 are not added to the list.
    EXPECT_EQ(ListOf(m_bag, ADDED), IDs{9});
}

TEST_F(RelationLists, AFailedCopyFailsThePreparationWhichCanBeRepeated)
{
    MarkNew();
    for (CallSweep sweep; sweep.Next();) {
        SCOPED_TRACE(sweep.Round());
        PutList(m_bag, LIST, {5, 9, 12});
        m_bag->Delete(CComVariant(ADDED));
        const HRESULT hr = sweep.Run([&] { return RelationPrepareForCommit(LIST, m_object, false); });
        if (FAILED(hr)) {
            // Runs outside the sweep, so it is not made to fail. It must complete the list without
            // duplicates, whatever the failed attempt had copied.
            ASSERT_OK(RelationPrepareForCommit(LIST, m_object, false));
        }
        EXPECT_EQ(ListOf(m_bag, ADDED), (IDs{5, 9, 12}));
    }
}

TEST_F(RelationLists, AfterACommitTheEditListsAreEmptyAndNothingIsMarked)
{
    EXPECT_EQ(RelationAfterCommit(LIST, nullptr), E_FAIL);
    ASSERT_OK(RelationPrepareForCommit(LIST, m_object, false));
    ASSERT_OK(RelationAfterCommit(LIST, m_object));
    // Committing an object without lists creates none.
    EXPECT_FALSE(Has(m_bag, LIST) || Has(m_bag, ADDED) || Has(m_bag, DELETED));

    const auto ids = Open({10});
    ASSERT_OK(ids->Add(20));
    ASSERT_OK(ids->Delete(CComVariant(1)));
    ASSERT_OK(RelationPrepareForCommit(LIST, m_object, false));
    ASSERT_OK(RelationAfterCommit(LIST, m_object));
    // The collection opened before the commit stays usable and sees the new state.
    ExpectState(ids, {20}, {}, {});
    EXPECT_FALSE(IsMarked(LIST) || IsMarked(ADDED) || IsMarked(DELETED));

    ASSERT_OK(ids->Delete(CComVariant(1)));
    // 20 now counts as stored, so removing it records a deletion; before the commit it would only
    // have cancelled the addition.
    ExpectState(ids, {}, {}, {20});
}

TEST_F(RelationLists, ClearingOneCategoryListLeavesTheOthersEdits)
{
    PutList(m_bag, WP_PX_CORPORATE_CATEGORIES_W, {301});
    const auto plugin = Wrap();
    const auto corporate = Get(plugin, &ISCategoryContent::get_CorporateCategories).OrThrow();
    ASSERT_OK(corporate->Add(302));
    ASSERT_OK(Get(plugin, &ISCategoryContent::get_PersonalCategories).OrThrow()->Add(410));
    EXPECT_EQ(ListOf(m_bag, CATEGORIES_ADDED), (IDs{302, 410}));

    ASSERT_OK(corporate->Clear());
    // Only 302 leaves the shared list; 410 belongs to the personal categories and stays.
    EXPECT_EQ(ListOf(m_bag, CATEGORIES_ADDED), IDs{410});
    EXPECT_EQ(ListOf(m_bag, CATEGORIES_DELETED), IDs{301});
}

TEST_F(RelationLists, BothCategoryListsOfANewObjectReachTheirSharedEditList)
{
    PutList(m_bag, WP_PX_CORPORATE_CATEGORIES_W, {301, 302});
    PutList(m_bag, WP_PX_PERSONAL_CATEGORIES_W, {410});
    const auto plugin = Wrap(VARIANT_TRUE);
    // The second pass shows that preparing again adds nothing twice, as after a commit that was
    // not completed.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_OK(plugin->PrepareForCommit(VARIANT_FALSE));
        EXPECT_EQ(ListOf(m_bag, CATEGORIES_ADDED), (IDs{301, 302, 410}));
    }
    EXPECT_TRUE(IsMarked(WP_PX_PERSONAL_CATEGORIES_W));

    ASSERT_OK(plugin->AfterCommit(VARIANT_FALSE));
    EXPECT_EQ(ListOf(m_bag, CATEGORIES_ADDED), IDs{});
    EXPECT_FALSE(IsMarked(WP_PX_CORPORATE_CATEGORIES_W) || IsMarked(WP_PX_PERSONAL_CATEGORIES_W));
}

} // namespace
