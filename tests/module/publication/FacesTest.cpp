/*
 * Checks how a publication presents itself to COM: which interfaces it answers, which object
 * stands for IDispatch, what it logs and which error it reports first. Many tests compare a
 * publication that wraps an object with one from Uninitialized, which wraps none. FailNthCall
 * makes a named call fail for as long as its guard lives, so the guards sit in small scopes or
 * lambdas. LogCapture has to exist before the call whose lines it should hold.
 */
#include "PublicationFixture.h"

#include "api/Directory.h"
#include "com/Picture.h"

#include <functional>
#include <thread>

using testing::ElementsAre;
using testing::SizeIs;

namespace {

using Faces = PublicationFixture;

TEST_F(Faces, ThePublicationAnswersItsOwnInterfacesAndPassesOnTheRest)
{
    const auto publication = Uninitialized();
    const auto identity = InterfaceOf<IUnknown>(publication);
    // Raw addresses are compared here, so the plug-in info face must be the very pointer that
    // answers for IUnknown, not just another face of the same object.
    EXPECT_EQ(InterfaceOf<ISDesktopPluginInfo>(publication).Get(), identity.Get());
    EXPECT_EQ(InterfaceOf<ISDesktopPlugin>(publication).Get(), InterfaceOf<ISDesktopPluginEx>(publication).Get());
    EXPECT_EQ(InterfaceOf<IUnknown>(InterfaceOf<ISInfoObject>(publication)), identity);
    // With no wrapped object there is nobody to pass the query on to. After Initialize with a user
    // the same query succeeds, while ISVersionedInfoObject is still refused because a user does
    // not offer it.
    EXPECT_EQ(GetInterface<ISUserObject>(publication).hr, E_NOINTERFACE);

    const auto user = m_platform.Open(INGRID);
    ASSERT_OK(InterfaceOf<ISDesktopPlugin>(publication)->Initialize(user, VARIANT_FALSE));
    EXPECT_OK(GetInterface<ISUserObject>(publication).hr);
    EXPECT_EQ(GetInterface<ISVersionedInfoObject>(publication).hr, E_NOINTERFACE);
    EXPECT_EQ(Get(publication, &ISInfoObject::get_Title).OrThrow(), L"ingrid");
}

TEST_F(Faces, IDispatchIsTheFaceThatTheThreadLastNamed)
{
    // The order matters: the empty and the unknown name each follow a category face, so the test
    // would notice if they left the previous choice in place instead of going back to the
    // publication. The odd spellings show that case is ignored and that the "IS" prefix is
    // optional.
    const std::pair<const wchar_t*, CComPtr<IDispatch>> cases[] = {
        {L"desktopPLUGINinfo", InterfaceOf<ISDesktopPluginInfo>(m_publication)}, {L"ISPublication", m_publication},
        {L"CategoryContent", InterfaceOf<ISCategoryContent>(m_publication)},     {L"", m_publication},
        {L"iscategorycontent", InterfaceOf<ISCategoryContent>(m_publication)},   {L"Unheard of", m_publication},
    };
    for (const auto& [name, face] : cases) {
        CComPtr<IDispatch> answered;
        m_publication->get_PluginInterface(CComBSTR(name), answered.Out());
        EXPECT_EQ(InterfaceOf<IDispatch>(m_publication), face) << name;
    }
    // A new thread has not named a face yet, so IDispatch is refused there even though this thread
    // has just chosen one. The join finishes the check before the failure below is set up.
    std::jthread([&] { EXPECT_EQ(GetInterface<IDispatch>(m_publication).hr, E_NOINTERFACE); }).join();

    // The null pointer is refused without using up the injected failure, so the publication
    // handles its own name itself. The name "Other" goes on to the wrapped object and meets the
    // failure there.
    const FailNthCall failure(1, "get_PluginInterface");
    EXPECT_EQ(m_publication->get_PluginInterface(CComBSTR(L"Publication"), nullptr), E_POINTER);
    EXPECT_EQ(Get(m_publication, &ISInfoObject::get_PluginInterface, CComBSTR(L"Other")).hr, E_INJECTED);
}

TEST_F(Faces, ADefaultThatIsRefusedFailsTheInitialization)
{
    const auto object = m_platform.New(PROGID_FOLDER_W);
    const auto plugin = InterfaceOf<ISDesktopPlugin>(Uninitialized());
    const LogCapture log("PublicationPlg:0");
    const FailNthCall failure(1, "put_Title");
    EXPECT_EQ(plugin->Initialize(object, 1), E_INJECTED);
    EXPECT_THAT(log.Assertions(), ElementsAre(LR"(SUCCEEDED(m_pInfoObject->put_Title(CComBSTR(L""))))"));
    // The object was made as a folder, so the failed initialization has still left its program ID
    // changed.
    EXPECT_EQ(TextOf(PropertiesOf(object), WP_PX_PROGID_MACHINE), PROGID_FULLCLIENT_T);
}

TEST_F(Faces, ATracedCallWritesTheseLines)
{
    // The dynamic_cast to void gives the address of the complete object, which is what the trace
    // prints. An interface pointer may hold a different address.
    const SWCharString object = SWCharStringConv::ToString(dynamic_cast<const void*>(m_publication.Get()));
    const SWCharString head = L":\t[CPublicationPlg::get_LocalizedName]\t[" + object + L"]\t";
    const auto info = InterfaceOf<ISDesktopPluginInfo>(m_publication);
    const LogCapture log("PublicationPlg");

    EXPECT_EQ(Get(info, &ISDesktopPluginInfo::get_LocalizedName).OrThrow(), L"Publication");
    EXPECT_EQ(info->get_LocalizedName(nullptr), E_POINTER);

    // The successful call leaves an IN and an OUT line. The call with the null pointer leaves
    // after its IN line, which makes three, and its failed check appears among the records
    // instead.
    EXPECT_THAT(log.Lines(), ElementsAre(L"IN" + head + L"[-]\t[]", L"OUT" + head + L"[0]\t[Publication]",
                                         L"IN" + head + L"[-]\t[]"));
    EXPECT_EQ(log.Records().back().text, L"false");
    EXPECT_EQ(log.Records().back().message, L"Invalid pointer pbstrLocalizedName");
    EXPECT_EQ(GetErrorInfo().value().description, L"A required pointer argument is null.");
}

TEST_F(Faces, TheFirstChecksAreTheObjectAndThenThePointer)
{
    using Member = std::function<HRESULT(ISPublication*)>;
    // The generic parameter takes any member with a single pointer argument, since nullptr
    // converts to whichever pointer type that member expects.
    const auto withNull = [](auto member) -> Member { return [=](ISPublication* p) { return (p->*member)(nullptr); }; };
    const std::pair<Member, Report> cases[] = {
        {withNull(&ISPublication::get_Documents), NULL_POINTER},
        {withNull(&ISPublication::get_ProfileTargets), NULL_POINTER},
        {withNull(&ISPublication::get_Scopes), NULL_POINTER},
        {withNull(&ISPublication::get_NoProfileUsers), NULL_POINTER},
        {withNull(&ISPublication::get_OutputFormat), NULL_POINTER},
        {withNull(&ISPublication::get_ProfileResolutionType), NULL_POINTER},
        {withNull(&ISPublication::RefreshProcessingInfo), NULL_POINTER},
        {withNull(&ISPublication::get_PersonalCategories), {E_POINTER, 42505}},
        {[](ISPublication* p) { return p->IsSubscribed(TOMAS, nullptr); }, NULL_POINTER},
        {[](ISPublication* p) { return p->Unsubscribe(TOMAS); }, {S_OK}},
        {[](ISPublication* p) { return p->put_OutputFormat(qvOutputFormatPDF); }, {S_OK}},
        {[](ISPublication* p) { return p->put_ProfileResolutionType(qvWalkMerge); }, {S_OK}},
    };
    for (const auto& [call, report] : cases) {
        EXPECT_EQ(Reported(call(m_publication)), report);
        const auto empty = Uninitialized();
        const LogCapture log("PublicationPlg,CategoryContent");
        EXPECT_EQ(Reported(call(empty)), Report{E_FAIL});
        // One line is the entry without an exit, so the call stopped at the missing object. That
        // is also why a null argument gives E_FAIL here and not E_POINTER.
        EXPECT_THAT(log.Lines(), SizeIs(1));
        EXPECT_THAT(log.Assertions(), ElementsAre(L"m_pInfoObject"));
    }
}

TEST_F(Faces, EachListIsOneObjectForEveryThread)
{
    using Getter = HRESULT (ISPublication::*)(ISObjectRelativeIDs**) noexcept;
    const std::pair<Getter, const wchar_t*> lists[] = {
        {&ISPublication::get_Documents, WP_PX_PUBLICATION_DOCUMENTS_W},
        {&ISPublication::get_Profiles, WP_PX_PUBLICATION_PROFILES_W},
        {&ISPublication::get_Principals, WP_PX_PRINCIPALS_W},
        {&ISPublication::get_ExcludedPrincipals, WP_PX_EXCLUDED_PRINCIPALS_W},
        {&ISPublication::get_CorporateCategories, WP_PX_CORPORATE_CATEGORIES_W},
        {&ISPublication::get_PersonalCategories, WP_PX_PERSONAL_CATEGORIES_W},
    };
    LONG id = 5000;
    for (const auto& list : lists) {
        {
            // The guard's scope ends before the threads start. A getter that failed once must not
            // remember the failure, or the additions below would fail too.
            const FailNthCall failure(1, "get_Properties");
            EXPECT_EQ(Get(m_publication, list.first).hr, E_INJECTED);
        }
        std::vector<std::jthread> threads;
        // The capture increments id on this thread while the lambda is built, so the threads do
        // not race for it. The first list receives 5001 to 5004.
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&, own = ++id] { EXPECT_OK(Get(m_publication, list.first).OrThrow()->Add(own)); });
        // Destroying the threads joins them, so the bag is read after the last addition. Separate
        // list objects could overwrite each other's IDs and leave fewer than four.
        threads.clear();
        EXPECT_THAT(ListOf(m_bag, list.second), SizeIs(4));
        EXPECT_EQ(IDsOf(m_publication, list.first), ListOf(m_bag, list.second));
    }
}

