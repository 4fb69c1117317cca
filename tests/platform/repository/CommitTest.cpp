#include "Helpers.h"
#include "api/Directory.h"
#include "api/Scheduling.h"
#include "support/Allocations.h"

#include <thread>

namespace {

using namespace std::string_view_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr char OBJECTS[] = R"({
    "profiles": [{"id": 1000, "name": "Region"}],
    "groups": [{"id": 1100, "name": "Sales"}, {"id": 1101, "name": "Support"}],
    "users": [{"id": 1200, "name": "ann", "groups": [1100], "values": {"1000": "North"}}, {"id": 1201, "name": "bob"},
              {"id": 1202, "name": "cy"}],
    "folders": [{"id": 1300, "name": "Top"}, {"id": 1301, "name": "Inner", "parent": 1300}],
    "documents": [{"id": 1400, "name": "Weekly", "parent": 1300, "description": "Kept"}, {"id": 1401, "name": "Daily"}],
    "categories": [{"id": 1500, "name": "Finance"}, {"id": 1501, "name": "Tax"}, {"id": 1502, "name": "Mine", "parent": 47}],
    "publications": [{"id": 1900, "name": "News", "parent": 1301, "documents": [1400], "principals": [1100, 1200],
                      "categories": [1500, 1502]}]
})";

class CommitTest : public testing::Test {
protected:
    IdVector Principals(LONG id) { return ReadList(m_platform.Open(id), &ISPublication::get_Principals); }
    IdVector Filed(LONG category) { return ReadList(m_platform.Open(category), &ISCategoryObject::get_Documents); }
    IdVector Children(LONG id)
    {
        return m_platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_PARENTID = " + std::to_wstring(id));
    }

    CComPtr<ISObjectCollection> NewCollection()
    {
        return Read(m_platform.InfoStore(), &ISObjectRepository::NewCollection);
    }

    TestPlatform m_platform{OBJECTS};
};

