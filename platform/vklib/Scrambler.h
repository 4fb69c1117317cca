// The form in which old objects hold a destination's password. It has no key, so it hides the password from a glance
// and protects nothing: it exists to be read when such an object is upgraded.
#pragma once

#include "vklib/Strings.h"

inline namespace VKLib301 {

namespace SScrambler {

SWCharString EncryptPasswordDB(std::wstring_view password);
/// False for a text that is not in the stored form. `password` is then that text itself, so that it is not lost.
bool DecryptPasswordDB(std::wstring_view stored, SWCharString& password);

} // namespace SScrambler

} // namespace VKLib301
