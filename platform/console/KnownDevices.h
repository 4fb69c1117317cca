// Recognises a browser that has logged on as a user before, by a cookie that the console signed for that browser and
// that user. Such a browser is not held by the waits that failed logons from elsewhere caused, so that a guesser
// cannot shut the user out. Threads may share it.
#pragma once

#include "console/Http.h"

#include <array>

namespace console {

class KnownDevices {
public:
    using Key = std::array<unsigned char, 32>;

    /// A cookie lasts so long after the last logon that set it.
    static constexpr long COOKIE_SECONDS = 400L * 24 * 60 * 60;

    /// A new key every time: the devices that it signed are known only until the console ends.
    static Key RandomKey();

    explicit KnownDevices(const Key& key) noexcept : m_key(key) {}

    /// The device for which the cookies hold a signed cookie for logons as `name`, in any letter case; empty when they
    /// hold none.
    std::wstring DeviceOf(const Values& cookies, std::wstring_view name) const;
    /// The Set-Cookie header's value that makes the browser known, as `device`, for logons as `name`. Without a
    /// device, a new one.
    std::string CookieFor(std::wstring_view name, std::wstring_view device = {}) const;

private:
    std::wstring CookieName(const std::string& user) const;
    std::wstring Signature(const std::string& user, std::wstring_view device) const;

    const Key m_key;
};

} // namespace console
