// How the platform's desktop and console present the kind: its picture, its name, and actions, of which it has none.
#include "PublicationPlg/PublicationPlg.h"

#include "PublicationResources.h"

HRESULT CPublicationPlg::get_Picture(QvPictureType type, VARIANT* picture) noexcept
{
    return TracedCall("CPublicationPlg::get_Picture", Traced(type, Out(TraceOptionalVariant, picture)),
                      [&](Call& call) {
                          if (!picture)
                              return E_INVALIDARG;
                          // The large variants share the resource of the normal ones, so a caller
                          // that asks for a large picture gets the same image.
                          switch (type) {
                          case qvPictureIcon:
                          case qvPictureLargeIcon:
                              return LoadIconPicture(IDI_PUBLICATION, picture);
                          case qvPictureGif:
                          case qvPictureLargeGif:
                              return LoadGifPicture(IDR_PUBLICATION_GIF, picture);
                          // Refused with the same code as an unknown type, but without an exit
                          // line in the trace.
                          case qvPictureThumbnail:
                              return call.WithoutExitLine(E_INVALIDARG);
                          }
                          return E_INVALIDARG;
                      });
}

HRESULT CPublicationPlg::LoadGifPicture(WORD id, VARIANT* picture)
{
    if (!picture)
        return E_POINTER;
    std::vector<BYTE> bytes;
    if (!SResManager::LoadResource(id, RT_GIF, bytes, GetModuleInstance()))
        return E_FAIL;
    // The new value is complete before the caller's variant is touched, so a resource that cannot
    // be loaded leaves the old picture in place.
    CComVariant gif = CComVariant::Bytes(bytes);
    // Frees what the variant held, which is why the caller has to pass an initialized one. Detach
    // then moves the bytes to the caller, who must clear them.
    VariantClear(picture);
    *picture = gif.Detach();
    return S_OK;
}

// The name comes from the message resources, and the caller owns the string it receives.
HRESULT CPublicationPlg::get_LocalizedName(BSTR* name) noexcept
{
    return GuardedCall("CPublicationPlg::get_LocalizedName", Traced(Out(TraceBstrPtr, name)), [&](Call& call) {
        RETURN_IF_FAILED(CheckCall(call, name, L"Invalid pointer pbstrLocalizedName"));
        return CopyToBstr(LoadMessage(MSG_PUBLICATION), name);
    });
}

// Writes nothing to the pointer, so a caller must go by the HRESULT. DoAction refuses every action
// ID in the same way.
HRESULT CPublicationPlg::get_Actions(IUnknown** /*actions*/) noexcept
{
    return TracedCall("CPublicationPlg::get_Actions", Traced(), [](Call&) { return E_NOTIMPL; });
}

HRESULT CPublicationPlg::DoAction(LONG windowHandle, LONG actionId, VARIANT argument) noexcept
{
    return TracedCall("CPublicationPlg::DoAction", Traced(windowHandle, actionId, In(TraceVariant, &argument)),
                      [](Call&) { return E_NOTIMPL; });
}
