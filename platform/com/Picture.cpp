/*
 * Picks an icon image of a wanted size out of an .ico resource and wraps an image in a dispatch
 * object. LoadImageW tries the directory entries through ReadImage, which returns views into the
 * resource and copies no bytes. OleCreatePictureIndirect takes such a view, registers the type
 * library that describes the object, and then builds a Picture that keeps its own copy.
 */
#include "com/Picture.h"

#include "com/Object.h"
#include "com/TypeLibrary.h"

namespace {

// An icon file opens with a header that counts its images, and then has a directory entry for each.
constexpr std::size_t HEADER_SIZE = 6;
constexpr std::size_t ENTRY_SIZE = 16;

// Goes from the last byte to the first, so the last one weighs most: the bytes 0x20 0x01 give 1 *
// 256 + 32 = 288. An empty span gives 0.
std::size_t LittleEndian(std::span<const BYTE> bytes) noexcept
{
    std::size_t number = 0;
    for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte)
        number = number * 256 + *byte;
    return number;
}

// Gives nothing when the entry or the image it points to runs past the end of the file. Entry 0
// needs a file of at least 6 + 16 = 22 bytes, entry 1 one of 38.
std::optional<Icon> ReadImage(std::span<const BYTE> file, std::size_t index) noexcept
{
    if (file.size() < HEADER_SIZE + (index + 1) * ENTRY_SIZE)
        return std::nullopt;
    const auto entry = file.subspan(HEADER_SIZE + index * ENTRY_SIZE, ENTRY_SIZE);
    const std::size_t size = LittleEndian(entry.subspan(8, 4));
    // The offset counts from the start of the file, not from the end of the directory.
    const std::size_t offset = LittleEndian(entry.subspan(12, 4));
    if (offset + size > file.size())
        return std::nullopt;
    return Icon{entry[0], entry[1], static_cast<WORD>(LittleEndian(entry.subspan(6, 2))), file.subspan(offset, size)};
}

class Picture : public CComObjectRoot, public IDispatchImpl<IPictureDisp> {
public:
    using Interfaces = InterfaceMap<IPictureDisp, IDispatch>;

    explicit Picture(const Icon& icon)
        : m_width(icon.width), m_height(icon.height), m_image(CComVariant::Bytes(icon.image))
    {
    }

    HRESULT get_Type(LONG* type) noexcept override
    {
        return PlatformCall([&] { return Give(PICTYPE_ICON, type); });
    }

    HRESULT get_Width(LONG* pixels) noexcept override
    {
        return PlatformCall([&] { return Give(m_width, pixels); });
    }

    HRESULT get_Height(LONG* pixels) noexcept override
    {
        return PlatformCall([&] { return Give(m_height, pixels); });
    }

    HRESULT get_Image(VARIANT* bytes) noexcept override
    {
        // The caller gets a copy of its own, released from its CComVariant by Detach. The null
        // check comes first because a copy that is already detached would have no owner if Give
        // then refused the pointer.
        return PlatformCall([&] { return bytes ? Give(CComVariant(m_image).Detach(), bytes) : E_POINTER; });
    }

private:
    // Both parameters deduce the same type, so a field must have exactly the type of the
    // out-argument. That is why the sizes are kept as LONG.
    template <class Value>
    static HRESULT Give(Value value, Value* out) noexcept
    {
        if (!out)
            return E_POINTER;
        *out = value;
        return S_OK;
    }

    LONG m_width;
    LONG m_height;
    CComVariant m_image;
};

// A function-local static: it is built on the first call, and its address stays valid for the
// registration, which keeps only a pointer.
const TypeLibrary& PictureLibrary()
{
    static const TypeLibrary library{
        .id = IPictureDisp::library,
        .name = L"Pictures",
        .version = {1, 0},
        .interfaces = {{IPictureDisp::iid,
                        L"IPictureDisp",
                        L"A picture",
                        {
                            PropertyGet<&IPictureDisp::get_Type>(L"Type", 3),
                            PropertyGet<&IPictureDisp::get_Width>(L"Width", 4),
                            PropertyGet<&IPictureDisp::get_Height>(L"Height", 5),
                            PropertyGet<&IPictureDisp::get_Image>(L"Image", 6),
                        }}},
    };
    return library;
}

} // namespace

std::optional<Icon> LoadImageW(HINSTANCE module, WORD id, LONG width, LONG height) noexcept
{
    const auto file = FindResource(module, id, RT_GROUP_ICON);
    if (FAILED(CallInterceptor::Admit(__func__)) || !file || file->size() < HEADER_SIZE)
        return std::nullopt;

    std::optional<Icon> best;
    // The count is what the file claims. When it exceeds the entries that are there, ReadImage
    // gives nothing for the surplus and the loop passes over them.
    for (std::size_t index = 0; index < LittleEndian(file->subspan(4, 2)); ++index) {
        const std::optional<Icon> icon = ReadImage(*file, index);
        // The strict comparison keeps the earlier of two equally deep images: depths 4, 32, 32
        // choose the second entry.
        if (icon && icon->width == width && icon->height == height &&
            (!best || icon->bitsPerPixel > best->bitsPerPixel))
            best = icon;
    }
    return best;
}

HRESULT OleCreatePictureIndirect(const Icon& icon, IPictureDisp** picture) noexcept
{
    return PlatformCall([&] {
        // Repeating this on every call just stores the same address again, and it brings the
        // library back if it was unregistered in between.
        RETURN_IF_FAILED(RegisterTypeLib(PictureLibrary()));
        return MakeObject<Picture>(icon).CopyTo(picture);
    });
}
