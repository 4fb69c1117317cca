// Any bytes are a request that is still arriving, a whole one, or one that is refused, and the judgement holds
// together: a whole request is whole by its own bytes, and more bytes never make it shorter.
#include "console/RequestFraming.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr console::RequestLimits LIMITS{.headBytes = 2048, .bodyBytes = 4096};

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    using State = console::Framing::State;
    const std::string_view received(reinterpret_cast<const char*>(bytes), size);
    const console::Framing framing = console::FramingOf(received, LIMITS);
    switch (framing.state) {
    case State::Complete: {
        Check(framing.length > 0 && framing.length <= size);
        const console::Framing alone = console::FramingOf(received.substr(0, framing.length), LIMITS);
        Check(alone.state == State::Complete && alone.length == framing.length);
        break;
    }
    case State::Incomplete:
        Check(framing.length == 0 || framing.length > size);
        Check(framing.length <= LIMITS.headBytes + LIMITS.bodyBytes);
        break;
    case State::Refused:
        Check(static_cast<int>(framing.status) >= 400);
        break;
    }
    return 0;
}
