// Any text decodes to names and values, of which the first of each name counts, and each is found by its name.
#include "console/Http.h"
#include "vklib/Strings.h"

#include <cstdint>
#include <cstdlib>

namespace {

void CheckFound(const console::Values& values)
{
    for (const auto& [name, value] : values) {
        if (values.Find(name) != std::optional<std::wstring_view>(value))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const console::Values form = console::Values::FromUrlEncoded(text);
    CheckFound(form);
    CheckFound(console::Values::FromCookieHeader(text));
    // A name that holds no character that the encoding gives a meaning to decodes to itself.
    if (text.find_first_of("%+&=") == std::string_view::npos && !text.empty() && !form.Has(FromUtf8(text)) &&
        FromUtf8(text) == FromUtf8(ToUtf8(FromUtf8(text))))
        std::abort();
    return 0;
}
