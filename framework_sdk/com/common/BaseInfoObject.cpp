#include "common/BaseInfoObject.h"

#include "com/Picture.h"
#include "com/Result.h"
#include "common/ModuleInstance.h"
#include "vklib/Resources.h"

namespace {

constexpr LONG ICON_SIZE = 16;

} // namespace

HRESULT AnswerBool(bool value, VARIANT_BOOL* answer) noexcept
{
    if (!answer)
        return E_POINTER;
    *answer = ToVariantBool(value);
    return S_OK;
}

HRESULT LoadMessageFor(ISInfoObject* object, ULONG message, BSTR* text) noexcept
{
    if (!text)
        return E_POINTER;
    return CatchAll([&] {
        const LCID locale = Get(object, &ISInfoObject::get_Locale).Or(0);
        return CopyToBstr(SResManager::LoadStringW(message, locale), text);
    });
}

HRESULT LoadModuleIcon(WORD id, VARIANT* picture) noexcept
{
    if (!picture)
        return E_POINTER;
    const std::optional<Icon> icon = LoadImageW(GetModuleInstance(), id, ICON_SIZE, ICON_SIZE);
    if (!SVerify(icon.has_value(), "pict.icon.hicon != NULL"))
        return E_FAIL;

    CComPtr<IPictureDisp> created;
    const HRESULT hr = OleCreatePictureIndirect(*icon, created.Out());
    SVERIFY(hr == S_OK);
    RETURN_IF_FAILED(hr);
    RETURN_IF_FAILED(VariantClear(picture));
    *picture = CComVariant(static_cast<IDispatch*>(created.Get())).Detach();
    return S_OK;
}
