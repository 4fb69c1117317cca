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
    /// Complete: the bytes of the request, head and body. Incomplete: what it needs at least, once its head is known,
    /// and 0 before.
    std::size_t length = 0;
    /// Refused: the answer.
    Status status = Status::BadRequest;
};

/// A request is refused when its head is longer than the limit or has no end within it, when it holds a control
/// character other than a tab or a line end other than CR LF, when a header line is not a name, a colon and a value,
/// when it names its Host, or its Content-Length, more than once, when its length is no plain number or above the
/// body's limit, and when it carries a Transfer-Encoding: a form always says its length, and a length beside an
/// encoding is read differently by different readers. A head that breaks a rule of its characters is refused as soon
/// as the offending byte arrives.
Framing FramingOf(std::string_view received, const RequestLimits& limits) noexcept;

/// Judges a request as its bytes arrive, as FramingOf does, but looks at each byte of the head only once, so that a
/// head that arrives a byte at a time costs no more than one that arrives whole.
class FramingReader {
public:
    explicit FramingReader(const RequestLimits& limits) noexcept : m_limits(limits) {}

    /// `received` is all that has arrived of the request so far, beginning with what the last call was given.
    Framing Follow(std::string_view received) noexcept;

private:
    RequestLimits m_limits;
    /// The bytes of the head that keep its rules of characters.
    std::size_t m_checked = 0;
    /// The request's length, once its head is known.
    std::size_t m_length = 0;
};

} // namespace console
