// The layout, in the machine's byte order:
//
//     property   bytes(name) flags content         where an encrypted content is bytes(ciphertext of the content)
//     content    BAG_TAG count property...  |  value
//     value      type payload                      by type: nothing, a number, bytes, or count value...
//     bytes      count byte...
#include "repository/store/Codec.h"

#include "com/Boundary.h"
#include "vklib/Strings.h"

#include <cstring>

namespace repository {
namespace {

// Stands where a value has its type, and is how the decoder tells a bag from a value. PayloadSize
// must therefore not list VT_DISPATCH.
constexpr VARTYPE BAG_TAG = VT_DISPATCH;
constexpr VARTYPE BYTE_ARRAY = VT_ARRAY | VT_UI1;
constexpr VARTYPE VALUE_ARRAY = VT_ARRAY | VT_VARIANT;
// Bounds the recursion on both sides. Depth starts at 0 and 200 still passes; the encoder refuses
// what the decoder would not read back.
constexpr int DEEPEST_NESTING = 200;

/// How many bytes of a VARIANT's union a plain type uses; nothing for any other type.
std::optional<std::size_t> PayloadSize(VARTYPE type) noexcept
{
    // Both the encoder and the decoder go by this table, so a changed size makes stored properties
    // unreadable.
    constexpr std::pair<VARTYPE, std::size_t> sizes[] = {{VT_EMPTY, 0}, {VT_NULL, 0}, {VT_UI1, 1},
                                                         {VT_I2, 2},    {VT_BOOL, 2}, {VT_I4, 4},
                                                         {VT_ERROR, 4}, {VT_R8, 8},   {VT_DATE, 8}};
    for (const auto& [plain, size] : sizes) {
        if (plain == type)
            return size;
    }
    return std::nullopt;
}

bool IsEncrypted(const Property& property) noexcept
{
    return (property.flags & qvPropFlagEncrypted) != 0;
}

class Encoder {
public:
    explicit Encoder(const Secrets& secrets) noexcept : m_secrets(secrets) {}

    std::string Take() noexcept { return std::move(m_bytes); }

    void WriteProperty(const Property& property, int depth)
    {
        WriteBytes(ToUtf8(property.name));
        // The name and the flags stay outside the encryption: the decoder needs the flags to know
        // whether to decrypt what follows.
        Write(property.flags & ~qvPropFlagTransient);
        if (!IsEncrypted(property))
            return WriteContent(property, depth);
        // The content is first encoded into a buffer of its own and then encrypted as one run of
        // bytes. The depth is passed on, so encryption does not restart the count of levels. An
        // encrypted property within an encrypted bag is encrypted by itself and again with the
        // bag.
        Encoder plain(m_secrets);
        plain.WriteContent(property, depth);
        WriteBytes(m_secrets.Encrypt(plain.m_bytes));
    }

private:
    void WriteContent(const Property& property, int depth)
    {
        CheckDepth(depth);
        if (!property.bag)
            return WriteValue(property.value, depth);
        std::vector<Property> nested = property.bag->Properties();
        // Has to come before the count is written, since the decoder reads exactly as many
        // properties as the count says.
        std::erase_if(nested, [](const Property& inner) { return inner.IsTransient(); });
        Write(BAG_TAG);
        Write(static_cast<ULONG>(nested.size()));
        for (const Property& inner : nested)
            WriteProperty(inner, depth + 1);
    }

