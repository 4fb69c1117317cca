// Any pattern is filled in one pass: an insert stays as it is, whatever markers it holds, and a pattern without a
// marker is its own text. The input is the pattern, then after each zero byte an insert.
#include "vklib/Resources.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    std::vector<std::wstring> parts(1);
    for (std::size_t index = 0; index < size; ++index) {
        if (bytes[index] == 0)
            parts.emplace_back();
        else
            parts.back() += static_cast<wchar_t>(bytes[index]);
    }

    SResString filled{SWCharString(parts.front())};
    for (std::size_t index = 1; index < parts.size(); ++index)
        filled << parts[index];
    const SWCharString text = filled.Text();
    if (parts.front().find(L'%') == std::wstring::npos && text != parts.front())
        std::abort();

    for (std::size_t index = 1; index < parts.size(); ++index) {
        if ((SResString(L"%1") << parts[index]).Text() != parts[index])
            std::abort();
    }
    return 0;
}
