// How much of a request has arrived, judged from its bytes alone, before any worker or page sees it. Also the rules of
// its framing that a request must keep, so that it cannot be read in two ways. Threads may share everything here.
#pragma once

#include "console/Http.h"

#include <cstddef>
#include <string_view>

namespace console {

struct RequestLimits {
    std::size_t headBytes;
    std::size_t bodyBytes;
};

struct Framing {
    enum class State { Incomplete, Complete, Refused };

    State state = State::Incomplete;
    /// Complete: the bytes of the request, head and body. Incomplete: what it needs at least, once its head is known.
    std::size_t length = 0;
    /// Refused: the answer.
    Status status = Status::BadRequest;
};

/// A request is refused when its head is longer than the limit or has no end within it, when a header line is not
/// a name, a colon and a value, when it names its Host, or its Content-Length, more than once, when its length is no
/// plain number or above the body's limit, and when it carries a Transfer-Encoding: a form always says its length,
/// and a length beside an encoding is read differently by different readers.
Framing FramingOf(std::string_view received, const RequestLimits& limits) noexcept;

} // namespace console
