#include "vklib/Scrambler.h"

inline namespace VKLib301 {

namespace {

// The stored form is the prefix and then two of these digits for each masked byte of the password's UTF-8.
constexpr std::wstring_view PREFIX = L"~db~";
constexpr std::wstring_view DIGITS = L"0123456789abcdef";

std::size_t Masked(std::size_t byte, std::size_t position) noexcept
{
    return (byte ^ (0xA7 + 29 * position)) % 256;
}

} // namespace

SWCharString SScrambler::EncryptPasswordDB(std::wstring_view password)
{
    SWCharString stored(PREFIX);
    std::size_t position = 0;
    for (const char byte : ToUtf8(password)) {
        const std::size_t masked = Masked(static_cast<BYTE>(byte), position++);
        stored += {DIGITS[masked / 16], DIGITS[masked % 16]};
    }
    return stored;
}

bool SScrambler::DecryptPasswordDB(std::wstring_view stored, SWCharString& password)
{
    if (!stored.starts_with(PREFIX) || (stored.size() - PREFIX.size()) % 2 != 0 ||
        stored.find_first_not_of(DIGITS, PREFIX.size()) != std::wstring_view::npos) {
        password = stored;
        return false;
    }

    std::string bytes;
    for (std::size_t i = PREFIX.size(); i < stored.size(); i += 2)
        bytes += static_cast<char>(Masked(DIGITS.find(stored[i]) * 16 + DIGITS.find(stored[i + 1]), bytes.size()));
    password = FromUtf8(bytes);
    return true;
}

} // namespace VKLib301
