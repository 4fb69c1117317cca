/*
 * Checks a plug-in object that wraps a platform info object: how it forwards calls, what its
 * initialisation needs, what it keeps per thread and how it creates children. Tests take an
 * initialised plug-in from Wrap(), or create a bare PlainPlugin to see what it answers without a
 * wrapped object. FailNthCall makes a named platform call fail with E_INJECTED, which shows both
 * that a method reaches that call and whether it passes the failure on. Such a failure lasts for
 * its scope, so its place in a test decides which calls it can hit.
 */
#include "PluginFixture.h"

#include "api/Scheduling.h"

#include <functional>
#include <thread>

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using PluginBase = PluginFixture;

// One row of the forwarding table. The name is both the trace label and the name of the call that
// is made to fail, so it has to match the member exactly.
struct Forwarder {
    std::string_view name;
    std::function<HRESULT(ISInfoObject*)> call;
    /// Empty for a member without an out-argument.
    std::function<HRESULT(ISInfoObject*)> callWithNull;
};

template <class Member, class... Args>
Forwarder Getter(std::string_view name, Member member, Args... args)
{
    // Arguments are captured by value, because the lambdas run after this function has returned.
    // The first lambda lets Get supply the out-argument, the second passes null in its place.
    return {name, [=](ISInfoObject* object) { return Get(object, member, args...).hr; },
            [=](ISInfoObject* object) { return (object->*member)(args..., nullptr); }};
}

template <class Member, class... Args>
Forwarder Command(std::string_view name, Member member, Args... args)
{
    // Leaves callWithNull empty, which the test checks before calling it.
    return {name, [=](ISInfoObject* object) { return (object->*member)(args...); }};
}

// Stringising the member keeps name and pointer in step. __VA_OPT__ adds the comma only when there
// are further arguments.
#define GETTER(member, ...) Getter(#member, &ISInfoObject::member __VA_OPT__(, ) __VA_ARGS__)
#define COMMAND(member, ...) Command(#member, &ISInfoObject::member __VA_OPT__(, ) __VA_ARGS__)

TEST_F(PluginBase, EveryGenericMemberReachesItsNamesakeOnTheWrappedObject)
{
    const CComBSTR text(L"text");
    // clang-format off
    const Forwarder forwarders[] = {
        GETTER(get_Properties), GETTER(get_Property, text), COMMAND(put_Property, text, CComVariant(1)),
        GETTER(get_ID), GETTER(get_ParentID), COMMAND(put_ParentID, 1), GETTER(get_Title), COMMAND(put_Title, text),
        GETTER(get_Description), COMMAND(put_Description, text), GETTER(get_Instance), GETTER(get_Locale),
        GETTER(get_ParentInfoObjects), GETTER(get_Picture, qvPictureGif), GETTER(get_Files),
        COMMAND(QueryProperties, CComVariant()), GETTER(get_SchedulingInfo), GETTER(get_ProcessingInfo),
        GETTER(get_SecurityInfo), GETTER(get_PluginInterface, text), COMMAND(DoHTMLAction, nullptr, 0, text),
        GETTER(Equals, m_object), GETTER(get_CUID), GETTER(get_GUID), GETTER(get_RUID), GETTER(get_ParentCUID),
        GETTER(get_ProgID), GETTER(get_ObjectType), GETTER(get_Keyword), COMMAND(put_Keyword, text),
        GETTER(get_Parent), COMMAND(Save), COMMAND(DeleteNow), GETTER(get_SendToDestination), GETTER(get_Kind),
        GETTER(get_IsDirty), GETTER(get_MarkedAsRead), COMMAND(put_MarkedAsRead, VARIANT_TRUE),
    };
    // clang-format on
    const auto empty = MakeObject<PlainPlugin>();
    const auto plugin = Wrap();

    for (const Forwarder& forwarder : forwarders) {
        SCOPED_TRACE(forwarder.name);
        const FailNthCall failure(1, forwarder.name);
        // E_INJECTED can only come from the call named in the failure, so getting it back proves
        // that the plug-in forwards to the member of the same name.
        EXPECT_EQ(forwarder.call(plugin->InfoObjectFace()), E_INJECTED);
        EXPECT_EQ(Reported(forwarder.call(empty->InfoObjectFace())), Report{E_FAIL});
        if (forwarder.callWithNull) {
            // The object is missing here as well, yet the answer is E_POINTER and not E_FAIL: the
            // out-argument is checked before the wrapped object.
            EXPECT_EQ(Reported(forwarder.callWithNull(empty->InfoObjectFace())), Report{E_POINTER});
        }
    }
}

TEST_F(PluginBase, OnlyTheExactTrueMarksAnObjectAsNew)
{
    // 1 is non-zero but not VARIANT_TRUE, which is -1, so no mark may be written.
    Wrap(1);
    EXPECT_FALSE(Has(m_bag, WP_PX_NEWOBJECT_W));

    Wrap(VARIANT_TRUE);
    EXPECT_TRUE(SameValue(GetValue(m_bag, WP_PX_NEWOBJECT_W).OrThrow(), CComVariant(true)));
    EXPECT_EQ(FlagsOf(m_bag, WP_PX_NEWOBJECT_W), qvPropFlagTransient);

    // A value that is already there survives, even though it is a text and not a boolean.
    Put(m_bag, WP_PX_NEWOBJECT_W, L"kept");
    Wrap(VARIANT_TRUE);
    EXPECT_EQ(TextOf(m_bag, WP_PX_NEWOBJECT_W), L"kept");
}

