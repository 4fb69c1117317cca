/*
 * Checks how the console finds the end of a request in the bytes received so far, and which
 * requests it refuses. One table gives, for each input, the expected state with either a length or
 * a status. Every input is judged twice, by FramingOf in one piece and by a FramingReader that
 * follows it as it grows, and both must agree with the table.
 */
#include "console/RequestFraming.h"

#include <gtest/gtest.h>

namespace {

using console::Framing;
using console::FramingOf;
using console::Status;
using State = Framing::State;

// A request that two readers could split differently is refused: repeated or malformed lengths, a
// second Host, folded lines, a space before the colon, bare line ends.
TEST(RequestFraming, ARequestIsWholeOnlyWhenItCanBeReadOneWay)
{
    // The head may not reach 64 bytes without an end, and a body may have 10: 63 bytes of x are
    // still incomplete, 64 are refused, and a Content-Length of 10 passes where 11 is too large.
    const console::RequestLimits limits{64, 10};
    const std::string get = "GET / HTTP/1.1\r\nHost: a\r\n";
    // length covers head and body, and is known once the head is whole: after "Content-Length: 3"
    // it is get.size() + 24, of which 21 are the rest of the head, though only two body bytes have
    // come. Bytes after the request are not counted.
    const struct {
        std::string received;
        State state;
        std::size_t length;
        Status status;
    } cases[] = {
        {get, State::Incomplete, 0, {}},
        {get + "\r\n", State::Complete, get.size() + 2, {}},
        {get + "\r\nGET / HTTP/1.1\r\n", State::Complete, get.size() + 2, {}},
        {get + "Content-Length: 3\r\n\r\nab", State::Incomplete, get.size() + 24, {}},
        {get + "content-length:\t3 \r\n\r\nabcdef", State::Complete, get.size() + 25, {}},
        {get + "Content-Length: 10\r\n\r\n", State::Incomplete, get.size() + 32, {}},
        {get + "Content-Length: 11\r\n\r\n", State::Refused, 0, Status::PayloadTooLarge},
        {get + "Content-Length: 99999999999999999999999\r\n\r\n", State::Refused, 0, Status::BadRequest},
        {std::string(64, 'x'), State::Refused, 0, Status::BadRequest},
        {std::string(63, 'x'), State::Incomplete, 0, {}},
        {get + "HOST: b\r\n\r\n", State::Refused, 0, Status::BadRequest},
        {get + "Content-Length: 1\r\nContent-Length: 1\r\n\r\na", State::Refused, 0, Status::BadRequest},
        {get + "Content-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n", State::Refused, 0, Status::BadRequest},
        {get + "Transfer-Encoding: chunked\r\n\r\n", State::Refused, 0, Status::LengthRequired},
        {get + "Content-Length: +1\r\n\r\na", State::Refused, 0, Status::BadRequest},
        {get + "Content-Length: 1, 1\r\n\r\na", State::Refused, 0, Status::BadRequest},
        {get + "X-A: 1\r\n Host: b\r\n\r\n", State::Refused, 0, Status::BadRequest},
        {get + "Host : b\r\n\r\n", State::Refused, 0, Status::BadRequest},
        {get + "Content-Length\t: 1\r\n\r\na", State::Refused, 0, Status::BadRequest},
        {get + "No colon\r\n\r\n", State::Refused, 0, Status::BadRequest},
        {get + ": nameless\r\n\r\n", State::Refused, 0, Status::BadRequest},
        {"GET / HTTP/1.1\r\nX-Host: a\r\nHost2: b\r\n\r\n", State::Complete, 39, {}},
        // Control characters, and line ends that are not CR LF, are refused as soon as they arrive.
        {get + "X-A: a\tb\r\n\r\n", State::Complete, get.size() + 12, {}},
        {get + "X-A: \xC3\xA9\r\n\r\n", State::Complete, get.size() + 11, {}},
        {get + "X-A: a" + '\0' + "b", State::Refused, 0, Status::BadRequest},
        {get + "X-A: \x7F", State::Refused, 0, Status::BadRequest},
        {get + "X-A: \x1B", State::Refused, 0, Status::BadRequest},
        {"GET / HTTP/1.1\n", State::Refused, 0, Status::BadRequest},
        {get + "X-A: a\n", State::Refused, 0, Status::BadRequest},
        {get + "X-A: a\rb", State::Refused, 0, Status::BadRequest},
        {get + "X-A: a\r", State::Incomplete, 0, {}},
        {get + "\n\r\n", State::Refused, 0, Status::BadRequest},
        {get + "Content-Length: 2\r\n\r\n" + std::string("\0\n", 2), State::Complete, get.size() + 23, {}},
    };
    for (const auto& [received, state, length, status] : cases) {
        // At once, and as it would arrive a byte at a time.
        const Framing whole = FramingOf(received, limits);
        // Keeps its place between calls, so each input needs a new reader.
        console::FramingReader reader(limits);
        Framing framing;
        // Follow gets everything received so far, not just the new byte. The loop stops at the
        // first verdict, so bytes after a whole request never reach the reader. It relies on a new
        // Framing being Incomplete.
        for (std::size_t arrived = 1; arrived <= received.size() && framing.state == State::Incomplete; ++arrived)
            framing = reader.Follow(std::string_view(received).substr(0, arrived));
        for (const Framing& judged : {whole, framing}) {
            EXPECT_EQ(judged.state, state) << received;
            // A refused request has no length that matters, and the others have no status, so only
            // the column that applies is compared.
            if (state != State::Refused)
                EXPECT_EQ(judged.length, length) << received;
            else
                EXPECT_EQ(judged.status, status) << received;
        }
    }
}

} // namespace