TEST_F(Faces, ACollectionThatCannotBeCreatedIsReportedByWhoeverNeededIt)
{
    const auto list = Get(m_publication, &ISPublication::get_Principals).OrThrow();
    // The guard lives inside the lambda, so the failure is armed afresh for each getter and is
    // gone once it returns.
    const auto withoutMarshaler = [](const auto& object, auto getter) {
        const FailNthCall failure(1, "CoCreateFreeThreadedMarshaler");
        return Reported(Get(object, getter).hr);
    };
    const Report notCreated = PublicationReport(E_OUTOFMEMORY, 42256);
    EXPECT_EQ(withoutMarshaler(m_publication, &ISPublication::get_ProfileTargets), notCreated);
    EXPECT_EQ(withoutMarshaler(m_publication, &ISPublication::get_NoProfileUsers), notCreated);
    EXPECT_EQ(withoutMarshaler(m_publication, &ISPublication::get_Documents), Report{E_INJECTED});
    EXPECT_EQ(withoutMarshaler(list, &ISObjectRelativeIDs::Clone),
              (Report{MakeResult(0x80042A2F), 42200, CLSID_ObjectRelativeIDs, IID_ISObjectRelativeIDs}));

    // This getter failed above for want of a marshaler and must succeed now, which shows that
    // nothing half made was kept.
    const auto targets = Get(m_publication, &ISPublication::get_ProfileTargets).OrThrow();
    const auto withoutEnumerator = [](const auto& collection, auto getter) {
        const FailNthCall failure(1, "CreateEnumVariant");
        return Reported(Get(collection, getter).hr);
    };
    EXPECT_EQ(withoutEnumerator(list, &ISObjectRelativeIDs::_NewEnum),
              (Report{E_OUTOFMEMORY, 42502, CLSID_ObjectRelativeIDs, IID_ISObjectRelativeIDs}));
    EXPECT_EQ(withoutEnumerator(targets, &ISPublicationProfileTargets::_NewEnum), Report{E_OUTOFMEMORY});
}

