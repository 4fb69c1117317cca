// The collection templates, through the classes that show the result of a resolution.
#include "COMProfileValue.h"
#include "COMScope.h"
#include "Checks.h"

#include <thread>

namespace {

constexpr LCID LOCALE = 0x0409;

// The order of the IDs is the order of the ordinals: in {7, 12, -5} the third item is -5.
CComPtr<ISNoProfileUsers> MakeUsers(const std::vector<LONG>& ids)
{
    const auto users = MakeObject<CComNoProfileUsers>();
    ThrowIfFailed(users->Init(ids, LOCALE));
    return users;
}

/// Three scopes. The first has users and values, the others one user each.
CComPtr<ISScopes> MakeScopes()
{
    ScopeArray resolved{MakeRefCounted<Scope>(), MakeRefCounted<Scope>(), MakeRefCounted<Scope>()};
    resolved[0]->principals = {7, 19, 42};
    resolved[1]->principals = {2};
    resolved[2]->principals = {3};
    // The space at the end of "North " is deliberate data: a test below reads the text back and
    // expects it unchanged.
    for (const auto& [profile, text] : {std::pair{5, L"Sales"}, std::pair{12, L"North "}}) {
        const auto value = MakeRefCounted<ProfileValue>();
        value->formula = text;
        resolved[0]->profileValues.emplace_back(profile, value);
    }
    const auto scopes = MakeObject<CComScopes>();
    ThrowIfFailed(scopes->Init(resolved, LOCALE));
    return scopes;
}

std::vector<LONG> UsersOf(ISScope* scope)
{
    return GetItems(Get(scope, &ISScope::get_Principals).OrThrow()).OrThrow();
}

// The result points at the caller's variable and owns nothing, so that variable has to outlive it.
VARIANT ReferenceTo(VARIANT& value)
{
    return {VT_BYREF | VT_VARIANT, {.pvarVal = &value}};
}

void ExpectNotFound(HRESULT hr, std::wstring_view index)
{
    EXPECT_EQ(hr, E_ITEM_NOT_FOUND);
    // Reading the error info also takes it from the thread, so each failure has to be checked
    // before the next call. The description quotes the index as it was passed, and value() throws
    // when nothing was reported.
    EXPECT_EQ(GetErrorInfo().value().description, LoadMessage(MSG_ITEM_NOT_FOUND, index));
}

TEST(IDCollection, FindsByOrdinalOrName)
{
    const auto users = MakeUsers({7, 12, -5});
    const auto item = [&](const VARIANT& index) { return Get(users, &ISNoProfileUsers::get_Item, index); };

    CComVariant name(L"#12");
    // Numbers are ordinals from 1, and 2.0 counts as 2. An empty or missing index means the first
    // item. A name is "#" and the ID, and a reference is followed to the value behind it.
    const std::pair<CComVariant, LONG> found[] = {
        {CComVariant(LONG{3}), -5},  {CComVariant(2.0), 12},    {CComVariant(), 7},
        {CComVariant::Missing(), 7}, {CComVariant(L"#-5"), -5}, {CComVariant(ReferenceTo(name)), 12},
    };
    for (const auto& [index, id] : found)
        EXPECT_EQ(item(index).OrThrow(), id);

    // Text is only ever a name here: "2" isn't taken as an ordinal, nor "12" as an ID. The name
    // has to match exactly, so "#012" doesn't find 12.
    for (const wchar_t* text : {L"2", L"12", L"#13", L"#012", L""})
        ExpectNotFound(item(CComVariant(text)).hr, text);
    // With three items the valid ordinals are 1 to 3, and a negative one doesn't count from the
    // end.
    for (const LONG ordinal : {0, 4, -1})
        ExpectNotFound(item(CComVariant(ordinal)).hr, std::to_wstring(ordinal));

    EXPECT_EQ(GetItemAt(MakeUsers({}), 1).hr, E_ITEM_NOT_FOUND);
    ExpectReport(MSG_ITEM_NOT_FOUND, CLSID_NoProfileUsers, IID_ISNoProfileUsers);
}

TEST(IDCollection, NextAndSkipMoveOnePosition)
{
    const auto users = MakeUsers({7, 12, 40});
    const auto next = [&](LONG count, HRESULT expected) {
        std::vector<LONG> ids(4);
        // If Next left this unwritten, -1 would become a huge size and resize would throw, so it
        // can't pass for an empty result.
        LONG fetched = -1;
        EXPECT_EQ(users->Next(count, ids.data(), &fetched), expected);
        ids.resize(static_cast<std::size_t>(fetched));
        return ids;
    };
    using IDs = std::vector<LONG>;

    // Counts of zero and below succeed, fetch nothing and don't move the position, as the next
    // call still starts at 7.
    EXPECT_EQ(next(0, S_OK), IDs());
    EXPECT_EQ(next(-1, S_OK), IDs());
    EXPECT_EQ(next(2, S_OK), (IDs{7, 12}));
    // Only 40 is left, so S_FALSE comes together with one fetched ID.
    EXPECT_EQ(next(2, S_FALSE), IDs{40});
    EXPECT_EQ(users->Skip(1), S_FALSE);
    EXPECT_OK(users->Skip(0));

    ASSERT_OK(users->Reset());
    LONG ids[2] = {};
    // The pointer to the fetched count may be null only when one item is requested. The refused
    // call doesn't move the position: after Skip(1) the next ID is 12.
    EXPECT_EQ(users->Next(2, ids, nullptr), E_POINTER);
    ExpectReport(MSG_NULL_POINTER, CLSID_NoProfileUsers, IID_ISNoProfileUsers);
    EXPECT_OK(users->Skip(1));
    EXPECT_OK(users->Next(1, ids, nullptr));
    EXPECT_EQ(ids[0], 12);
    // 40 was still ahead, but a negative skip moves to the end instead of back, and nothing is
    // left for the next call.
    EXPECT_EQ(users->Skip(-1), S_FALSE);
    EXPECT_EQ(next(1, S_FALSE), IDs());
}

TEST(IDCollection, ClonesAndEnumeratorsGoTheirOwnWay)
{
    auto users = MakeUsers({7, 12, 40});
    // The clone takes over this position and starts at 40, while the enumerator starts at the
    // first item whatever the position is.
    ASSERT_OK(users->Skip(2));
    const auto enumerator = EnumeratorOf(users);
    const auto clone = Get(users, &ISNoProfileUsers::Clone).OrThrow();
    ASSERT_OK(users->Reset());
    // Gives up the test's reference to the original, so that the clone and the enumerator have to
    // manage without it.
    users.Reset();

    LONG id = 0;
    EXPECT_OK(clone->Next(1, &id, nullptr));
    EXPECT_EQ(id, 40);
    EXPECT_EQ(Get(clone, &ISNoProfileUsers::get_Item, CComVariant(L"#12")).OrThrow(), 12);
    const std::vector<CComVariant> values = Drain(enumerator);
    ASSERT_EQ(values.size(), 3U);
    EXPECT_TRUE(SameValue(values[0], CComVariant(LONG{7})));
}

TEST(IDCollection, TracesItsCallsAndOnlyAssertsNullPointers)
{
    const auto users = MakeUsers({7, 12});
    const auto line = [&](std::wstring_view direction, std::wstring_view method, std::wstring_view rest) {
        // The cast gives the address of the complete object, which may differ from that of the
        // interface pointer held by users.
        const SWCharString address = TracePointer(dynamic_cast<const void*>(users.Get()));
        return Concat({direction, L":\t[IEnumTypesImpl::", method, L"]\t[", address, L"]\t", rest});
    };
    // Clears what earlier calls left on this thread, so that the last check speaks for the calls
    // of this test alone.
    GetErrorInfo();
    const LogCapture log("enumtypesimpl");

    LONG ids[2] = {};
    LONG fetched = 0;
    EXPECT_OK(users->Next(1, ids, &fetched));
    EXPECT_EQ(users->Skip(5), S_FALSE);
    EXPECT_EQ(users->get_Count(nullptr), E_POINTER);
    EXPECT_EQ(users->_NewEnum(nullptr), E_POINTER);
    // A null pointer leaves get_Count with its entry line but no exit line, and _NewEnum with no
    // line at all.
    EXPECT_EQ(log.Lines(), (std::vector{line(L"IN", L"Next", L"[-]\t[1]"), line(L"OUT", L"Next", L"[0]\t[1] [7] [1]"),
                                        line(L"IN", L"Skip", L"[-]\t[5]"), line(L"OUT", L"Skip", L"[1]\t[3]"),
                                        line(L"IN", L"get_Count", L"[-]\t[]")}));

    EXPECT_EQ(users->Next(1, nullptr, &fetched), E_POINTER);
    EXPECT_EQ(users->get_Item(CComVariant(), nullptr), E_POINTER);
    EXPECT_EQ(users->Clone(nullptr), E_POINTER);
    EXPECT_EQ(log.Assertions(), (std::vector<SWCharString>{L"pNElements!=NULL", L"pVal!=NULL", L"ppElements!=NULL",
                                                           L"pElement!=NULL", L"ppIEnElements!=NULL"}));
    // These null pointers are asserted and returned as E_POINTER without error info, unlike the
    // missing count in the test of Next and Skip.
    EXPECT_FALSE(GetErrorInfo());
}

TEST(ObjectCollection, FindsByOrdinalTextOrElement)
{
    const auto scopes = MakeScopes();
    const auto item = [&](const VARIANT& index) { return Get(scopes, &ISScopes::get_Item, index); };
    const auto second = GetItemAt(scopes, 2).OrThrow();
    EXPECT_EQ(UsersOf(second), std::vector<LONG>{2});

    CComVariant two(LONG{2});
    // Unlike in the ID collections, the text "2" is an ordinal here. An element also finds itself,
    // through its own interface or IUnknown, and every way leads to the same object and not to an
    // equal copy.
    for (const CComVariant& index : {two, CComVariant(L"2"), CComVariant(ReferenceTo(two)), CComVariant(second.Get()),
                                     CComVariant(static_cast<IUnknown*>(second))})
        EXPECT_EQ(item(index).OrThrow(), second);
    EXPECT_EQ(UsersOf(item(CComVariant::Missing()).OrThrow()), (std::vector<LONG>{7, 19, 42}));

    // Scopes have no names, so "#2" is as unknown as "two".
    for (const wchar_t* text : {L"0", L"-1", L"4", L"#2", L"two"})
        ExpectNotFound(item(CComVariant(text)).hr, text);
    const LogCapture log("enumimpl:0");
    // A scope of another collection isn't found even though it has the same users: elements are
    // compared by identity. The search then tries to read it as text, which triggers the assertion
    // below.
    EXPECT_EQ(item(CComVariant(GetItemAt(MakeScopes(), 2).OrThrow().Get())).hr, E_ITEM_NOT_FOUND);
    EXPECT_EQ(log.Assertions(), std::vector<SWCharString>{L"SUCCEEDED(varIndex.ChangeType(VT_BSTR))"});
    ExpectReport(MSG_ITEM_NOT_FOUND, CLSID_PublicationScopes, IID_ISScopes);
}

TEST(ObjectCollection, ARefusedNextWritesNoExitLine)
{
    const auto scopes = MakeScopes();
    const LogCapture log("enumimpl");
    ISScope* two[2] = {};
    EXPECT_EQ(scopes->Next(2, two, nullptr), E_POINTER);
    ExpectReport(MSG_NULL_POINTER, CLSID_PublicationScopes, IID_ISScopes);
    EXPECT_EQ(log.Lines().size(), 1U);
}

TEST(ObjectCollection, MakesElementsOnlyWhenAskedAndClonesMakeTheRest)
{
    // Taken before MakeScopes, so that the difference below counts the collection too.
    const LONG before = ModuleLock::Count();
    auto scopes = MakeScopes();
    EXPECT_EQ(GetCount(scopes).OrThrow(), 3);
    EXPECT_OK(scopes->Skip(2));
    const auto first = GetItemAt(scopes, 1).OrThrow();
    // One for the collection and one for the first scope; neither counting nor skipping has made
    // an element.
    EXPECT_EQ(ModuleLock::Count(), before + 2);

    const auto clone = Get(scopes, &ISScopes::Clone).OrThrow();
    scopes.Reset();
    // The clone hands out the element that the original had already made, not a second one for the
    // same scope.
    EXPECT_EQ(GetItemAt(clone, 1).OrThrow(), first);
    CComPtr<ISScope> third;
    // The position was cloned as well, so the first Next gives the third scope.
    ASSERT_OK(clone->Next(1, third.Out(), nullptr));
    EXPECT_EQ(UsersOf(third), std::vector<LONG>{3});
    const std::vector<CComVariant> all = Drain(EnumeratorOf(clone));
    ASSERT_EQ(all.size(), 3U);
    EXPECT_TRUE(SameValue(all[2], CComVariant(third.Get())));

    const auto values = Then(Get(first, &ISScope::get_ProfileValues), &ISProfileValues::Clone).OrThrow();
    EXPECT_EQ(Then(GetItemAt(values, 2), &ISProfileValue::get_Formula).OrThrow(), L"North ");
}

// Stands for a collection whose elements can't be made. Fill is made public so that the test can
// give it a size without any data.
class Unmakeable : public IEnumImpl<Unmakeable, ISScopes, ISScope, CLSID_PublicationScopes> {
public:
    using IEnumImpl::Fill;

private:
    HRESULT CreateElementObject(std::size_t, CComPtr<ISScope>&) const override { return E_INJECTED; }
    void CopyDataTo(Unmakeable&) const override {}
};

TEST(ObjectCollection, AnElementThatCannotBeMadeFailsTheEnumerator)
{
    const auto collection = MakeObject<Unmakeable>();
    ASSERT_OK(collection->Fill(1, LOCALE));
    CComPtr<IUnknown> enumerator;
    // The elements are made while the enumerator is being created, so the error comes from here
    // and not from a later Next.
    EXPECT_EQ(collection->_NewEnum(enumerator.Out()), E_INJECTED);
    EXPECT_FALSE(enumerator);
}

TEST(ScopeObject, ProfileValuesOutliveTheirScopeAndRefuseEveryChange)
{
    // The scopes and the scope are temporaries, released at the end of this statement; only the
    // values are kept.
    const auto values = Then(GetItemAt(MakeScopes(), 1), &ISScope::get_ProfileValues).OrThrow();
    const auto value = GetItemAt(values, 1).OrThrow();

    CComPtr<ISProfileValue> added;
    const std::function<HRESULT()> edits[] = {
        [&] { return values->Add(6, added.Out()); },
        [&] { return values->Delete(CComVariant(LONG{1})); },
        [&] { return values->Clear(); },
        [&] { return value->put_ProfileID(6); },
        [&] { return value->put_Formula(CComBSTR(L"Other")); },
    };
    // Each refusal is reported under the same class and interface, whether it comes from the
    // collection or from a single value.
    for (const auto& edit : edits) {
        EXPECT_EQ(edit(), E_PROPERTY_READ_ONLY);
        ExpectReport(MSG_PROPERTY_READ_ONLY, CLSID_ObjectRelativeIDs, IID_ISObjectRelativeIDs);
    }

    EXPECT_EQ(GetCount(values).OrThrow(), 2);
    EXPECT_EQ(Get(value, &ISProfileValue::get_ProfileID).OrThrow(), 5);
    EXPECT_EQ(Get(value, &ISProfileValue::get_Formula).OrThrow(), L"Sales");
    EXPECT_EQ(value->get_Formula(nullptr), E_POINTER);
    ExpectReport(MSG_NULL_POINTER, CLSID_Publication, GUID_NULL);
}

TEST(ScopeObject, OnlyScopesGoWithoutTheMarshaler)
{
    const auto scopes = MakeScopes();
    const auto scope = GetItemAt(scopes, 1).OrThrow();
    EXPECT_FALSE(InterfaceOf<IMarshal>(scopes));
    EXPECT_FALSE(InterfaceOf<IMarshal>(scope));
    EXPECT_TRUE(InterfaceOf<IMarshal>(Get(scope, &ISScope::get_Principals).OrThrow()));
    EXPECT_TRUE(InterfaceOf<IMarshal>(Get(scope, &ISScope::get_ProfileValues).OrThrow()));
}

TEST(ScopeObject, ThreadsShareOneCollectionAndEachIDIsHandedOutOnce)
{
    const auto scopes = MakeScopes();
    std::atomic<LONG> sum = 0;
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < 8; ++i) {
            threads.emplace_back([&] {
                // Every thread fetches the collection for itself but has to get the same one, with
                // one shared position. With a collection each, the sum would be 8 * 68 = 544
                // instead of 68.
                const auto users = Then(GetItemAt(scopes, 1), &ISScope::get_Principals).OrThrow();
                for (LONG id = 0; users->Next(1, &id, nullptr) == S_OK;)
                    sum += id;
                // Finding by name doesn't depend on the position, which the other threads keep
                // moving.
                EXPECT_EQ(Get(users, &ISScopePrincipals::get_Item, CComVariant(L"#19")).OrThrow(), 19);
            });
        }
    }
    // The block above has ended, so the destructors of the threads have joined them and the sum is
    // final.
    EXPECT_EQ(sum, 7 + 19 + 42);
}

} // namespace