TEST_F(PluginBase, InitializeNeedsAnObjectAndItsRepositoryButNotItsLocale)
{
    const auto plugin = MakeObject<PlainPlugin>();
    EXPECT_EQ(Reported(plugin->Initialize(nullptr, VARIANT_TRUE)),
              (Report{E_POINTER, 42505, GUID_NULL, ISDesktopPlugin::iid}));
    // Starts out filled, so the check below shows that an uninitialised plug-in hands out null
    // along with its success.
    CComPtr<ISInfoObject> wrapped = m_object;
    EXPECT_OK(plugin->get_InfoObject(wrapped.Out()));
    EXPECT_FALSE(wrapped);

    // Each of these calls is essential: if one fails, Initialize returns that failure. A fresh
    // plug-in per round keeps the rounds independent.
    for (const char* needed : {"get_Properties", "get_ParentInfoObjects", "get_InfoStore"}) {
        const FailNthCall failure(1, needed);
        EXPECT_EQ(MakeObject<PlainPlugin>()->Initialize(m_object, VARIANT_TRUE), E_INJECTED) << needed;
    }
    // A failing locale is tolerated. Wrap() would throw if Initialize failed, and the plug-in
    // falls back to locale 1024.
    const FailNthCall failure(1, "get_Locale");
    EXPECT_EQ(Wrap()->GetObjectLocale(), 1024U);
}

TEST_F(PluginBase, ASecondInitializeWarnsAndWrapsTheOtherObject)
{
    const auto plugin = Wrap();
    const auto other = m_platform.New(PROGID_FOLDER_W);
    const LogCapture log("*:0");
    // Succeeds despite the two warnings, one for the object and one for its store, and the new
    // object replaces the old one.
    ASSERT_OK(plugin->Initialize(other, VARIANT_FALSE));

    EXPECT_EQ(Get(plugin, &ISDesktopPlugin::get_InfoObject).OrThrow(), other);
    EXPECT_THAT(log.Lines(), ElementsAre(HasSubstr(L"m_pInfoObject.p should"), HasSubstr(L"m_pInfoStore.p should")));
}

TEST_F(PluginBase, EachThreadHasItsOwnLastInterface)
{
    const auto plugin = Wrap();
    ASSERT_OK(plugin->SetLastInterface(L"first"));
    ASSERT_OK(plugin->SetLastInterface(L"second"));

    SWCharString name = L"untouched";
    // Joined at once, so name is never used by two threads at the same time. The new thread finds
    // no interface and leaves name alone; its "other" must not replace the "second" kept for the
    // main thread.
    std::jthread([&] {
        EXPECT_EQ(plugin->GetLastInterface(name), E_NOINTERFACE);
        EXPECT_EQ(name, L"untouched");
        plugin->SetLastInterface(L"other");
    }).join();
    EXPECT_OK(plugin->GetLastInterface(name));
    EXPECT_EQ(name, L"second");
}

TEST_F(PluginBase, AnswersThePlatformWithoutAnObject)
{
    const auto plugin = MakeObject<PlainPlugin>();
    EXPECT_EQ(Get(plugin, &ISDesktopPlugin::LoadResourceString, MSG_PUBLICATION.number).OrThrow(), L"Publication");
    EXPECT_OK(plugin->InterfaceSupportsErrorInfo(ISSecuritySettings::iid));
    EXPECT_EQ(plugin->InterfaceSupportsErrorInfo(IID_ISPublication), S_FALSE);

    // Only VARIANT_TRUE is stored as true; 1 reads back as false.
    for (const VARIANT_BOOL flag : {VARIANT_TRUE, VARIANT_BOOL{1}}) {
        ASSERT_OK(plugin->put_PlatformFlag(flag));
        EXPECT_EQ(Get(plugin, &ISDesktopPluginEx::get_PlatformFlag).OrThrow(), ToVariantBool(flag == VARIANT_TRUE));
    }
}

TEST_F(PluginBase, CreatesAChildOfAKindUnderItself)
{
    const auto plugin = Wrap();
    CComPtr<ISInfoObject> child;
    ASSERT_OK(plugin->CreateChildObject(PROGID_REPORT_W, child.Out()));
    EXPECT_EQ(Get(child, &ISInfoObject::get_ProgID).OrThrow(), PROGID_REPORT_W);
    // The new object hangs below the wrapped object, not below the parent of that object.
    EXPECT_EQ(Get(child, &ISInfoObject::get_ParentID).OrThrow(), Get(m_object, &ISInfoObject::get_ID).OrThrow());

    EXPECT_EQ(plugin->CreateChildObject(L"NoSuchKind", child.Out()), E_ITEM_NOT_FOUND);
    EXPECT_EQ(Reported(plugin->CreateChildObject(PROGID_REPORT_W, nullptr)), (Report{E_POINTER, 42505}));

    const LogCapture log("ScheduableContainer");
    // Declared after the successful creation above, so it hits only the next one. A parent that
    // cannot be set raises an assertion, but the caller still gets the child and a success.
    const FailNthCall failure(1, "put_ParentID");
    EXPECT_OK(plugin->CreateChildObject(PROGID_REPORT_W, child.Out()));
    EXPECT_THAT(log.Assertions(), Contains(L"SUCCEEDED(pNewObj->put_ParentID(id))"));
}

} // namespace
