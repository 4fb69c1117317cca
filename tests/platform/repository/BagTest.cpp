#include "Helpers.h"
#include "repository/bag/BagView.h"
#include "repository/bag/Lists.h"

namespace repository {
namespace {

using testing::ElementsAre;

void Add(ISPropertyCollection* bag, std::wstring_view name, const CComVariant& value, QvPropFlags flags = 0)
{
    ThrowIfFailed(bag->Add(CComBSTR(name), value, flags, nullptr));
}

std::vector<std::wstring> NamesOf(ISPropertyCollection* bag)
{
    std::vector<std::wstring> names;
    for (const auto& item : GetItems(bag).OrThrow())
        names.push_back(Get(item, &ISPropertyItem::get_Name).OrThrow());
    return names;
}

IdVector IntegersOf(ISPropertyList* list)
{
    IdVector integers;
    for (const CComVariant& value : GetItems(list).OrThrow())
        integers.push_back(value.lVal);
    return integers;
}

TEST(Bag, KeepsItsOrderAndReplacesByNameInAnyLetterCase)
{
    // Small bags are searched and large ones indexed.
    for (const LONG others : {0, 100}) {
        const auto bag = MakeBagView(Bag::New());
        Add(bag, L"Größe", CComVariant(1));
        for (LONG i = 0; i < others; ++i)
            Add(bag, L"other" + std::to_wstring(i), CComVariant(i));
        Add(bag, L"last", CComVariant(2));
        Add(bag, L"GRÖßE", CComVariant(3), CWireObject::ePropHidden);

        EXPECT_EQ(GetCount(bag).Or({}), others + 2);
        EXPECT_EQ(NamesOf(bag).front(), L"Größe");
        EXPECT_EQ(GetValue(bag, L"größe").Or({}).lVal, 3);
        EXPECT_EQ(Then(GetItemAt(bag, 1), &ISPropertyItem::get_Flags).Or({}), CWireObject::ePropHidden);

        EXPECT_OK(bag->Delete(CComVariant(L"LAST")));
        EXPECT_EQ(GetItem(bag, L"last").hr, E_ITEM_NOT_FOUND);
        EXPECT_EQ(bag->Delete(CComVariant(others + 2)), E_ITEM_NOT_FOUND);
    }
}

TEST(Bag, CopiesBagsDeeplyAndRefusesOtherObjects)
{
    const auto bag = MakeBagView(Bag::New());
    const auto inner = AddBag(AddBag(bag, L"source"), L"inner");
    Add(inner, L"n", CComVariant(1));

    Add(bag, L"fromValue", GetValue(bag, L"source").Or({}));
    Add(bag, L"fromItem", CComVariant(static_cast<IUnknown*>(GetItem(bag, L"source").Or({}))));
    Add(inner, L"itself", CComVariant(static_cast<IDispatch*>(inner)));
    Add(inner, L"n", CComVariant(2));

    for (const wchar_t* copy : {L"fromValue", L"fromItem"}) {
        const auto copied = GetNestedBag(GetNestedBag(bag, copy).Or({}), L"inner").OrThrow();
        EXPECT_THAT(NamesOf(copied), ElementsAre(L"n"));
        EXPECT_EQ(GetValue(copied, L"n").Or({}).lVal, 1);
        EXPECT_EQ(Then(GetItem(bag, copy), &ISPropertyItem::get_Flags).Or({}), qvPropFlagBag);
    }
    EXPECT_EQ(GetNestedBag(inner, L"n").hr, E_NOINTERFACE);
    const CComVariant foreign(static_cast<IUnknown*>(MakeIdList(Bag::New())));
    EXPECT_EQ(bag->Add(CComBSTR(L"foreign"), foreign, 0, nullptr), DISP_E_TYPEMISMATCH);
}

TEST(BagList, RenumbersAndRefusesAnIntegerTwice)
{
    const auto bag = MakeBagView(Bag::New());
    const auto list = GetListView(bag).OrThrow();
    for (const LONG id : {7, 1, 3, 9})
        ASSERT_OK(list->Add(CComVariant(id)));
    EXPECT_EQ(list->Add(CComVariant(3)), E_ITEM_ALREADY_PRESENT);
    EXPECT_OK(list->Add(CComVariant(4))) << "the count is no item";

    EXPECT_OK(list->Delete(CComVariant(L"1")));
    EXPECT_OK(list->Delete(CComVariant(1)));
    EXPECT_EQ(list->Delete(CComVariant(L"7")), E_ITEM_NOT_FOUND);
    EXPECT_EQ(list->Delete(CComVariant(4)), E_ITEM_NOT_FOUND);
    EXPECT_OK(list->Add(CComVariant(7)));
    EXPECT_THAT(IntegersOf(list), ElementsAre(3, 9, 4, 7));

    Add(bag, L"1", CComVariant(50));
    EXPECT_EQ(list->Add(CComVariant(50)), E_ITEM_ALREADY_PRESENT);
    EXPECT_OK(list->Add(CComVariant(3)));

    Add(bag, L"note", CComVariant(L"stays"));
    EXPECT_OK(list->Empty());
    EXPECT_THAT(NamesOf(bag), ElementsAre(L"PX_TOTAL", L"note"));
    EXPECT_EQ(GetItemAt(list, 1).hr, E_ITEM_NOT_FOUND);
}

TEST(BagList, ItemsOutliveTheirDeletionAndFollowTheirRenumbering)
{
    const auto bag = MakeBagView(Bag::New());
    const auto list = GetListView(bag).OrThrow();
    const auto first = Get(list, &ISPropertyList::Append).OrThrow();
    ASSERT_OK(list->Add(CComVariant(L"second")));
    const auto second = GetItem(bag, L"2").OrThrow();

    ASSERT_OK(list->Delete(CComVariant(1)));
    Add(first, L"still", CComVariant(true));
    EXPECT_OK(second->put_Value(CComVariant(L"changed")));

    EXPECT_EQ(Get(second, &ISPropertyItem::get_Name).Or({}), L"1");
    EXPECT_EQ(GetCount(list).Or({}), 1);
    EXPECT_EQ(AsText(GetItemAt(list, 1).Or({})), L"changed");
}

TEST(Lists, EachViewHasItsOwnPositionAndTheFirstEditAddsTheBag)
{
    const BagPtr owner = Bag::New();
    const BagPath path = BagPath(owner) / L"outer" / L"ids";
    const auto list = MakeIdList(path);
    EXPECT_EQ(GetCount(list).Or({}), 0);
    EXPECT_EQ(list->Delete(CComVariant(1)), E_ITEM_NOT_FOUND);
    EXPECT_EQ(owner->Size(), 0);

    for (const LONG id : {5, 6, 7})
        ASSERT_OK(list->Add(id));
    EXPECT_EQ(list->Add(6), S_FALSE);
    EXPECT_EQ(MakeRelativeIDs(path)->Add(6), E_ITEM_ALREADY_PRESENT);

    LONG ids[2] = {};
    LONG fetched = 0;
    EXPECT_OK(list->Next(2, ids, &fetched));
    EXPECT_OK(MakeIdList(path)->Next(1, ids, nullptr));
    EXPECT_EQ(ids[0], 5);
    EXPECT_EQ(list->Next(2, ids, nullptr), E_POINTER);
    EXPECT_EQ(list->Next(2, ids, &fetched), S_FALSE);
    EXPECT_EQ(std::pair(fetched, ids[0]), std::pair(1, 7));

    EXPECT_OK(list->Delete(CComVariant(L"#6")));
    EXPECT_EQ(list->Delete(CComVariant(L"5")), E_ITEM_NOT_FOUND);
    EXPECT_THAT(GetItems(list).Or({}), ElementsAre(5, 7));
}

} // namespace
} // namespace repository
