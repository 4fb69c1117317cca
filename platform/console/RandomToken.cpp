/*
 * Draws bytes from libsodium's generator and spells each as two hexadecimal digits, so 8 bytes
 * give 16 characters.
 */
#include "console/RandomToken.h"

#include "com/Boundary.h"
#include "vklib/Strings.h"

#include <sodium.h>

#include <vector>

namespace console {

std::wstring RandomToken(std::size_t bytes)
{
    // A repeated call returns 1, which is no failure.
    if (sodium_init() < 0)
        throw ComError(E_UNEXPECTED);
    std::vector<unsigned char> random(bytes);
    randombytes_buf(random.data(), random.size());
    // The extra place takes the terminating zero that sodium_bin2hex writes.
    std::vector<char> digits(2 * bytes + 1);
    return FromUtf8(sodium_bin2hex(digits.data(), digits.size(), random.data(), random.size()));
}

} // namespace console
