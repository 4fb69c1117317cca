/*
 * Edits publications and checks what Save and the plugin's commit hooks make of the edits. Tests
 * of Save change an open object, save it and open the publication anew, because the object in hand
 * also shows edits that were never stored. Tests of the hooks write properties straight into the
 * bag or call PrepareForCommit, PrepareForDelete and AfterCommit themselves, which reaches states
 * that the lists' own methods would not produce. Two of them repeat the hook with injected
 * failures, to show that a failing call neither lets a bad publication pass nor upsets the order
 * of the work.
 */
#include "PublicationFixture.h"
#include "common/EnumImplBase.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::UnorderedElementsAre;

namespace {

class Commit : public PublicationFixture {
protected:
    // Throws instead of asserting, since a fatal assertion in a helper would end the helper and
    // let the test run on. The ID is stored with the next Save.
    template <class Getter>
    static void Add(ISPublication* publication, Getter list, LONG id)
    {
        ThrowIfFailed(Get(publication, list).OrThrow()->Add(id));
    }

    // Opens the publication anew on each call and so sees what was saved, not what another open
    // object still holds. The tests count on INTERNS being its one principal at the start.
    IDs StoredPrincipals() const { return IDsOf(m_platform.OpenPublication(STORED), &ISPublication::get_Principals); }
};

TEST_F(Commit, EverythingOfAPublicationSurvivesARestart)
{
    ASSERT_OK(m_publication->put_Title(CComBSTR(L"Sales by region")));
    ASSERT_OK(m_publication->put_OutputFormat(qvOutputFormatPDF));
    ASSERT_OK(m_publication->put_ProfileResolutionType(qvWalkMerge));
    Add(m_publication, &ISPublication::get_Documents, WEEKLY);
    Add(m_publication, &ISPublication::get_Profiles, REGION);
    Add(m_publication, &ISPublication::get_Principals, SALES);
    Add(m_publication, &ISPublication::get_Principals, TOMAS);
    Add(m_publication, &ISPublication::get_CorporateCategories, FINANCE);
    Add(m_publication, &ISPublication::get_PersonalCategories, MINE);
    // Add returns the new target, which is filled in afterwards and has to be complete before
    // Save.
    const auto added = Then(Get(m_publication, &ISPublication::get_ProfileTargets), &ISPublicationProfileTargets::Add);
    ASSERT_OK(added.Value()->put_ProfileID(REGION));
    ASSERT_OK(added.Value()->put_Variable(CComBSTR(L"Area")));
    ASSERT_OK(m_publication->Save());
    // TOMAS is already stored as a principal here. Unsubscribing must move him to the excluded
    // principals, and the second Save must store both the removal and the addition.
    ASSERT_OK(m_publication->Unsubscribe(TOMAS));
    ASSERT_OK(m_publication->Save());

    m_platform.Reopen();
    const auto stored = m_platform.OpenPublication(Get(m_publication, &ISInfoObject::get_ID).OrThrow());
    EXPECT_EQ(Get(stored, &ISInfoObject::get_Title).OrThrow(), L"Sales by region");
    EXPECT_EQ(Get(stored, &ISPublication::get_OutputFormat).OrThrow(), qvOutputFormatPDF);
    EXPECT_EQ(Get(stored, &ISPublication::get_ProfileResolutionType).OrThrow(), qvWalkMerge);
    EXPECT_EQ(IDsOf(stored, &ISPublication::get_Documents), IDs{WEEKLY});
    EXPECT_EQ(IDsOf(stored, &ISPublication::get_Profiles), IDs{REGION});
    EXPECT_EQ(IDsOf(stored, &ISPublication::get_Principals), IDs{SALES});
    EXPECT_EQ(IDsOf(stored, &ISPublication::get_ExcludedPrincipals), IDs{TOMAS});
    EXPECT_EQ(IDsOf(stored, &ISPublication::get_CorporateCategories), IDs{FINANCE});
    EXPECT_EQ(IDsOf(stored, &ISPublication::get_PersonalCategories), IDs{MINE});
    // Items are counted from 1.
    const auto target = GetItemAt(Get(stored, &ISPublication::get_ProfileTargets).OrThrow(), 1).OrThrow();
    EXPECT_EQ(Get(target, &ISPublicationProfileTarget::get_ProfileID).OrThrow(), REGION);
    EXPECT_EQ(Get(target, &ISPublicationProfileTarget::get_Variable).OrThrow(), L"Area");
}

TEST_F(Commit, AListThatLacksAnItemIsReadClearedAndStoredWithout)
{
    using Getter = decltype(&ISPublication::get_Principals);
    // Put holds the IDs written to the list, of which the second is then taken out. Lists of three
    // also show whether the items behind the gap are still reached.
    struct Holed {
        const wchar_t* name;
        Getter getter;
        IDs put;
    };
    // Each list counts its second item, and lacks it.
    const Holed lists[] = {
        {WP_PX_PUBLICATION_DOCUMENTS_W, &ISPublication::get_Documents, {WEEKLY, MONTHLY}},
        {WP_PX_PUBLICATION_PROFILES_W, &ISPublication::get_Profiles, {REGION, SALES}},
        {WP_PX_PRINCIPALS_W, &ISPublication::get_Principals, {SALES, NORTH, TOMAS}},
        {WP_PX_EXCLUDED_PRINCIPALS_W, &ISPublication::get_ExcludedPrincipals, {INTERNS, NORTH, INGRID}},
        {WP_PX_CORPORATE_CATEGORIES_W, &ISPublication::get_CorporateCategories, {FINANCE, MINE}},
    };
    for (const Holed& list : lists) {
        PutList(m_bag, list.name, list.put);
        // The items lie in the nested bag under their numbers as text. Deleting "2" leaves the
        // stored count as it was, so the list claims an item that it does not have.
        ASSERT_OK(GetNestedBag(m_bag, list.name).OrThrow()->Delete(CComVariant(L"2")));
    }
    for (const Holed& list : lists) {
        SCOPED_TRACE(testing::Message() << ToUtf8(list.name));
        const auto ids = Get(m_publication, list.getter).OrThrow();
        // The count still includes the gap: SALES, NORTH and TOMAS give 3, though NORTH is gone.
        EXPECT_EQ(Get(ids, &ISObjectRelativeIDs::get_Count).OrThrow(), std::ssize(list.put));
        const auto named = [&](LONG id) {
            return Get(ids, &ISObjectRelativeIDs::get_Item, CComVariant(MakeIDName(id)));
        };
        EXPECT_EQ(Get(ids, &ISObjectRelativeIDs::get_Item, CComVariant(LONG{1})).OrThrow(), list.put.front());
        EXPECT_EQ(named(list.put.front()).OrThrow(), list.put.front());
        // The gap has to be reported as not found, rather than as a failure of the whole list or
        // as some other item.
        EXPECT_EQ(named(list.put[1]).hr, E_ITEM_NOT_FOUND);
        if (list.put.size() > 2) {
            EXPECT_EQ(named(list.put.back()).OrThrow(), list.put.back());
        }
    }
    // Clearing must cope with the gap as well; the other four lists are saved with theirs.
    ASSERT_OK(Get(m_publication, &ISPublication::get_ExcludedPrincipals).OrThrow()->Clear());
    ASSERT_OK(m_publication->Save());

    const auto stored = m_platform.OpenPublication(Get(m_publication, &ISInfoObject::get_ID).OrThrow());
    EXPECT_EQ(IDsOf(stored, &ISPublication::get_Documents), IDs{WEEKLY});
    EXPECT_EQ(IDsOf(stored, &ISPublication::get_Profiles), IDs{REGION});
    // Saving closes the gap: of SALES, NORTH and TOMAS the first and the last remain.
    EXPECT_EQ(IDsOf(stored, &ISPublication::get_Principals), (IDs{SALES, TOMAS}));
    EXPECT_THAT(IDsOf(stored, &ISPublication::get_ExcludedPrincipals), testing::IsEmpty());
    EXPECT_EQ(IDsOf(stored, &ISPublication::get_CorporateCategories), IDs{FINANCE});
}

TEST_F(Commit, TwoClientsBothKeepTheirEdits)
{
    // Both objects are opened before either is saved, so the second still knows INTERNS and
    // nothing of INGRID. Its Save must add TOMAS to what is stored by then; writing back its own
    // whole list would revive INTERNS and lose INGRID.
    const auto first = m_platform.OpenPublication(STORED);
    const auto second = m_platform.OpenPublication(STORED);
    ASSERT_OK(first->Subscribe(INGRID));
    ASSERT_OK(Get(first, &ISPublication::get_Principals).OrThrow()->Delete(CComVariant(1)));
    ASSERT_OK(second->Subscribe(TOMAS));
    ASSERT_OK(first->Save());
    ASSERT_OK(second->Save());
    EXPECT_THAT(StoredPrincipals(), UnorderedElementsAre(INGRID, TOMAS));
}

TEST_F(Commit, TwoDocumentsAreRefusedAndTheEditsKeptForAnotherTry)
{
    const auto publication = m_platform.OpenPublication(STORED);
    ASSERT_OK(publication->Subscribe(TOMAS));
    Add(publication, &ISPublication::get_Documents, MONTHLY);
    // The publication already has one document, so MONTHLY is the second. The refusal must keep
    // the subscription of TOMAS out of the store too.
    EXPECT_EQ(Reported(publication->Save()), PublicationReport(MakeResult(0x80042AA8), 62214));
    EXPECT_EQ(StoredPrincipals(), IDs{INTERNS});

    // Deletes the document that was there before. The same object is then saved without
    // subscribing again, which shows that the refused Save did not discard its edits.
    ASSERT_OK(Get(publication, &ISPublication::get_Documents).OrThrow()->Delete(CComVariant(1)));
    ASSERT_OK(publication->Save());
    EXPECT_EQ(StoredPrincipals(), (IDs{INTERNS, TOMAS}));
    EXPECT_EQ(IDsOf(m_platform.OpenPublication(STORED), &ISPublication::get_Documents), IDs{MONTHLY});
}

TEST_F(Commit, AUserWhoMayOnlyViewCannotSubscribe)
{
    const auto publication = m_platform.OpenPublication(STORED, INGRID);
    // Subscribing changes the open object alone and therefore succeeds; the right is checked when
    // saving.
    ASSERT_OK(publication->Subscribe(INGRID));
    EXPECT_EQ(publication->Save(), E_COMMIT_SPECIAL);
    EXPECT_EQ(StoredPrincipals(), IDs{INTERNS});
}

TEST_F(Commit, OnlyAnInstanceMayHoldSeveralFiles)
{
    const BagRef files = PutBag(m_bag, WP_PX_FILES_W);
    Put(files, WP_PX_NUM_FILES_W, 1);
    EXPECT_OK(m_plugin->PrepareForCommit(VARIANT_FALSE));

    // The count is given as text this time, after a number above, and must be understood either
    // way.
    Put(files, WP_PX_NUM_FILES_W, L"2");
    EXPECT_EQ(Reported(m_plugin->PrepareForCommit(VARIANT_FALSE)), PublicationReport(E_TOO_MANY_FILES, 62310));
    EXPECT_EQ(Reported(m_plugin->PrepareForDelete()), PublicationReport(E_TOO_MANY_FILES, 62310));

    // With the same two files, the instance flag alone turns the refusal into success.
    Put(m_bag, WP_PX_INSTANCE_W, true);
    EXPECT_OK(m_plugin->PrepareForCommit(VARIANT_FALSE));
    // Capturing starts after the refused calls, whose lines would otherwise be among those
    // compared below.
    const LogCapture log("PublicationPlg");
    EXPECT_OK(m_plugin->PrepareForDelete());
    // If the flag cannot be read, the error itself must come back: taking the object for a
    // publication would report too many files instead.
    const FailNthCall failure(1, "get_Instance");
    EXPECT_EQ(m_plugin->PrepareForDelete(), E_INJECTED);
    EXPECT_THAT(log.Lines(), ElementsAre(HasSubstr(L"IN:"), HasSubstr(L"IN:"),
                                         HasSubstr(L"OUT:\t[CPublicationPlg::PrepareForCommit/PrepareForDelete]"),
                                         HasSubstr(L"OUT:\t[CPublicationPlg::PrepareForDelete]")));
}

TEST_F(Commit, AfterCommitResetsTheFourListsInTurn)
{
    const std::pair<const wchar_t*, LONG> lists[] = {{WP_PX_PUBLICATION_DOCUMENTS_W, WEEKLY},
                                                     {WP_PX_PUBLICATION_PROFILES_W, REGION},
                                                     {WP_PX_PRINCIPALS_W, INGRID},
                                                     {WP_PX_EXCLUDED_PRINCIPALS_W, TOMAS}};
    using Getter = HRESULT (ISPublication::*)(ISObjectRelativeIDs**) noexcept;
    // Matched with the lists above by index, so both arrays need the same order, which is also the
    // order in which the hook is expected to work.
    const Getter getters[] = {&ISPublication::get_Documents, &ISPublication::get_Profiles,
                              &ISPublication::get_Principals, &ISPublication::get_ExcludedPrincipals};
    for (CallSweep sweep; sweep.Next();) {
        SCOPED_TRACE(sweep.Round());
        // Each round needs a fresh publication, as the round before may have reset some of its
        // lists.
        const auto publication = InterfaceOf<ISPublication>(m_platform.New(PROGID_PUBLICATION_T));
        const auto plugin = InterfaceOf<ISDesktopPluginEx>(publication);
        for (std::size_t list = 0; list < std::size(lists); ++list)
            ASSERT_OK(Get(publication, getters[list]).OrThrow()->Add(lists[list].second));
        // Runs outside the sweep, so that the injected failures strike AfterCommit alone.
        ASSERT_OK(plugin->PrepareForCommit(VARIANT_FALSE));

        const HRESULT hr = sweep.Run([&] { return plugin->AfterCommit(VARIANT_FALSE); });
        const BagRef bag = PropertiesOf(publication);
        std::vector<bool> reset;
        // A list counts as reset when it has no pending additions left and its transient flag is
        // off; one of the two is not enough.
        for (const auto& [list, id] : lists) {
            const bool pending = !ListOf(bag, std::wstring(L"PX_ADM_ADD_") + list).empty();
            reset.push_back(!pending && (FlagsOf(bag, list) & qvPropFlagTransient) == 0);
        }
        const auto unreset = std::ranges::count(reset, false);
        if (FAILED(hr)) {
            // The failure ends the hook: the lists before it are reset, those after it are not touched.
            EXPECT_EQ(hr, E_INJECTED);
            // Sorted in descending order means that the reset lists come first: true, true, false,
            // false passes, while true, false, true, false would mean that the hook had skipped
            // one.
            EXPECT_TRUE(std::ranges::is_sorted(reset, std::greater<>())) << testing::PrintToString(reset);
        } else {
            // Once a list is open, its reset is best effort: a failed part leaves the others to be done.
            EXPECT_LE(unreset, sweep.Expected() == S_OK ? 0 : 1) << testing::PrintToString(reset);
        }
    }
}

TEST_F(Commit, NoFailureLetsTwoDocumentsThrough)
{
    PutList(m_bag, WP_PX_PUBLICATION_DOCUMENTS_W, {WEEKLY, MONTHLY});
    for (CallSweep sweep; sweep.Next();) {
        SCOPED_TRACE(sweep.Round());
        const HRESULT hr = sweep.Run([&] { return m_plugin->PrepareForCommit(VARIANT_FALSE); });
        // Each round must fail, with or without an injected error, because the two documents are
        // reason enough. A list that cannot be read must not pass for one that is short enough.
        // The code is left open, as it may be that of the injection or that of the refusal.
        EXPECT_TRUE(FAILED(hr));
    }
}

} // namespace
