#include "console/RequestFraming.h"

#include <gtest/gtest.h>

namespace {

using console::Framing;
using console::FramingOf;
using console::Status;
using State = Framing::State;

TEST(RequestFraming, ARequestIsWholeOnlyWhenItCanBeReadOneWay)
{
    const console::RequestLimits limits{64, 10};
    const std::string get = "GET / HTTP/1.1\r\nHost: a\r\n";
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
    };
    for (const auto& [received, state, length, status] : cases) {
        const Framing framing = FramingOf(received, limits);
        EXPECT_EQ(framing.state, state) << received;
        if (state != State::Refused)
            EXPECT_EQ(framing.length, length) << received;
        else
            EXPECT_EQ(framing.status, status) << received;
    }
}

} // namespace
