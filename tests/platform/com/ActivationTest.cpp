#include "com/Activation.h"

#include "com/ErrorInfo.h"
#include "com/Registry.h"
#include "support/Allocations.h"
#include "support/Probes.h"

#include <gmock/gmock.h>

namespace {

constexpr wchar_t CLASS_KEY[] = L"HKEY_CLASSES_ROOT\\CLSID\\{5C0B1A00-0000-4000-8000-000000000021}";
constexpr CLSID CLSID_Thing = Guid(L"{5C0B1A00-0000-4000-8000-000000000021}");

class Thing : public Implements<IMarshal> {};

TEST(Registry, IsATreeWhoseNamesIgnoreCase)
{
    RegSetValue(L"Test\\\u00C4pfel\\Kern", L"Size", L"1");
    RegSetValue(L"TEST\\\u00E4PFEL\\kern", L"SIZE", L"2");
    RegSetValue(L"Test\\\u00C4pfel 2", L"", L"default");
    EXPECT_EQ(RegQueryValue(L"test\\\u00E4pfel\\KERN", L"size"), L"2");
    EXPECT_EQ(RegQueryValue(L"Test\\\u00C4pfel"), std::nullopt);
    EXPECT_THAT(RegSubKeys(L"test"), testing::ElementsAre(L"\u00C4pfel", L"\u00C4pfel 2"));

    EXPECT_TRUE(RegDeleteTree(L"Test\\\u00E4pfel"));
    EXPECT_FALSE(RegKeyExists(L"Test\\\u00C4pfel\\Kern"));
    EXPECT_EQ(RegQueryValue(L"Test\\\u00C4pfel 2"), L"default");
    EXPECT_TRUE(RegDeleteTree(L"Test"));
    EXPECT_FALSE(RegDeleteTree(L"Test"));
}

TEST(Activation, FollowsTheRegistryAsItChanges)
{
    CComPtr<IMarshal> thing;
    EXPECT_EQ(CoCreateInstance(L"Test.Thing.1", thing.Out()), CO_E_CLASSSTRING);
    RegSetValue(L"HKEY_CLASSES_ROOT\\Test.Thing.1\\CLSID", L"", GuidToString(CLSID_Thing));
    EXPECT_EQ(CoCreateInstance(L"test.thing.1", thing.Out()), REGDB_E_CLASSNOTREG);

    RegSetValue(RegPath({CLASS_KEY, L"VersionIndependentProgID"}), L"", L"Test.Thing");
    RegSetValue(RegPath({CLASS_KEY, L"InprocServer32"}), L"", L"/nowhere/Thing.so");
    EXPECT_EQ(CoCreateInstance(L"Test.Thing", thing.Out()), CO_E_DLLNOTFOUND);
    EXPECT_THAT(GetErrorInfo().value().description, testing::HasSubstr(L"Thing.so"));

    ASSERT_OK(CoRegisterClassObject(CLSID_Thing, MakeObject<SimpleClassFactory<Thing>>()));
    const AllocationCounter allocations;
    EXPECT_OK(CoCreateInstance(L"Test.Thing", thing.Out()));
    EXPECT_EQ(allocations.Count(), 1U) << "the object and nothing else";

    EXPECT_OK(CoRevokeClassObject(CLSID_Thing));
    RegDeleteTree(CLASS_KEY);
    RegDeleteTree(L"HKEY_CLASSES_ROOT\\Test.Thing.1");
    EXPECT_EQ(CoCreateInstance(CLSID_Thing, thing.Out()), REGDB_E_CLASSNOTREG);
}

TEST(Activation, DoesNotRegisterALibraryThatIsNoServer)
{
    EXPECT_EQ(RegisterServer("libcom.so"), CO_E_DLLNOTFOUND);
    EXPECT_THAT(GetErrorInfo().value().description, testing::HasSubstr(L"DllRegisterServer"));
}

} // namespace
