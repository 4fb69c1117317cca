#include "com/Variant.h"

#include "com/Date.h"
#include "support/Allocations.h"
#include "support/Probes.h"

#include <cmath>

namespace {

CComVariant Text(std::wstring_view text)
{
    return CComVariant(text);
}

VARIANT ReferenceTo(VARTYPE type, void* target)
{
    return {static_cast<VARTYPE>(VT_BYREF | type), {.byref = target}};
}

TEST(Bstr, KeepsEmbeddedNulsAndTakesNullForEmpty)
{
    const std::wstring_view text(L"a\0b", 3);
    const CComBSTR held(text);
    EXPECT_EQ(CComBSTR(held).View(), text);
    EXPECT_EQ(BSTR{held}[3], L'\0');
    EXPECT_TRUE(SameValue(VARIANT{VT_BSTR}, Text(L"")));
}

TEST(Guid, IsWrittenAsItIsReadButInCapitals)
{
    EXPECT_EQ(GuidToString(Guid(L"{9B6B6130-a4c7-4dd9-AAA2-13A4114C4A26}")), L"{9B6B6130-A4C7-4DD9-AAA2-13A4114C4A26}");
    EXPECT_FALSE(ParseGuid(L"{9B6B6130-A4C7-4DD9-AAA2-13A4114C4A2G}"));
}

TEST(VariantChangeType, ConvertsByAutomationsRules)
{
    const std::pair<CComVariant, CComVariant> cases[] = {
        {CComVariant(0.5), CComVariant(0)},
        {CComVariant(1.5), CComVariant(2)},
        {CComVariant(2.5), CComVariant(2)},
        {CComVariant(-2.51), CComVariant(-3)},
        {CComVariant(-2147483648.5), CComVariant(INT32_MIN)},
        {CComVariant(true), CComVariant(-1)},
        {CComVariant(), CComVariant(0)},
        {Text(L" +42 "), CComVariant(42)},
        {Text(L"3.5"), CComVariant(4)},
        {Text(L"1e3"), CComVariant(1000)},
        {Text(L"-0.25"), CComVariant(-0.25)},
        {Text(L"TRUE"), CComVariant(true)},
        {Text(L"false"), CComVariant(false)},
        {Text(L"0"), CComVariant(false)},
        {CComVariant(0.1), CComVariant(true)},
        {CComVariant(INT32_MIN), Text(L"-2147483648")},
        {CComVariant(0.1 + 0.2), Text(L"0.3")},
        {CComVariant(true), Text(L"-1")},
        {CComVariant(), Text(L"")},
        {CComVariant::Date(0), Text(L"1899-12-30 00:00:00")},
        {CComVariant::Date(-1.25), Text(L"1899-12-29 06:00:00")},
        {CComVariant::Date(36526.999999), Text(L"2000-01-02 00:00:00")},
        {Text(L"2000-01-01T18:00"), CComVariant::Date(36526.75)},
        {Text(L"1899-12-29 06:00:00"), CComVariant::Date(-1.25)},
        {CComVariant(2), CComVariant::Date(2)},
    };
    for (const auto& [source, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(AsText(source)));
        CComVariant value = source;
        EXPECT_OK(value.ChangeType(expected.vt));
        EXPECT_TRUE(SameValue(value, expected)) << testing::PrintToString(AsText(value));
    }
}

TEST(VariantChangeType, LeavesTheTargetAloneWhenItRefuses)
{
    const std::tuple<CComVariant, VARTYPE, HRESULT> cases[] = {
        {CComVariant(2147483647.5), VT_I4, DISP_E_OVERFLOW},
        {CComVariant(std::nan("")), VT_I4, DISP_E_OVERFLOW},
        {CComVariant(32768), VT_I2, DISP_E_OVERFLOW},
        {CComVariant(-1), VT_UI1, DISP_E_OVERFLOW},
        {CComVariant(3e6), VT_DATE, DISP_E_OVERFLOW},
        {Text(L"99999999999"), VT_I4, DISP_E_OVERFLOW},
        {Text(L"1e999"), VT_R8, DISP_E_OVERFLOW},
        {Text(L""), VT_I4, DISP_E_TYPEMISMATCH},
        {Text(L"12 monkeys"), VT_I4, DISP_E_TYPEMISMATCH},
        {Text(L"+-1"), VT_I4, DISP_E_TYPEMISMATCH},
        {Text(L"\u0131"), VT_I4, DISP_E_TYPEMISMATCH},
        {Text(L"inf"), VT_R8, DISP_E_TYPEMISMATCH},
        {Text(L"yes"), VT_BOOL, DISP_E_TYPEMISMATCH},
        {Text(L"2023-02-29"), VT_DATE, DISP_E_TYPEMISMATCH},
        {Text(L"2023-02-28 24:00"), VT_DATE, DISP_E_TYPEMISMATCH},
        {CComVariant(VARIANT{VT_NULL}), VT_BSTR, DISP_E_TYPEMISMATCH},
        {CComVariant::Missing(), VT_I4, DISP_E_TYPEMISMATCH},
        {CComVariant::Bytes({}), VT_BSTR, DISP_E_TYPEMISMATCH},
        {CComVariant(static_cast<IDispatch*>(nullptr)), VT_I4, DISP_E_TYPEMISMATCH},
        {CComVariant(1), VT_DISPATCH, DISP_E_TYPEMISMATCH},
    };
    for (const auto& [source, type, failure] : cases) {
        SCOPED_TRACE(testing::PrintToString(AsText(source)));
        CComVariant target = Text(L"before");
        EXPECT_EQ(VariantChangeType(&target, &source, type), failure);
        EXPECT_EQ(AsText(target), L"before");
    }
}

TEST(Variant, FollowsReferencesButNotInCircles)
{
    SHORT number = 7;
    VARIANT direct = ReferenceTo(VT_I2, &number);
    const VARIANT indirect = ReferenceTo(VT_VARIANT, &direct);
    EXPECT_EQ(AsText(indirect), L"7");
    EXPECT_EQ(CComVariant(indirect).pvarVal, &direct);

    CComVariant copy;
    ASSERT_OK(VariantCopyInd(&copy, &indirect));
    EXPECT_TRUE(SameValue(copy, VARIANT{VT_I2, {.iVal = 7}}));

    VARIANT circle = ReferenceTo(VT_VARIANT, &circle);
    EXPECT_FALSE(AsLong(circle));
    EXPECT_FALSE(AsLong(ReferenceTo(VT_I4, nullptr)));
}

TEST(Variant, RefusesAnUnknownType)
{
    VARIANT unknown{99};
    CComVariant target(1);
    EXPECT_EQ(VariantClear(&unknown), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantCopy(&target, &unknown), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantCopy(&unknown, &target), DISP_E_BADVARTYPE);
    EXPECT_EQ(AsLong(target), 1);
}

TEST(Variant, CopiesAnArrayWholeOrNotAtAll)
{
    const BYTE bytes[] = {1, 2, 3};
    const CComVariant elements[] = {Text(L"one"), CComVariant::Bytes(bytes), Text(L"three")};
    const CComVariant array = CComVariant::Array(elements);

    CComVariant copy(5);
    EXPECT_OK(SweepAllocations([&] { return VariantCopy(&copy, &array); },
                               [&](HRESULT hr) {
                                   EXPECT_EQ(hr, E_OUTOFMEMORY);
                                   EXPECT_EQ(AsLong(copy), 5);
                               }));
    EXPECT_TRUE(SameValue(copy, array));
    EXPECT_NE(ElementsOf(copy)->front().bstrVal, ElementsOf(array)->front().bstrVal);
    EXPECT_FALSE(SameValue(copy, CComVariant::Array(std::span(elements).first(2))));
}

TEST(Variant, DoesNotTakeALackOfMemoryForAMismatch)
{
    const CComVariant number(12);
    const auto convert = [&] { return CatchAll([&] { return AsText(number) ? S_OK : S_FALSE; }); };
    int failures = 0;
    EXPECT_OK(SweepAllocations(convert, [&](HRESULT hr) {
        EXPECT_EQ(hr, E_OUTOFMEMORY);
        ++failures;
    }));
    EXPECT_GT(failures, 0);
}

} // namespace
