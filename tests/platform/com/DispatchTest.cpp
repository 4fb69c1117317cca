#include "com/Dispatch.h"

#include "com/ErrorInfo.h"
#include "com/Object.h"
#include "com/Picture.h"
#include "com/TypeLibrary.h"
#include "support/Probes.h"

namespace {

constexpr GUID BASE_LIBRARY = Guid(L"{5C0B1A00-0000-4000-8000-000000000001}");
constexpr GUID LAMP_LIBRARY = Guid(L"{5C0B1A00-0000-4000-8000-000000000002}");

enum Colour : LONG { White, Amber };

struct INamed : IDispatch {
    static constexpr IID iid = Guid(L"{5C0B1A00-0000-4000-8000-000000000003}");

    virtual HRESULT get_Name(BSTR* name) noexcept = 0;
    virtual HRESULT put_Name(BSTR name) noexcept = 0;
};

struct ILamp : INamed {
    static constexpr IID iid = Guid(L"{5C0B1A00-0000-4000-8000-000000000004}");
    static constexpr GUID library = LAMP_LIBRARY;

    virtual HRESULT Describe(VARIANT_BOOL on, Colour colour, VARIANT note, BSTR* text) noexcept = 0;
    virtual HRESULT Echo(ILamp* lamp, ILamp** same) noexcept = 0;
    virtual HRESULT get_Identity(IUnknown** identity) noexcept = 0;
    virtual HRESULT Break() noexcept = 0;
    virtual HRESULT Next(LONG count, LONG* values, LONG* fetched) noexcept = 0;
};

class Lamp : public CComObjectRoot, public IDispatchImpl<ILamp> {
public:
    using Interfaces = InterfaceMap<ILamp, IDispatch>;

    HRESULT get_Name(BSTR* name) noexcept override { return CopyToBstr(m_name, name); }
    HRESULT put_Name(BSTR name) noexcept override
    {
        return CatchAll([&] { m_name = BstrView(name); });
    }
    HRESULT Describe(VARIANT_BOOL on, Colour colour, VARIANT note, BSTR* text) noexcept override
    {
        const std::wstring noted = note.vt == VT_ERROR ? L"none" : AsText(note).value();
        return CopyToBstr(std::to_wstring(on) + L" " + std::to_wstring(colour) + L" " + noted, text);
    }
    HRESULT Echo(ILamp* lamp, ILamp** same) noexcept override { return CComPtr(lamp).CopyTo(same); }
    HRESULT get_Identity(IUnknown** identity) noexcept override { return ::QueryInterface(this, identity); }
    HRESULT Break() noexcept override
    {
        return CatchAll([] { throw ComError(E_ABORT, L"The bulb is gone."); });
    }
    HRESULT Next(LONG, LONG*, LONG*) noexcept override { return S_FALSE; }

private:
    std::wstring m_name = L"12";
};

const TypeLibrary baseLibrary{
    .id = BASE_LIBRARY,
    .interfaces = {{.iid = INamed::iid,
                    .members = {PropertyGet<&INamed::get_Name>(L"Name", DISPID_VALUE),
                                PropertyPut<&INamed::put_Name>(L"Name", DISPID_VALUE)}}},
};

const TypeLibrary lampLibrary{
    .id = LAMP_LIBRARY,
    .interfaces = {{.iid = ILamp::iid,
                    .members = {Function<&ILamp::Describe>(L"Describe", 1).Optional(2),
                                Function<&ILamp::Echo>(L"Echo", 2), PropertyGet<&ILamp::get_Identity>(L"Identity", 3),
                                Method<&ILamp::Break>(L"Break", 4), Method<&ILamp::Next>(L"Next", 5).Restricted()},
                    .base = TypeReference{BASE_LIBRARY, INamed::iid}}},
};

class Dispatch : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_OK(RegisterTypeLib(lampLibrary));
        ASSERT_OK(RegisterTypeLib(baseLibrary));
    }

    Result<CComVariant> Call(std::wstring_view name, std::initializer_list<VARIANT> arguments = {},
                             WORD flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET)
    {
        DISPID id = 0;
        if (const HRESULT hr = m_lamp->GetIDsOfNames({&name, 1}, &id); FAILED(hr))
            return {hr};
        return Get(m_lamp, &IDispatch::Invoke, id, flags, arguments);
    }

    const CComPtr<ILamp> m_lamp = MakeObject<Lamp>();
};

