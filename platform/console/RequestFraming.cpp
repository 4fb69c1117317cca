/*
 * Finds where an HTTP request ends in the bytes received so far, and refuses heads that two
 * readers could understand differently. Follow is called again with the same bytes and those that
 * came since; m_checked remembers how far the head has been scanned, and m_length the whole length
 * once it is known. When the blank line is found, FactsOf collects the headers that decide the
 * framing, and Follow judges them.
 */
#include "console/RequestFraming.h"

#include <algorithm>
#include <charconv>

namespace console {
namespace {

constexpr std::string_view HEAD_END = "\r\n\r\n";
constexpr std::string_view LINE_END = "\r\n";

// Folds the case of ASCII letters only, whatever the locale. The colon must follow at once, so
// "host" does not match "hostname: a".
bool IsNamed(std::string_view line, std::string_view name) noexcept
{
    return line.size() > name.size() && line[name.size()] == ':' &&
           std::ranges::equal(line.substr(0, name.size()), name, [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
           });
}

std::string_view ValueOf(std::string_view line) noexcept
{
    line.remove_prefix(line.find(':') + 1);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return line.substr(first, line.find_last_not_of(" \t") + 1 - first);
}

// Counts rather than flags, because a second Host or Content-Length is a reason to refuse the
// request.
struct HeadFacts {
    int hosts = 0;
    int lengths = 0;
    int encodings = 0;
    bool malformed = false;
    std::string_view length;
};

// Takes the head without its closing blank line. The request line is skipped; each turn then
// removes one line end and reads the line behind it, so "GET / HTTP/1.1\r\nHost: a" gives one line
// and one host. The length found is a view into the received bytes and lasts no longer than they
// do.
HeadFacts FactsOf(std::string_view head) noexcept
{
    HeadFacts facts;
    head.remove_prefix(std::min(head.find(LINE_END), head.size()));
    while (!head.empty()) {
        head.remove_prefix(std::min(LINE_END.size(), head.size()));
        const std::string_view line = head.substr(0, head.find(LINE_END));
        head.remove_prefix(line.size());
        // A continued line, or blanks before the colon, would let another reader see another header.
        const std::size_t colon = line.find(':');
        facts.malformed = facts.malformed || colon == 0 || colon == std::string_view::npos ||
                          line.substr(0, colon).find_first_of(" \t") != std::string_view::npos;
        facts.hosts += IsNamed(line, "host") ? 1 : 0;
        facts.encodings += IsNamed(line, "transfer-encoding") ? 1 : 0;
        if (IsNamed(line, "content-length")) {
            ++facts.lengths;
            facts.length = ValueOf(line);
        }
    }
    return facts;
}

std::optional<std::size_t> LengthOf(std::string_view text) noexcept
{
    std::size_t length = 0;
    const char* end = text.data() + text.size();
    if (text.empty() || text.front() == '+' || std::from_chars(text.data(), end, length).ptr != end)
        return std::nullopt;
    return length;
}

/// Neither a tab nor a line's end, whose CR and LF are judged together.
bool IsControl(char c) noexcept
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t' && c != '\r' && c != '\n') || byte == 0x7F;
}

} // namespace

Framing FramingOf(std::string_view received, const RequestLimits& limits) noexcept
{
    return FramingReader(limits).Follow(received);
}

Framing FramingReader::Follow(std::string_view received) noexcept
{
    // Set only once the head has passed, and never zero then, as it includes the head. More bytes
    // than that still count as complete; the length tells where this request stops.
    if (m_length > 0)
        return {received.size() >= m_length ? Framing::State::Complete : Framing::State::Incomplete, m_length};

    const std::string_view head = received.substr(0, m_limits.headBytes);
    std::size_t headLength = 0;
    for (; m_checked < head.size() && headLength == 0; ++m_checked) {
        const char c = head[m_checked];
        // Leaving by break skips the increment, so the next call looks at this CR again, together
        // with what follows it.
        if (c == '\r' && m_checked + 1 == head.size())
            break; // Its LF may still come.
        const bool brokenLine = (c == '\r' && head[m_checked + 1] != '\n') ||
                                (c == '\n' && (m_checked == 0 || head[m_checked - 1] != '\r'));
        if (brokenLine || IsControl(c))
            return {Framing::State::Refused, 0, Status::BadRequest};
        // Looks back over the last four bytes: if they end with an LF at index 99, the head is 100
        // bytes long.
        if (c == '\n' && m_checked + 1 >= HEAD_END.size() &&
            head.substr(m_checked + 1 - HEAD_END.size(), HEAD_END.size()) == HEAD_END)
            headLength = m_checked + 1;
    }
    if (headLength == 0) {
        // A head whose blank line ends exactly at the limit has been found above; here the limit
        // is used up without one.
        if (received.size() >= m_limits.headBytes)
            return {Framing::State::Refused, 0, Status::BadRequest};
        return {};
    }

    const HeadFacts facts = FactsOf(received.substr(0, headLength - HEAD_END.size()));
    // Two lengths, or a length beside a transfer encoding, would leave it open where the body
    // ends.
    if (facts.malformed || facts.hosts > 1 || facts.lengths > 1 || (facts.lengths > 0 && facts.encodings > 0))
        return {Framing::State::Refused, 0, Status::BadRequest};
    // A transfer encoding alone is unambiguous but not read here; the status asks the client for a
    // Content-Length instead.
    if (facts.encodings > 0)
        return {Framing::State::Refused, 0, Status::LengthRequired};

    const std::optional<std::size_t> bodyLength = facts.lengths == 0 ? 0 : LengthOf(facts.length);
    if (!bodyLength)
        return {Framing::State::Refused, 0, Status::BadRequest};
    if (*bodyLength > m_limits.bodyBytes)
        return {Framing::State::Refused, 0, Status::PayloadTooLarge};

    m_length = headLength + *bodyLength;
    // Goes one level deep: m_length is now above zero, so the first test answers.
    return Follow(received);
}

} // namespace console
