// Icons from a module's resources, and the picture objects that carry them to clients. Both never change.
#pragma once

#include "com/Dispatch.h"
#include "com/Module.h"

inline constexpr LONG PICTYPE_ICON = 3;

/// One image of an icon file. It refers to the module's resource, so there is nothing to destroy.
struct Icon {
    LONG width;
    LONG height;
    WORD bitsPerPixel;
    std::span<const BYTE> image;
};

/// The image of that size with the most colours in an RT_GROUP_ICON resource; nothing when there is none.
std::optional<Icon> LoadImageW(HINSTANCE module, WORD id, LONG width, LONG height) noexcept;

struct IPictureDisp : IDispatch {
    static constexpr IID iid = Guid(L"{7BF80981-BF32-101A-8BBB-00AA00300CAB}");
    static constexpr GUID library = Guid(L"{00020430-0000-0000-C000-000000000046}");

    virtual HRESULT get_Type(LONG* type) noexcept = 0;
    virtual HRESULT get_Width(LONG* pixels) noexcept = 0;
    virtual HRESULT get_Height(LONG* pixels) noexcept = 0;
    /// The image as the icon file holds it, in a byte array.
    virtual HRESULT get_Image(VARIANT* bytes) noexcept = 0;
};

/// The picture keeps a copy of the image, so it may outlive the module.
HRESULT OleCreatePictureIndirect(const Icon& icon, IPictureDisp** picture) noexcept;