TEST_F(Dispatch, FindsNamesInAnyCaseAndInTheBaseWhileThatIsRegistered)
{
    const std::wstring_view names[] = {L"eCHO", L"Dim", L"name"};
    DISPID ids[3] = {};
    EXPECT_EQ(m_lamp->GetIDsOfNames(names, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(std::to_array(ids), (std::array{2, DISPID_UNKNOWN, DISPID_VALUE}));

    ASSERT_OK(UnRegisterTypeLib(BASE_LIBRARY));
    EXPECT_EQ(Call(L"Name").hr, DISP_E_UNKNOWNNAME);
    ASSERT_OK(UnRegisterTypeLib(LAMP_LIBRARY));
    EXPECT_EQ(Call(L"Echo").hr, TYPE_E_LIBNOTREGISTERED);
}

TEST_F(Dispatch, ConvertsArgumentsAndFillsInTheOmittedOnes)
{
    EXPECT_EQ(AsText(Call(L"Describe", {CComVariant(L"true"), CComVariant(0.9), CComVariant(7)}).Or({})), L"-1 1 7");
    EXPECT_EQ(AsText(Call(L"Describe", {CComVariant(5)}).Or({})), L"-1 0 none");
    EXPECT_EQ(AsText(Call(L"Describe", {CComVariant(0), CComVariant::Missing(), CComVariant(L"x")}).Or({})), L"0 0 x");

    EXPECT_OK(Call(L"Name", {CComVariant(34)}, DISPATCH_PROPERTYPUT).hr);
    EXPECT_TRUE(SameValue(Call(L"Name").Or({}), CComVariant(L"34")));
}

TEST_F(Dispatch, PassesObjectsByTheirInterfaces)
{
    IUnknown* unknown = m_lamp;
    IDispatch* dispatch = m_lamp;
    EXPECT_TRUE(SameValue(Call(L"Echo", {CComVariant(unknown)}).Or({}), CComVariant(dispatch)));
    EXPECT_TRUE(SameValue(Call(L"Identity").Or({}), CComVariant(unknown)));
    EXPECT_EQ(AsLong(CComVariant(dispatch)), 12) << "an object stands for its default member";

    CComPtr<IPictureDisp> stranger;
    ASSERT_OK(OleCreatePictureIndirect({}, stranger.Out()));
    EXPECT_EQ(Call(L"Echo", {CComVariant(stranger.Get())}).hr, DISP_E_TYPEMISMATCH);
}

TEST_F(Dispatch, RefusesCallsThatDoNotFitAndPassesOnTheMembersFailure)
{
    const CComVariant one(1);
    EXPECT_EQ(Call(L"Describe").hr, DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(Call(L"Break", {one}).hr, DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(Call(L"Describe", {CComVariant::Missing()}).hr, DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(Call(L"Describe", {one, CComVariant(L"amber")}).hr, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Call(L"Identity", {one}, DISPATCH_PROPERTYPUT).hr, DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(Call(L"Next", {one, one, one}).hr, DISP_E_MEMBERNOTFOUND);

    EXPECT_EQ(Call(L"Break").hr, E_ABORT);
    EXPECT_EQ(GetErrorInfo().value().description, L"The bulb is gone.");
    EXPECT_FALSE(GetErrorInfo());
}

TEST(Picture, IsTheRichestIntactImageOfTheWantedSize)
{
    // clang-format off
    static constexpr BYTE file[] = {
        0, 0, 1, 0, 4, 0,
        16, 16, 0, 0, 1, 0,  4, 0, 1, 0, 0, 0, 70, 0, 0, 0,
        16, 16, 0, 0, 1, 0,  8, 0, 2, 0, 0, 0, 71, 0, 0, 0,
        32, 32, 0, 0, 1, 0, 32, 0, 1, 0, 0, 0, 73, 0, 0, 0,
        16, 16, 0, 0, 1, 0, 32, 0, 9, 0, 0, 0, 73, 0, 0, 0, // ends beyond the file
        'a', 'b', 'c', 'd',
    };
    // clang-format on
    const ModuleResource resources[] = {{7, L"GIF", {}}, {7, RT_GROUP_ICON, file}};
    const ModuleInstance module{resources};
    EXPECT_FALSE(LoadImageW(&module, 8, 16, 16));
    EXPECT_FALSE(LoadImageW(&module, 7, 48, 48));

    CComPtr<IPictureDisp> picture;
    ASSERT_OK(OleCreatePictureIndirect(LoadImageW(&module, 7, 16, 16).value(), picture.Out()));
    EXPECT_TRUE(SameValue(Get(picture, &IPictureDisp::get_Image).Or({}), CComVariant::Bytes({&file[71], 2})));

    const std::wstring_view name = L"Width";
    DISPID id = 0;
    CComVariant width;
    ASSERT_OK(picture->GetIDsOfNames({&name, 1}, &id));
    ASSERT_OK(picture->Invoke(id, DISPATCH_PROPERTYGET, {}, &width));
    EXPECT_EQ(AsLong(width), 16);
}

} // namespace