TEST_F(Faces, ThePictureIsAnIconOrAGif)
{
    // The variant starts as a string and is reused throughout, so the getter has to replace
    // whatever content it finds.
    CComVariant picture(L"replaced");
    for (const QvPictureType type : {qvPictureIcon, qvPictureLargeIcon}) {
        ASSERT_OK(m_publication->get_Picture(type, &picture));
        ASSERT_EQ(picture.vt, VT_DISPATCH);
        EXPECT_EQ(Get(InterfaceOf<IPictureDisp>(picture.pdispVal), &IPictureDisp::get_Width).OrThrow(), 16);
    }
    for (const QvPictureType type : {qvPictureGif, qvPictureLargeGif}) {
        ASSERT_OK(m_publication->get_Picture(type, &picture));
        const std::span<const BYTE> gif = BytesOf(picture).value();
        // After the six signature bytes a GIF stores its width, low byte first, so 0x10 means 16
        // pixels, the same number as the icons' width. The closing semicolon is the format's
        // trailer byte.
        EXPECT_THAT(std::string(gif.begin(), gif.end()),
                    testing::AllOf(testing::StartsWith("GIF89a\x10"), testing::EndsWith(";")));
    }

    // The cast lets values outside the enumeration reach the getter. A null target is answered
    // with E_INVALIDARG as well, not with E_POINTER.
    for (const LONG type : {-1, 4, 5})
        EXPECT_EQ(m_publication->get_Picture(static_cast<QvPictureType>(type), &picture), E_INVALIDARG);
    EXPECT_EQ(m_publication->get_Picture(qvPictureGif, nullptr), E_INVALIDARG);
}

TEST_F(Faces, APictureThatCannotBeMadeIsAFailure)
{
    const std::pair<QvPictureType, const char*> cases[] = {
        {qvPictureIcon, "LoadImageW"}, {qvPictureIcon, "OleCreatePictureIndirect"}, {qvPictureGif, "LoadResource"}};
    for (const auto& [type, step] : cases) {
        // The 7 must survive, because the caller's variant may be written only once the picture is
        // complete.
        CComVariant picture(7);
        const FailNthCall failure(1, step);
        EXPECT_TRUE(FAILED(m_publication->get_Picture(type, &picture))) << step;
        EXPECT_EQ(AsLong(picture), 7);
    }
}

} // namespace