    void WriteValue(const VARIANT& value, int depth)
    {
        CheckDepth(depth);
        Write(value.vt);
        if (const std::optional<std::size_t> size = PayloadSize(value.vt)) {
            // All members of the union start at one address, so the address of `byref` serves for
            // each plain type.
            m_bytes.append(reinterpret_cast<const char*>(&value.byref), *size);
        } else if (value.vt == VT_BSTR) {
            WriteBytes(ToUtf8(BstrView(value.bstrVal)));
        } else if (const auto bytes = BytesOf(value)) {
            WriteBytes({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
        } else if (const auto elements = ElementsOf(value)) {
            Write(static_cast<ULONG>(elements->size()));
            // Elements nest through WriteValue and not through WriteContent, which is why both
            // check the depth.
            for (const VARIANT& element : *elements)
                WriteValue(element, depth + 1);
        } else {
            throw ComError(DISP_E_BADVARTYPE);
        }
    }

    static void CheckDepth(int depth)
    {
        if (depth > DEEPEST_NESTING)
            throw ComError(E_INVALIDARG, L"A property is nested too deeply to be stored.");
    }

    template <class Number>
    void Write(Number number)
    {
        m_bytes.append(reinterpret_cast<const char*>(&number), sizeof number);
    }

    void WriteBytes(std::string_view bytes)
    {
        Write(static_cast<ULONG>(bytes.size()));
        m_bytes.append(bytes);
    }

    const Secrets& m_secrets;
    std::string m_bytes;
};

// Reads from the front of a view and shortens it as it goes. It owns no bytes, so they have to
// outlive it.
class Decoder {
public:
    Decoder(std::string_view bytes, const Secrets& secrets) noexcept : m_secrets(secrets), m_rest(bytes) {}

    Property ReadProperty(int depth)
    {
        Property property{FromUtf8(ReadBytes())};
        property.flags = Read<QvPropFlags>();
        // The decrypted text is a temporary that lives to the end of this statement. That is long
        // enough, as the content is read into `property` within it.
        if (IsEncrypted(property))
            Decoder(m_secrets.Decrypt(ReadBytes()), m_secrets).ReadContent(property, depth);
        else
            ReadContent(property, depth);
        return property;
    }

private:
    void ReadContent(Property& property, int depth)
    {
        Require(depth <= DEEPEST_NESTING);
        const auto type = Read<VARTYPE>();
        if (type != BAG_TAG) {
            property.value = ReadValue(type, depth);
            return;
        }
        property.bag = Bag::New();
        // Nothing is reserved by the count, so a damaged, huge one soon ends at the check in Take
        // instead of asking for memory.
        for (auto left = Read<ULONG>(); left > 0; --left)
            property.bag->Put(ReadProperty(depth + 1));
    }

    CComVariant ReadValue(VARTYPE type, int depth)
    {
        if (const std::optional<std::size_t> size = PayloadSize(type)) {
            CComVariant value;
            std::memcpy(&value.byref, Take(*size).data(), *size);
            // The type is set after the payload is in place, so when Take throws, the variant is
            // still empty.
            value.vt = type;
            return value;
        }
        if (type == VT_BSTR)
            return CComVariant(FromUtf8(ReadBytes()));
        if (type == BYTE_ARRAY) {
            const std::string_view bytes = ReadBytes();
            return CComVariant::Bytes({reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()});
        }

        // Whatever is left must be an array of variants; a bag's tag inside an array is refused
        // here too. The depth is checked again because nested arrays do not pass through
        // ReadContent.
        Require(type == VALUE_ARRAY && depth <= DEEPEST_NESTING);
        std::vector<CComVariant> elements;
        for (auto left = Read<ULONG>(); left > 0; --left)
            elements.push_back(ReadValue(Read<VARTYPE>(), depth + 1));
        return CComVariant::Array(elements);
    }

    static void Require(bool sound)
    {
        if (!sound)
            ThrowDamagedStore(L"a property cannot be read");
    }

    std::string_view Take(std::size_t size)
    {
        // Every read ends up here, so this one check keeps all of them inside the bytes.
        Require(size <= m_rest.size());
        const std::string_view taken = m_rest.substr(0, size);
        m_rest.remove_prefix(size);
        return taken;
    }

    template <class Number>
    Number Read()
    {
        Number number;
        // Numbers lie at any offset, so they are copied out instead of being read through a cast
        // pointer.
        std::memcpy(&number, Take(sizeof number).data(), sizeof number);
        return number;
    }

    std::string_view ReadBytes() { return Take(Read<ULONG>()); }

    const Secrets& m_secrets;
    std::string_view m_rest;
};

} // namespace

std::string PropertyKey(std::wstring_view name)
{
    // The case is folded before the conversion, so "Name" and "NAME" get the same key.
    return ToUtf8(FoldCase(name));
}

Blob Encode(const Property& property, const Secrets& secrets)
{
    Encoder encoder(secrets);
    encoder.WriteProperty(property, 0);
    return {encoder.Take()};
}

Property Decode(std::string_view bytes, const Secrets& secrets)
{
    return Decoder(bytes, secrets).ReadProperty(0);
}

SqlValue ComparableValue(const Property& property)
{
    // A comparable value would hold the content in plain form beside the encrypted one.
    if (IsEncrypted(property))
        return {};
    const CComVariant& value = property.value;
    switch (value.vt) {
    case VT_BSTR:
        return SortKey(BstrView(value.bstrVal));
    case VT_BOOL:
        // VARIANT_TRUE is -1, so the comparison makes it 1 for queries.
        return std::int64_t{value.boolVal != VARIANT_FALSE};
    case VT_UI1:
    case VT_I2:
    case VT_I4:
        return std::int64_t{AsLong(value).value_or(0)};
    case VT_R8:
    case VT_DATE:
        // A DATE is a double in the same place of the union, so one member reads both.
        return value.dblVal;
    default:
        return {};
    }
}

} // namespace repository