TEST_F(CommitTest, EveryValueSurvivesReopeningAndNoTransientOneDoes)
{
    const BYTE bytes[] = {0, 255, 7};
    const CComVariant elements[] = {CComVariant(1), CComVariant(L"two")};
    const CComVariant values[] = {CComVariant(),
                                  CComVariant(INT32_MIN),
                                  CComVariant(0.1 + 0.2),
                                  CComVariant(true),
                                  CComVariant::Date(46'000.123456789),
                                  CComVariant(L"a\0b \U0001F600"sv),
                                  CComVariant::Bytes(bytes),
                                  CComVariant::Array(elements)};
    const auto object = m_platform.Open(1400);
    for (const auto& bag : {PropertiesOf(object), AddBag(PropertiesOf(object), L"Nested")}) {
        for (const CComVariant& value : values)
            ASSERT_OK(bag->Add(CComBSTR(L"v" + std::to_wstring(value.vt)), value, CWireObject::ePropHidden, nullptr));
        ASSERT_OK(bag->Add(CComBSTR(L"passing"), CComVariant(1), qvPropFlagTransient, nullptr));
    }
    ASSERT_OK(object->put_Title(CComBSTR(L"x\0y"sv)));
    ASSERT_OK(object->Save());

    m_platform.Reopen();
    const auto stored = m_platform.Open(1400);
    EXPECT_EQ(TitleOf(stored), L"x\0y"sv);
    for (const auto& bag : {PropertiesOf(stored), GetNestedBag(PropertiesOf(stored), L"nested").OrThrow()}) {
        for (const CComVariant& value : values) {
            const auto item = GetItem(bag, L"v" + std::to_wstring(value.vt));
            EXPECT_TRUE(SameValue(Then(item, &ISPropertyItem::get_Value).OrThrow(), value)) << value.vt;
            EXPECT_EQ(Then(item, &ISPropertyItem::get_Flags).Or({}), CWireObject::ePropHidden);
        }
        EXPECT_EQ(GetItem(bag, L"passing").hr, E_ITEM_NOT_FOUND);
    }
}

TEST_F(CommitTest, WritesOnlyWhatChanged)
{
    const auto partial = FirstOf(m_platform, L"SELECT PX_KEYWORD FROM DX_INFOOBJECTS WHERE PX_ID = 1400");
    const auto whole = m_platform.Open(1400);
    AddBag(PropertiesOf(partial), WP_PX_PROCESSINFO_W);
    EXPECT_FALSE(IsDirty(partial)) << "an empty bag is no change";

    SetProperty(partial, L"Mine", 1);
    ASSERT_OK(whole->put_Title(CComBSTR(L"Renamed")));
    EXPECT_TRUE(IsDirty(partial));
    ASSERT_OK(whole->Save());
    ASSERT_OK(partial->Save());
    EXPECT_FALSE(IsDirty(partial));

    const auto stored = m_platform.Open(1400);
    EXPECT_EQ(TitleOf(stored), L"Renamed");
    EXPECT_EQ(Read(stored, &ISInfoObject::get_Description), L"Kept");
    EXPECT_EQ(GetProperty(stored, L"Mine").Or({}).lVal, 1);

    ASSERT_OK(PropertiesOf(partial)->Delete(CComVariant(L"Mine")));
    ASSERT_OK(partial->Save());
    EXPECT_EQ(GetProperty(m_platform.Open(1400), L"Mine").hr, E_ITEM_NOT_FOUND);
}

TEST_F(CommitTest, ANewPublicationSurvivesWithEveryList)
{
    const auto object = m_platform.New(PROGID_PUBLICATION_T);
    const LONG id = IdOf(object);
    const std::pair<decltype(&ISPublication::get_Documents), IdVector> lists[] = {
        {&ISPublication::get_Documents, {1400}},
        {&ISPublication::get_Profiles, {1000}},
        {&ISPublication::get_Principals, {1201, 1100}},
        {&ISPublication::get_ExcludedPrincipals, {1200}},
        {&ISPublication::get_CorporateCategories, {1500, 1501}},
        {&ISPublication::get_PersonalCategories, {1502}},
    };
    for (const auto& [getter, ids] : lists) {
        for (const LONG listed : ids)
            ASSERT_OK(Read(object, getter)->Add(listed));
    }
    const auto target =
        Get(Read(object, &ISPublication::get_ProfileTargets), &ISPublicationProfileTargets::Add).OrThrow();
    ASSERT_OK(target->put_Variable(CComBSTR(L"Region")));
    ASSERT_OK(CommitCollectionOf(object));
    EXPECT_EQ(GetProperty(object, WP_PX_NEWOBJECT_W).hr, E_ITEM_NOT_FOUND);
    EXPECT_FALSE(IsDirty(object));

    m_platform.Reopen();
    const auto stored = m_platform.OpenPublication(id);
    for (const auto& [getter, ids] : lists)
        EXPECT_EQ(ReadList(stored, getter), ids);
    const auto targets = ReadList(stored, &ISPublication::get_ProfileTargets);
    EXPECT_EQ(Get(targets.at(0), &ISPublicationProfileTarget::get_Variable).Or({}), L"Region");
    EXPECT_EQ(GetProperty(stored, L"PX_ADM_ADD_PX_PRINCIPALS").hr, E_ITEM_NOT_FOUND);
}

TEST_F(CommitTest, TwoClientsEditsOfOneListMerge)
{
    const auto first = m_platform.Open(1900);
    const auto second = m_platform.Open(1900);
    ASSERT_OK(Read(first, &ISPublication::get_Principals)->Add(1201));
    ASSERT_OK(Read(second, &ISPublication::get_Principals)->Add(1202));
    ASSERT_OK(Read(second, &ISPublication::get_Principals)->Delete(CComVariant(1)));
    ASSERT_OK(first->Save());
    ASSERT_OK(second->Save());
    ASSERT_OK(first->Save());
    EXPECT_THAT(Principals(1900), ElementsAre(1200, 1201, 1202));
}

TEST_F(CommitTest, AnOwnerThatTheReaderSawCanBeChangedUnlessSomeoneChangedItFirst)
{
    constexpr wchar_t query[] = L"SELECT PX_ID, PX_OWNERID FROM DX_INFOOBJECTS WHERE PX_ID = 1400";
    const auto ownerOf = [&] { return GetProperty(m_platform.Open(1400), WP_PX_OWNERID_W).OrThrow().lVal; };
    const auto alone = FirstOf(m_platform, query);
    SetProperty(alone, WP_PX_OWNERID_W, LONG{1201});
    ASSERT_OK(alone->Save());
    EXPECT_EQ(ownerOf(), 1201);

    const auto earlier = FirstOf(m_platform, query);
    const auto later = FirstOf(m_platform, query);
    SetProperty(later, WP_PX_OWNERID_W, LONG{1202});
    ASSERT_OK(later->Save());
    SetProperty(earlier, WP_PX_OWNERID_W, LONG{1200});
    EXPECT_EQ(earlier->Save(), E_OBJECT_CHANGED);
    EXPECT_EQ(ownerOf(), 1202);
}

TEST_F(CommitTest, BothEndsOfARelationShowAndMergeItsEdits)
{
    const auto group = m_platform.Open(1100);
    const auto user = m_platform.Open(1201);
    const auto groups = Read(user, &ISUserObject::get_Groups);
    ASSERT_OK(Read(user, &ISUserObject::get_Groups)->Add(1100));
    EXPECT_EQ(GetCount(groups).Or({}), 1) << "a view that was made before the edit shows it";
    ASSERT_OK(Read(group, &ISUserGroupObject::get_Users)->Delete(CComVariant(L"#1200")));
    ASSERT_OK(user->Save());
    ASSERT_OK(group->Save());
    EXPECT_THAT(ReadList(m_platform.Open(1100), &ISUserGroupObject::get_Users), ElementsAre(1201));

    const auto ann = m_platform.Open(1200);
    EXPECT_THAT(ReadList(ann, &ISUserObject::get_Groups), IsEmpty());
    ASSERT_OK(Read(ann, &ISUserObject::get_ProfileValues)->Add(1000, CComBSTR(L"South")));
    ASSERT_OK(ann->Save());
    const auto values = ReadList(m_platform.Open(1200), &ISUserObject::get_ProfileValues);
    ASSERT_EQ(values.size(), 1U);
    EXPECT_EQ(Get(values[0], &ISPrincipalProfileValue::get_Formula).Or({}), L"South");

    const auto publication = m_platform.Open(1900);
    const auto category = m_platform.Open(1501);
    ASSERT_OK(Read(category, &ISCategoryObject::get_Documents)->Add(1900));
    ASSERT_OK(Read(publication, &ISPublication::get_CorporateCategories)->Clear());
    ASSERT_OK(category->Save());
    ASSERT_OK(publication->Save());
    EXPECT_THAT(Filed(1500), IsEmpty());
    EXPECT_THAT(ReadList(m_platform.Open(1900), &ISPublication::get_CorporateCategories), ElementsAre(1501));
    EXPECT_THAT(ReadList(m_platform.Open(1502), &ISPersonalCategoryObject::get_Documents), ElementsAre(1900));
}

TEST_F(CommitTest, ARefusedCommitStoresNothingAndCanBeTriedAgain)
{
    const auto objects =
        RunQuery(m_platform.InfoStore(), L"SELECT * FROM DX_INFOOBJECTS WHERE PX_ID IN (1400, 1900)").OrThrow();
    const auto publication = GetItemAt(objects, 2).OrThrow();
    ASSERT_OK(GetItemAt(objects, 1).Or({})->put_Title(CComBSTR(L"Renamed")));
    ASSERT_OK(Read(publication, &ISPublication::get_Principals)->Add(1201));

    const auto documents = Read(publication, &ISPublication::get_Documents);
    ASSERT_OK(documents->Add(1401));
    EXPECT_EQ(CommitCollectionOf(publication), E_TOO_MANY_DOCUMENTS);
    ASSERT_OK(documents->Delete(CComVariant(1)));

    const auto categories = Read(publication, &ISPublication::get_CorporateCategories);
    ASSERT_OK(categories->Add(4242));
    EXPECT_EQ(CommitCollectionOf(publication), E_ITEM_NOT_FOUND);
    EXPECT_THAT(LastError(), HasSubstr("1900 refers to 4242"));
    EXPECT_EQ(TitleOf(m_platform.Open(1400)), L"Weekly");
    EXPECT_THAT(Principals(1900), ElementsAre(1100, 1200));

    ASSERT_OK(categories->Delete(CComVariant(2)));
    ASSERT_OK(CommitCollectionOf(publication));
    EXPECT_EQ(TitleOf(m_platform.Open(1400)), L"Renamed");
    EXPECT_THAT(Principals(1900), ElementsAre(1100, 1200, 1201));
    EXPECT_THAT(ReadList(m_platform.Open(1900), &ISPublication::get_Documents), ElementsAre(1401));
}

TEST_F(CommitTest, TheAnswerTellsWhatIsStoredWhicheverCallFails)
{
    for (int n = 1;; ++n) {
        const LONG added = 5000 + n;
        const auto publication = m_platform.Open(1900);
        ASSERT_OK(Read(publication, &ISPublication::get_Principals)->Add(added));
        HRESULT hr = S_OK;
        {
            const FailNthCall failure(n);
            hr = publication->Save();
            if (!failure.Fired())
                break;
        }
        ASSERT_EQ(Principals(1900).back() == added, SUCCEEDED(hr)) << n;
        ASSERT_OK(publication->Save());
        ASSERT_EQ(Principals(1900).size(), static_cast<std::size_t>(2 + n));
    }
}

TEST_F(CommitTest, TheAnswerTellsWhatIsStoredWhicheverAllocationFails)
{
    const auto repository = m_platform.InfoStore();
    const CComBSTR query(L"SELECT * FROM DX_SYSTEMOBJECTS WHERE CHILDREN('PX_NAME=\"UserGroup-User\"', 'PX_ID=1100')");
    const auto users = SweepAllocations([&] { return Get(repository, &ISObjectRepository::Query, query); },
                                        [](const auto& answer) { EXPECT_EQ(answer.hr, E_OUTOFMEMORY); });
    const auto ann = GetItemAt(users.Value(), 1).OrThrow();
    ASSERT_OK(Read(ann, &ISUserObject::get_Groups)->Add(1101));
    SetProperty(ann, L"Level", 1);

    const auto check = [&](HRESULT hr) {
        const auto stored = m_platform.Open(1200);
        EXPECT_THAT(hr, testing::AnyOf(S_OK, E_OUTOFMEMORY));
        EXPECT_EQ(ReadList(stored, &ISUserObject::get_Groups).size(), hr == S_OK ? 2U : 1U);
        EXPECT_EQ(GetProperty(stored, L"Level").hr, hr == S_OK ? S_OK : E_ITEM_NOT_FOUND);
    };
    HRESULT hr = E_OUTOFMEMORY;
    for (std::size_t n = 1; hr == E_OUTOFMEMORY; ++n) {
        hr = (FailNthAllocation(n), ann->Save());
        check(hr);
    }
}

TEST_F(CommitTest, RefusesWhatWouldBreakTheStore)
{
    const auto refusal = [&](const CComPtr<ISInfoObject>& object, std::wstring_view name, LONG value) {
        SetProperty(object, name, value);
        return object->Save();
    };
    EXPECT_EQ(refusal(m_platform.New(PROGID_FOLDER_W), WP_PX_ID_W, 1400), E_ITEM_ALREADY_PRESENT);
    EXPECT_EQ(refusal(m_platform.New(PROGID_FOLDER_W), WP_PX_ID_W, 999), E_ITEM_ALREADY_PRESENT);
    EXPECT_EQ(refusal(m_platform.Open(1300), WP_PX_ID_W, 7000), E_PROPERTY_READ_ONLY);
    EXPECT_EQ(refusal(m_platform.Open(1300), WP_PX_OBTYPE_W, OBTYPE_USER), E_PROPERTY_READ_ONLY);
    EXPECT_EQ(refusal(m_platform.Open(1300), WP_PX_PARENTID_W, 1301), E_INVALIDARG);
    EXPECT_EQ(refusal(m_platform.Open(1300), WP_PX_PARENTID_W, 4242), E_ITEM_NOT_FOUND);
    EXPECT_EQ(m_platform.Open(SEC_ID_ROOT_FOLDER)->DeleteNow(), E_ACCESSDENIED);

    const auto user = m_platform.Open(1201);
    ASSERT_OK(Read(user, &ISUserObject::get_Groups)->Add(1200));
    EXPECT_EQ(user->Save(), E_INVALIDARG);
}

TEST_F(CommitTest, DeletingTakesDescendantsAndLinksAlong)
{
    const auto stale = m_platform.Open(1900);
    const auto folders =
        RunQuery(m_platform.InfoStore(), L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_PARENTID = 0").OrThrow();
    ASSERT_OK(folders->Delete(CComVariant(L"#1300")));
    EXPECT_TRUE(m_platform.Open(1300));
    ASSERT_OK(m_platform.InfoStore()->Commit(folders));

    EXPECT_THAT(m_platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_ID IN (1300, 1301, 1400, 1401, 1900)"),
                ElementsAre(1401));
    EXPECT_THAT(Filed(1500), IsEmpty());
    ASSERT_OK(stale->put_Title(CComBSTR(L"Too late")));
    // Deleted after it was read: another commit changed it.
    EXPECT_EQ(stale->Save(), E_OBJECT_CHANGED);

    const auto guarded = m_platform.New(PROGID_PUBLICATION_T);
    ASSERT_OK(guarded->Save());
    ASSERT_OK(
        AddBag(PropertiesOf(guarded), WP_PX_FILES_W)->Add(CComBSTR(WP_PX_NUM_FILES_W), CComVariant(2), 0, nullptr));
    EXPECT_EQ(guarded->DeleteNow(), E_TOO_MANY_FILES);
}

TEST_F(CommitTest, ACopyCarriesEverythingAsItStandsInMemory)
{
    const auto source = FirstOf(m_platform, L"SELECT PX_PRINCIPALS FROM DX_INFOOBJECTS WHERE PX_ID = 1900");
    ASSERT_OK(Read(source, &ISPublication::get_Principals)->Add(1201));
    const auto copy = Get(NewCollection(), &ISObjectCollection::Copy, source, qvCopyNewObject).OrThrow();
    ASSERT_OK(Read(copy, &ISPublication::get_Principals)->Add(1202));
    ASSERT_OK(CommitCollectionOf(copy));

    const auto stored = m_platform.Open(IdOf(copy));
    EXPECT_EQ(TitleOf(stored), L"News");
    EXPECT_THAT(Principals(IdOf(copy)), ElementsAre(1100, 1200, 1201, 1202));
    EXPECT_THAT(ReadList(stored, &ISPublication::get_Documents), ElementsAre(1400));
    EXPECT_THAT(Filed(1500), ElementsAre(1900, IdOf(copy)));
    EXPECT_THAT(Principals(1900), ElementsAre(1100, 1200));
}

TEST_F(CommitTest, SchedulingMakesAnUnfiledInstanceAndNeverStoresAStandIn)
{
    const auto publication = m_platform.Open(1900);
    ASSERT_OK(Read(publication, &ISPublication::get_Principals)->Add(1201));
    ASSERT_OK(ScheduleCollectionOf(publication));

    const auto standIn = Get(NewCollection(), &ISObjectCollection::Copy, publication, qvCopyKeepID).OrThrow();
    ASSERT_OK(Read(standIn, &ISPublication::get_Principals)->Add(1202));
    ASSERT_OK(ScheduleCollectionOf(standIn));
    ASSERT_OK(CommitCollectionOf(standIn));

    const auto first = m_platform.Open(Children(1900).at(0));
    ASSERT_OK(first->put_Title(CComBSTR(L"Again")));
    ASSERT_OK(ScheduleCollectionOf(first));

    const IdVector instances = Children(1900);
    ASSERT_EQ(instances.size(), 3U);
    EXPECT_THAT(Principals(1900), ElementsAre(1100, 1200, 1201));
    EXPECT_THAT(Principals(instances[0]), ElementsAre(1100, 1200, 1201));
    EXPECT_THAT(Principals(instances[1]), ElementsAre(1100, 1200, 1201, 1202));
    EXPECT_EQ(TitleOf(m_platform.Open(instances[0])), L"News");
    EXPECT_EQ(TitleOf(m_platform.Open(instances[2])), L"Again");
    EXPECT_EQ(Read(first, &ISInfoObject::get_Instance), VARIANT_TRUE);
    EXPECT_EQ(Get(Read(first, &ISInfoObject::get_SchedulingInfo), &ISScheduleSettings::get_Status).Or({}),
              qvStatusPending);
    EXPECT_THAT(Filed(1500), ElementsAre(1900));
}

TEST_F(CommitTest, AnObjectOutlivesItsCollectionAndItsPluginAndLeaksNeither)
{
    const auto repository = m_platform.InfoStore();
    const auto references = [&] { return repository->AddRef(), repository->Release(); };
    const ULONG before = references();
    {
        auto publication =
            GetItemAt(RunQuery(repository, L"SELECT * FROM DX_INFOOBJECTS WHERE PX_ID = 1900").OrThrow(), 1).OrThrow();
        EXPECT_EQ(GetItemAt(CollectionOf(publication), 1).Or({}).Get(), publication.Get());
        ASSERT_OK(Read(publication, &ISPublication::get_Principals)->Add(1201));

        const auto wrapped =
            Get(InterfaceOf<ISDesktopPluginEx>(publication), &ISDesktopPlugin::get_InfoObject).OrThrow();
        publication.Reset();
        ASSERT_OK(CommitCollectionOf(wrapped));
    }
    EXPECT_EQ(references(), before);
    EXPECT_THAT(Principals(1900), ElementsAre(1100, 1200, 1201));
}

TEST_F(CommitTest, StoresAListOfAHundredThousandIds)
{
    const auto publication = m_platform.Open(1900);
    const auto list = GetListView(AddBag(PropertiesOf(publication), L"PX_ADM_ADD_PX_PRINCIPALS")).OrThrow();
    for (LONG id = 1; id <= 100'000; ++id)
        ASSERT_OK(list->Add(CComVariant(id)));
    ASSERT_OK(publication->Save());
    const auto stored = GetNestedBag(PropertiesOf(m_platform.Open(1900)), WP_PX_PRINCIPALS_W).OrThrow();
    EXPECT_EQ(GetValue(stored, WP_PX_TOTAL_W).Or({}).lVal, 100'000);
}

TEST_F(CommitTest, ThreadsLoseNoEdit)
{
    constexpr LONG threadCount = 8;
    constexpr LONG rounds = 5;
    {
        std::vector<std::jthread> threads;
        threads.reserve(threadCount);
        for (LONG thread = 0; thread < threadCount; ++thread) {
            threads.emplace_back([this, thread] {
                for (LONG round = 0; round < rounds; ++round) {
                    const auto publication = m_platform.Open(1900);
                    EXPECT_OK(Read(publication, &ISPublication::get_Principals)->Add(5000 + thread * rounds + round));
                    EXPECT_OK(ScheduleCollectionOf(publication));
                }
            });
        }
    }
    EXPECT_EQ(std::ssize(Principals(1900)), 2 + threadCount * rounds);
    EXPECT_EQ(std::ssize(Children(1900)), threadCount * rounds);
}

} // namespace
