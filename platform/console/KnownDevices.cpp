/*
 * Writes and checks a cookie whose value is a device, a dot and a keyed signature over that device
 * and the user's name. CookieFor makes it; DeviceOf works out the cookie's name and signature
 * again from the user name it is given and compares, so no list of devices is kept and the
 * constant key is the only state. Both fold the name through UserOf first.
 */
#include "console/KnownDevices.h"

#include "com/Boundary.h"
#include "console/RandomToken.h"
#include "vklib/Strings.h"

#include <sodium.h>

namespace console {
namespace {

constexpr std::size_t DEVICE_BYTES = 16;
/// Of the name's signature, the cookie's name shows so much: enough to tell the users of one browser apart.
constexpr std::size_t NAME_BYTES = 8;
constexpr wchar_t COOKIE_PREFIX[] = L"device_";
constexpr wchar_t SEPARATOR = L'.';

std::string UserOf(std::wstring_view name)
{
    return ToUtf8(FoldCase(name));
}

std::array<unsigned char, crypto_auth_BYTES> Mac(const KnownDevices::Key& key, std::string_view purpose,
                                                 std::string_view text)
{
    static_assert(crypto_auth_KEYBYTES == std::tuple_size_v<KnownDevices::Key>);
    // The purpose ends at its first zero, so that no text of one purpose signs as another.
    std::string message(purpose);
    message.append(1, '\0').append(text);
    std::array<unsigned char, crypto_auth_BYTES> mac{};
    crypto_auth(mac.data(), reinterpret_cast<const unsigned char*>(message.data()), message.size(), key.data());
    return mac;
}

std::wstring Hex(const unsigned char* bytes, std::size_t size)
{
    // One more than two digits a byte, since sodium_bin2hex ends its text with a zero, which is
    // then dropped: 16 bytes take 33 characters and give 32.
    std::string digits(2 * size + 1, '\0');
    sodium_bin2hex(digits.data(), digits.size(), bytes, size);
    digits.pop_back();
    return FromUtf8(digits);
}

} // namespace

KnownDevices::Key KnownDevices::RandomKey()
{
    if (sodium_init() < 0)
        throw ComError(E_UNEXPECTED);
    Key key{};
    randombytes_buf(key.data(), key.size());
    return key;
}

std::wstring KnownDevices::CookieName(const std::string& user) const
{
    return COOKIE_PREFIX + Hex(Mac(m_key, "name", user).data(), NAME_BYTES);
}

std::wstring KnownDevices::Signature(const std::string& user, std::wstring_view device) const
{
    // The zero keeps device and user apart, so that moving a letter from one to the other changes
    // the signed text.
    const auto mac = Mac(m_key, "device", ToUtf8(device) + '\0' + user);
    return Hex(mac.data(), mac.size());
}

std::wstring KnownDevices::DeviceOf(const Values& cookies, std::wstring_view name) const
{
    const std::string user = UserOf(name);
    const std::wstring_view cookie = cookies.Text(CookieName(user));
    const std::size_t separator = cookie.find(SEPARATOR);
    // The dot must follow exactly 32 characters; a value without one gives npos and fails here
    // too.
    if (separator != 2 * DEVICE_BYTES)
        return {};
    const std::wstring_view device = cookie.substr(0, separator);
    const std::string expected = ToUtf8(Signature(user, device));
    const std::string given = ToUtf8(cookie.substr(separator + 1));
    // sodium_memcmp reads equally many bytes from both, so the sizes must match first; its time
    // does not tell where they differ.
    if (given.size() != expected.size() || sodium_memcmp(given.data(), expected.data(), expected.size()) != 0)
        return {};
    return std::wstring(device);
}

std::string KnownDevices::CookieFor(std::wstring_view name, std::wstring_view device) const
{
    const std::string user = UserOf(name);
    const std::wstring made = device.empty() ? RandomToken(DEVICE_BYTES) : std::wstring(device);
    // Only the logon reads it.
    return ToUtf8(
        Concat({CookieName(user), L"=", made, std::wstring(1, SEPARATOR), Signature(user, made),
                L"; Path=/logon; Max-Age=", std::to_wstring(COOKIE_SECONDS), L"; HttpOnly; SameSite=Strict"}));
}

} // namespace console
