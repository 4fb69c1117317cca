// The built module, loaded and used as a client does.
#include "PublicationFixture.h"

#include "com/Registry.h"
#include "com/TypeLibrary.h"

#include <cstdio>
#include <dlfcn.h>
#include <map>
#include <memory>

using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace {

const std::wstring CLASS_KEY = LR"(HKEY_CLASSES_ROOT\CLSID\{54423008-8D21-4560-BF4D-44AD3629C19B})";
const std::wstring PROGID_KEY = LR"(HKEY_CLASSES_ROOT\QuarlinVantor115.Publication.1)";

// The module is looked for beside the running test program, so the current directory does not
// matter.
const std::filesystem::path MODULE = std::filesystem::canonical("/proc/self/exe").replace_filename("Publication.so");

template <class Function>
Function* Exported(const char* name)
{
    // The static loads the module on the first call and keeps that handle for later ones, so the
    // lock and object counts seen by the tests belong to one loaded copy.
    static void* const module = dlopen(MODULE.c_str(), RTLD_NOW);
    return reinterpret_cast<Function*>(dlsym(module, name));
}

// S_OK means that nothing holds the module and S_FALSE that something still does, which lets a
// test notice a reference left behind.
HRESULT CanUnloadNow()
{
    return Exported<HRESULT()>("DllCanUnloadNow")();
}

/// The words that a tool prints about the module.
std::vector<std::string> Inspect(const std::string& tool, const std::string& filter)
{
    const std::string command = tool + " '" + MODULE.string() + "' | " + filter;
    // The deleter closes the pipe and waits for the command, also when building the list of words
    // throws.
    const std::unique_ptr<FILE, int (*)(FILE*)> output(popen(command.c_str(), "r"), &pclose);
    std::vector<std::string> words;
    // The width of 255 leaves room for the terminating zero in the buffer. At the end of the
    // output fscanf no longer returns 1 and the loop stops.
    for (char word[256]; std::fscanf(output.get(), "%255s", word) == 1;)
        words.emplace_back(word);
    return words;
}

Result<CComVariant> Invoke(IDispatch* object, std::wstring_view name, WORD flags, const std::vector<CComVariant>& args)
{
    DISPID id = 0;
    // An unknown name ends here with the lookup's own error, before anything is invoked.
    if (const HRESULT hr = object->GetIDsOfNames({&name, 1}, &id); FAILED(hr))
        return {hr};
    // These plain VARIANTs do not own their contents. The caller's args does, and it outlives the
    // call.
    const std::vector<VARIANT> arguments(args.begin(), args.end());
    CComVariant answer;
    const HRESULT hr = object->Invoke(id, flags, arguments, answer.Out());
    return Result<CComVariant>::Of(hr, std::move(answer));
}

CComVariant Ask(IDispatch* object, std::wstring_view name, const std::vector<CComVariant>& arguments = {})
{
    // Both flags are passed because a caller that has just a name cannot tell a method from a
    // property. The same helper can therefore run Add and read Count.
    return Invoke(object, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, arguments).OrThrow();
}

template <class Value>
HRESULT Set(IDispatch* object, std::wstring_view name, Value value)
{
    return Invoke(object, name, DISPATCH_PROPERTYPUT, {CComVariant(value)}).hr;
}

/// An object of the client's own that shows an aggregated publication's interfaces as its own.
class Outer : public Implements<IUnknown> {
protected:
    HRESULT FinalConstruct() noexcept override
    {
        // COM requires an aggregating object to ask for the inner IUnknown at creation. That
        // pointer controls the inner object's lifetime, while the other interfaces it hands out
        // pass identity and reference counting to the outer object.
        return CoCreateInstance(CLSID_Publication, this, IUnknown::iid, reinterpret_cast<void**>(m_inner.Out()));
    }

    HRESULT QueryOtherInterface(REFIID riid, void** ppv) noexcept override
    {
        return m_inner->QueryInterface(riid, ppv);
    }

private:
    CComPtr<IUnknown> m_inner;
};

TEST(Module, ExportsOnlyItsEntryPointsAndNeedsOnlyThePlatformsLibraries)
{
    EXPECT_THAT(Inspect("nm --dynamic --defined-only", "cut -d' ' -f3"),
                ElementsAre("DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer"));
    // The filter drops the C and C++ runtime, the sanitizer libraries and the loader, so the
    // expectation also holds in a sanitizer build.
    EXPECT_THAT(Inspect("readelf --dynamic",
                        R"(grep NEEDED | grep -Ev 'lib(stdc\+\+|gcc_s|[cm]|[a-z]+san)\.so|ld-linux' | grep -o '\[.*')"),
                UnorderedElementsAre("[libcom.so]", "[libvklib.so]"));
}

TEST(Module, RegistersAndUnregistersItsClassAndTypeLibrary)
{
    // The planted subkey must be gone after registration, which shows that an old class key is
    // replaced and not merely added to.
    RegCreateKey(CLASS_KEY + L"\\Stale");
    ASSERT_OK(RegisterServer(MODULE));
    EXPECT_THAT(RegSubKeys(CLASS_KEY), UnorderedElementsAre(L"InprocServer32", L"ProgID", L"Programmable", L"TypeLib",
                                                            L"VersionIndependentProgID"));
    EXPECT_EQ(RegQueryValue(CLASS_KEY + L"\\InprocServer32"), MODULE.wstring());
    EXPECT_EQ(RegQueryValue(CLASS_KEY + L"\\InprocServer32", L"ThreadingModel"), L"Both");
    EXPECT_EQ(RegQueryValue(CLASS_KEY + L"\\TypeLib"), L"{9B6B6130-A4C7-4dd9-AAA2-13A4114C4A26}");
    EXPECT_EQ(RegQueryValue(PROGID_KEY), L"Publication Class");
    EXPECT_FALSE(RegKeyExists(LR"(HKEY_CLASSES_ROOT\QuarlinVantor.Publication)"));

    const TypeLibrary* library = nullptr;
    ASSERT_OK(LoadRegTypeLib(LIBID_QuarlinPublicationLib, &library));
    EXPECT_EQ(library->interfaces.size(), 10U);
    for (const CoClassInfo& coclass : library->coclasses) {
        const TypeInfo* info = nullptr;
        EXPECT_OK(LoadRegTypeInfo(library->id, coclass.interfaces.front(), &info)) << ToUtf8(coclass.name);
    }

    ASSERT_OK(UnregisterServer(MODULE));
    EXPECT_FALSE(RegKeyExists(CLASS_KEY) || RegKeyExists(PROGID_KEY));
    // Unregistering must take away the module's own keys and leave the parent they share with
    // other classes.
    EXPECT_TRUE(RegKeyExists(LR"(HKEY_CLASSES_ROOT\CLSID)"));
    EXPECT_EQ(LoadRegTypeLib(LIBID_QuarlinPublicationLib, &library), TYPE_E_LIBNOTREGISTERED);
    CComPtr<ISPublication> publication;
    EXPECT_EQ(CoCreateInstance(CLSID_Publication, publication.Out()), REGDB_E_CLASSNOTREG);
    // Other tests create the class through the registry, so the registration has to be put back.
    ASSERT_OK(RegisterServer(MODULE));
}

TEST(Module, StaysLoadedForItsClassObjectAndForServerLocks)
{
    const auto getClassObject = Exported<HRESULT(REFCLSID, REFIID, void**)>("DllGetClassObject");
    // The pointer starts out non-null so that the refused call can be seen to clear it.
    void* none = &none;
    EXPECT_EQ(getClassObject(CLSID_NoProfileUsers, IClassFactory::iid, &none), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(getClassObject(CLSID_Publication, IClassFactory::iid, nullptr), E_POINTER);

    // The first round locks and the second unlocks. After the factory is released the lock still
    // holds the module in round one, giving S_FALSE, and in round two nothing is left, giving
    // S_OK. The reverse order would not show this.
    for (const BOOL lock : {TRUE, FALSE}) {
        CComPtr<IClassFactory> factory;
        ASSERT_OK(getClassObject(CLSID_Publication, IClassFactory::iid, reinterpret_cast<void**>(factory.Out())));
        // An aggregated object may be requested only through IUnknown. Neither refused creation
        // may leave an object behind, or the last check of the second round would find the module
        // still in use.
        EXPECT_EQ(factory->CreateInstance(factory, IID_ISPublication, &none), CLASS_E_NOAGGREGATION);
        EXPECT_EQ(factory->CreateInstance(nullptr, ISFiles::iid, &none), E_NOINTERFACE);
        ASSERT_OK(factory->LockServer(lock));
        EXPECT_EQ(CanUnloadNow(), S_FALSE);
        factory.Reset();
        EXPECT_EQ(CanUnloadNow(), lock ? S_FALSE : S_OK);
    }
}

TEST(Module, APlainOrAggregatedPublicationIsInitializedUsedAndReleased)
{
    const TestPlatform platform;
    for (const bool aggregated : {false, true}) {
        SCOPED_TRACE(aggregated);
        // Checked at the start of both rounds, so a reference leaked by the plain publication is
        // noticed before the aggregated one is made.
        ASSERT_OK(CanUnloadNow());
        CComPtr<IUnknown> identity;
        if (aggregated)
            identity = MakeObject<Outer>();
        else
            ASSERT_OK(CoCreateInstance(L"QuarlinVantor115.Publication.1", identity.Out()));

        CComPtr<ISInfoObject> object = platform.New(PROGID_FULLCLIENT_T);
        // The parent and title are set so that the defaults have something to replace.
        // VARIANT_TRUE asks for those defaults, and the checks below find parent 23 and an empty
        // title.
        ASSERT_OK(object->put_ParentID(SEC_ID_USER_FOLDERS));
        ASSERT_OK(object->put_Title(CComBSTR(L"Left over")));
        ASSERT_OK(InterfaceOf<ISDesktopPlugin>(identity)->Initialize(object, VARIANT_TRUE));

        auto face =
            Get(InterfaceOf<ISInfoObject>(identity), &ISInfoObject::get_PluginInterface, CComBSTR(L"Publication"))
                .OrThrow();
        EXPECT_EQ(InterfaceOf<IUnknown>(face), identity);
        // Even the marshaler must lead back to the same IUnknown, which for the aggregated
        // publication is the outer object.
        EXPECT_EQ(InterfaceOf<IUnknown>(InterfaceOf<IMarshal>(face)), identity);
        EXPECT_EQ(AsLong(Ask(face, L"ParentID")), 23);
        EXPECT_EQ(AsText(Ask(face, L"title")), L"");
        EXPECT_EQ(AsLong(Ask(face, L"ProfileResolutionType")), qvTreeWalk);
        EXPECT_EQ(AsText(Ask(face, L"Property", {CComVariant(WP_PX_PROGID_MACHINE)})), L"QuarlinVantor.FullClient");

        // The list is kept past the publication's own references. It alone must hold the module
        // until the variant is emptied.
        CComVariant principals = Ask(face, L"Principals");
        face.Reset();
        identity.Reset();
        EXPECT_EQ(CanUnloadNow(), S_FALSE);
        principals = CComVariant();
        EXPECT_OK(CanUnloadNow());
    }
}

using Scripting = PublicationFixture;

TEST_F(Scripting, BuildsAndResolvesAPublicationByNamesAlone)
{
    IDispatch* publication = m_publication;
    // The member name is matched without regard to case and the text "2" is converted to the
    // number, which reads back as HTML. The refused 4 below must not disturb it.
    ASSERT_OK(Set(publication, L"OUTPUTFORMAT", L"2"));
    EXPECT_EQ(Reported(Set(publication, L"OutputFormat", 4)), PublicationReport(E_INVALIDARG, 42503));
    EXPECT_EQ(AsLong(Ask(InterfaceOf<ISPublicationBase>(m_publication), L"OutputFormat")), qvOutputFormatHTML);

    // The variant returned by the inner Ask lives until the end of the full statement, so its
    // pdispVal stays valid for the outer call. Taking the bare pointer out first would lose that
    // reference.
    Ask(Ask(publication, L"Profiles").pdispVal, L"Add", {CComVariant(REGION)});
    Ask(Ask(publication, L"CorporateCategories").pdispVal, L"Add", {CComVariant(FINANCE)});
    EXPECT_EQ(AsLong(Ask(Ask(publication, L"Profiles").pdispVal, L"Item")), REGION);
    Ask(publication, L"Subscribe", {CComVariant(L"1201")});
    EXPECT_EQ(AsBool(Ask(publication, L"IsSubscribed", {CComVariant(TOMAS)})), true);

    const CComVariant target = Ask(Ask(publication, L"ProfileTargets").pdispVal, L"Add");
    ASSERT_OK(Set(target.pdispVal, L"ProfileID", REGION));
    ASSERT_OK(Set(target.pdispVal, L"Variable", L"Area"));
    // Positions count from 1, so this finds the target that was added and filled in above.
    const CComVariant first = Ask(Ask(publication, L"ProfileTargets").pdispVal, L"Item", {CComVariant(1)});
    EXPECT_EQ(AsText(Ask(first.pdispVal, L"Variable")), L"Area");
    EXPECT_EQ(Invoke(target.pdispVal, L"UniverseClass", DISPATCH_PROPERTYGET, {}).hr, DISP_E_UNKNOWNNAME);

    // The leading "#" makes the text an ID to look for, here 1201, whereas a plain number such as
    // the 1 above is a position.
    EXPECT_EQ(AsLong(Ask(Ask(publication, L"NoProfileUsers").pdispVal, L"Item", {CComVariant(L"#1201")})), TOMAS);
    EXPECT_EQ(AsLong(Ask(Ask(publication, L"Scopes").pdispVal, L"Count")),
              GetCount(Get(m_publication, &ISPublication::get_Scopes).OrThrow()).OrThrow());
}

TEST_F(Scripting, NoTwoMembersOfThePublicationShareAnID)
{
    std::map<DISPID, std::wstring_view> names;
    for (const TypeReference face : {TypeReference{ISPublication::library, ISPublication::iid},
                                     TypeReference{ISInfoObject::library, ISInfoObject::iid}}) {
        const TypeInfo* info = nullptr;
        ASSERT_OK(LoadRegTypeInfo(face.library, face.iid, &info));
        // try_emplace keeps the first name stored for an ID. A member that both faces list under
        // one name therefore passes, while a second name for the same ID fails.
        for (const MemberInfo& member : info->members)
            EXPECT_EQ(names.try_emplace(member.id, member.name).first->second, member.name);
    }
}

} // namespace
