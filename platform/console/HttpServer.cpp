#include "console/HttpServer.h"

#include "api/Messages.h"
#include "com/Boundary.h"
#include "console/Responses.h"

#include <httplib.h>
#include <malloc.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <system_error>
#include <thread>

namespace console {
namespace {

constexpr char HTML_TYPE[] = "text/html; charset=utf-8";
/// A request reaches a worker whole, so a worker waits for no client: a page keeps its worker busy until it is made.
/// The pages have a worker for each processor that the posted forms' workers leave, and at least this many.
constexpr std::size_t FEWEST_WORKERS = 8;

std::size_t PageWorkers() noexcept
{
    const std::size_t processors = std::thread::hardware_concurrency();
    const std::size_t forms = HttpServer::FORM_WORKERS;
    return std::max(FEWEST_WORKERS, processors > forms ? processors - forms : 0);
}
/// The niceness of the logons' workers, so that a busy machine gives its time to the pages first: a logon that waits
/// a little longer is still a logon, while a page is what the users are waiting for.
constexpr int LOGON_NICENESS = 10;
/// The pages' workers, one for each processor, leave the processor to a posted form when it arrives: a save is short,
/// and its user waits for it alone, while a page that waits a little is still served at the same rate.
constexpr int PAGE_NICENESS = 4;
/// After a request of so many bytes, the workers' memory that it took goes back to the system.
constexpr std::size_t TRIMMED_AFTER = std::size_t{1} * 1024 * 1024;
/// A page's texts take a few hundred kilobytes, made and freed by each request. The allocator would give a worker's
/// free memory back to the system as soon as a page is done and take it anew, a page fault at a time, for the next
/// page, which made a tenth of a page's time under load: each thread keeps this much free. What a large request
/// took still goes back after it, and a block larger than the second is mapped on its own, as before.
constexpr int KEPT_FREE_BYTES = 4 * 1024 * 1024;
constexpr int MAPPED_FROM_BYTES = 1024 * 1024;

/// The pages load only the console's own scripts, styles, pictures and frames, run no script that a page holds or
/// that an attribute or a `javascript:` address names, post only to the console, and are shown in no other site's
/// frame.
constexpr std::pair<std::string_view, std::string_view> DEFAULT_HEADERS[] = {
    {"X-Content-Type-Options", "nosniff"},
    {"X-Frame-Options", "SAMEORIGIN"},
    {"Content-Security-Policy",
     "default-src 'self'; frame-ancestors 'self'; form-action 'self'; base-uri 'self'; object-src 'none'"},
    {"Referrer-Policy", "same-origin"},
};

/// A request that has arrived whole, as the library reads it; what is written goes to the client within a deadline.
class ArrivedStream : public httplib::Stream {
public:
    explicit ArrivedStream(const Arrival& arrival) noexcept
        : m_arrival(arrival), m_deadline(std::chrono::steady_clock::now() + HttpServer::RESPONSE_DEADLINE)
    {
    }

    ssize_t read(char* bytes, size_t size) override
    {
        const std::size_t count = m_arrival.bytes.View().copy(bytes, size, m_read);
        m_read += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* bytes, size_t size) override
    {
        for (;;) {
            const ssize_t count = send(m_arrival.socket.Get(), bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (count >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                return count;
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(m_deadline - std::chrono::steady_clock::now());
            pollfd watched{m_arrival.socket.Get(), POLLOUT, 0};
            if (left.count() <= 0 || poll(&watched, 1, static_cast<int>(left.count())) <= 0)
                return -1;
        }
    }

    bool is_readable() const override { return m_read < m_arrival.bytes.Size(); }
    bool is_writable() const override { return true; }
    socket_t socket() const override { return m_arrival.socket.Get(); }
    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        ip = m_arrival.peer;
        port = 0;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        ip = "127.0.0.1";
        port = 0;
    }

private:
    const Arrival& m_arrival;
    const std::chrono::steady_clock::time_point m_deadline;
    std::size_t m_read = 0;
};

std::string_view ReasonOf(Status status) noexcept
{
    switch (status) {
    case Status::RequestTimeout:
        return "Request Timeout";
    case Status::LengthRequired:
        return "Length Required";
    case Status::PayloadTooLarge:
        return "Payload Too Large";
    case Status::Unavailable:
        return "Service Unavailable";
    default:
        return "Bad Request";
    }
}

std::wstring ExplanationOf(Status status)
{
    return status == Status::RequestTimeout
               ? LoadMessage(MSG_CONSOLE_REQUEST_TOO_SLOW, LONG{HttpServer::REQUEST_DEADLINE.count()})
           : status == Status::Unavailable ? LoadMessage(MSG_CONSOLE_TOO_MANY_CONNECTIONS)
                                           : LoadMessage(MSG_CONSOLE_UNREADABLE_REQUEST);
}

/// The whole answer to a request that is refused before a worker sees it.
std::string Refusal(Status status, std::wstring_view reason)
{
    const std::string body = ErrorPage(status, reason).body;
    std::string answer = "HTTP/1.1 " + std::to_string(static_cast<int>(status)) + " " + std::string(ReasonOf(status)) +
                         "\r\nContent-Type: " + HTML_TYPE + "\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\nConnection: close\r\n";
    if (status == Status::Unavailable)
        answer += "Retry-After: 1\r\n";
    for (const auto& [name, value] : DEFAULT_HEADERS)
        answer.append(name).append(": ").append(value).append("\r\n");
    return answer + "\r\n" + body;
}

Request Translate(Method method, const httplib::Request& received, std::string_view body)
{
    Request request(method, received.target);
    request.form = Values::FromUrlEncoded(body);
    request.cookies = Values::FromCookieHeader(received.get_header_value("Cookie"));
    request.host = received.get_header_value("Host");
    for (const auto& [header, field] : {std::pair{"Origin", &Request::origin}, std::pair{"Referer", &Request::referer},
                                        std::pair{"Sec-Fetch-Site", &Request::fetchSite}}) {
        if (received.has_header(header))
            request.*field = received.get_header_value(header);
    }
    request.peer = received.remote_addr;
    request.acceptLanguage = received.get_header_value("Accept-Language");
    return request;
}

/// Gives the calling thread, and it alone, the niceness. False when the system refused it.
bool TakeNiceness(int niceness) noexcept
{
    return setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), niceness) == 0;
}

/// The target of a posted request, whose head has been checked as it arrived; nothing for any other request.
std::optional<std::string_view> PostedTo(std::string_view bytes) noexcept
{
    const std::string_view line = bytes.substr(0, bytes.find("\r\n"));
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos || line.substr(0, space) != "POST")
        return std::nullopt;
    const std::string_view target = line.substr(space + 1);
    return target.substr(0, target.find_first_of(" ?"));
}

/// Nothing, and a status in `sent`, for a body that is no plain form. Its length was checked as it arrived. The
/// library's own reading of forms stops at 8 KiB.
std::optional<std::string> ReadForm(const httplib::Request& received, const httplib::ContentReader& reader,
                                    httplib::Response& sent)
{
    std::string body;
    if (!received.has_header("Content-Length"))
        return body;
    body.reserve(received.get_header_value<std::uint64_t>("Content-Length"));
    const auto append = [&](const char* bytes, std::size_t size) {
        body.append(bytes, size);
        return true;
    };
    if (!received.is_multipart_form_data() && reader(append))
        return body;
    sent.status = static_cast<int>(Status::BadRequest);
    return std::nullopt;
}

/// Gives the library's own refusals a page.
void ExplainRefusal(const httplib::Request& /*received*/, httplib::Response& sent)
{
    if (sent.body.empty())
        sent.set_content(ErrorPage(Status::BadRequest, LoadMessage(MSG_CONSOLE_UNREADABLE_REQUEST)).body, HTML_TYPE);
}

} // namespace

BoundPort::BoundPort(int port) : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))
{
    const int on = 1;
    // Without SO_REUSEPORT, so that a second host cannot share the port without a word.
    setsockopt(m_socket.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{AF_INET, htons(static_cast<std::uint16_t>(port)), {htonl(INADDR_LOOPBACK)}, {}};
    socklen_t size = sizeof address;
    if (m_socket.Get() < 0 || bind(m_socket.Get(), reinterpret_cast<const sockaddr*>(&address), size) != 0 ||
        listen(m_socket.Get(), SOMAXCONN) != 0 ||
        getsockname(m_socket.Get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        const std::string reason = std::generic_category().message(errno);
        throw ComError(E_FAIL, LoadMessage(MSG_CONSOLE_CANNOT_LISTEN, LONG{port}, FromUtf8(reason)));
    }
    m_number = ntohs(address.sin_port);
}

class HttpServer::Listener : private httplib::Server {
public:
    Listener(Console& console, BoundPort port, std::ostream& log)
        : m_console(console), m_log(log), m_port(std::move(port)), m_workers(PageWorkers()),
          m_formWorkers(FORM_WORKERS), m_logonWorkers(LOGON_WORKERS),
          m_logonsBusy(Refusal(Status::Unavailable, LoadMessage(MSG_CONSOLE_LOGONS_BUSY)))
    {
        Configure();
        for (const Status status : {Status::BadRequest, Status::RequestTimeout, Status::LengthRequired,
                                    Status::PayloadTooLarge, Status::Unavailable})
            m_refusals.emplace(status, Refusal(status, ExplanationOf(status)));

        const ConnectionLimits limits{{MAX_HEAD_BYTES, MAX_BODY_BYTES},
                                      REQUEST_DEADLINE,
                                      MAX_CONNECTIONS_PER_ADDRESS,
                                      MAX_CONNECTIONS,
                                      MAX_BUFFERED_BYTES};
        m_connections = std::make_unique<Connections>(
            m_port.Listening(), limits, [this](std::unique_ptr<Arrival> arrival) { Dispatch(std::move(arrival)); },
            [this](Status status) { return m_refusals.at(status); });
    }

    ~Listener() override
    {
        m_connections.reset();
        m_logonWorkers.shutdown();
        m_formWorkers.shutdown();
        m_workers.shutdown();
    }

    int Port() const noexcept { return m_port.Number(); }

private:
    void Configure()
    {
        set_payload_max_length(MAX_BODY_BYTES);
        set_error_handler(Handler(ExplainRefusal));
        httplib::Headers headers;
        for (const auto& [name, value] : DEFAULT_HEADERS)
            headers.emplace(name, value);
        set_default_headers(std::move(headers));

        Get(".*", [this](const httplib::Request& received, httplib::Response& sent) {
            Answer(Translate(Method::Get, received, ""), sent);
        });
        Post(".*",
             [this](const httplib::Request& received, httplib::Response& sent, const httplib::ContentReader& reader) {
                 if (const std::optional<std::string> body = ReadForm(received, reader, sent))
                     Answer(Translate(Method::Post, received, *body), sent);
             });
    }

    void Answer(const Request& request, httplib::Response& sent)
    {
        Response response = m_console.Serve(request);
        for (std::string& entry : response.errorLog) {
            std::ranges::replace_if(
                entry, [](unsigned char c) { return c < ' '; }, ' ');
            const std::lock_guard lock(m_logLock);
            m_log << entry << std::endl;
        }

        sent.status = static_cast<int>(response.status);
        sent.body = std::move(response.body);
        for (const Header& header : response.headers)
            sent.set_header(header.name, header.value);
        if (!sent.has_header("Content-Type"))
            sent.set_header("Content-Type", HTML_TYPE);
        // Every answer is the user's alone, and no browser or proxy may keep it, whatever weaker rule a page asked for.
        sent.headers.erase("Cache-Control");
        sent.set_header("Cache-Control", "no-store");
    }

    /// On the connections' thread, which must not wait.
    void Dispatch(std::unique_ptr<Arrival> arrival)
    {
        std::shared_ptr<Arrival> arrived(std::move(arrival));
        const std::optional<std::string_view> posted = PostedTo(arrived->bytes.View());
        if (!posted) {
            m_workers.enqueue([this, arrived] {
                [[maybe_unused]] static thread_local const bool yielding = TakeNiceness(PAGE_NICENESS);
                Serve(*arrived);
            });
            return;
        }
        if (!Console::ChecksPassword(Method::Post, *posted)) {
            m_formWorkers.enqueue([this, arrived] { Serve(*arrived); });
            return;
        }
        if (++m_logonsInHand > MOST_LOGONS_IN_HAND) {
            --m_logonsInHand;
            [[maybe_unused]] const ssize_t sent =
                send(arrived->socket.Get(), m_logonsBusy.data(), m_logonsBusy.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            shutdown(arrived->socket.Get(), SHUT_WR);
            return;
        }
        m_logonWorkers.enqueue([this, arrived] {
            [[maybe_unused]] static thread_local const bool yielding = TakeNiceness(LOGON_NICENESS);
            Serve(*arrived);
            --m_logonsInHand;
        });
    }

    /// One request to a connection: a kept connection would hold its seat.
    void Serve(const Arrival& arrival) noexcept
    {
        const int on = 1;
        setsockopt(arrival.socket.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        CatchAll([&] {
            ArrivedStream stream(arrival);
            bool closed = false;
            process_request(stream, true, closed, [](httplib::Request&) {});
        });
        shutdown(arrival.socket.Get(), SHUT_WR);
        // The copies that reading a large form made would otherwise stay with the allocator, in this thread's arena.
        if (arrival.bytes.Size() >= TRIMMED_AFTER)
            malloc_trim(0);
    }

    Console& m_console;
    std::ostream& m_log;
    std::mutex m_logLock;
    const BoundPort m_port;
    std::map<Status, std::string> m_refusals;
    httplib::ThreadPool m_workers;
    httplib::ThreadPool m_formWorkers;
    httplib::ThreadPool m_logonWorkers;
    const std::string m_logonsBusy;
    std::atomic<int> m_logonsInHand = 0;
    std::unique_ptr<Connections> m_connections;
};

HttpServer::HttpServer(Console& console, BoundPort port, std::ostream& log)
    : m_listener(std::make_unique<Listener>(console, std::move(port), log))
{
    [[maybe_unused]] static const bool kept =
        mallopt(M_TRIM_THRESHOLD, KEPT_FREE_BYTES) == 1 && mallopt(M_MMAP_THRESHOLD, MAPPED_FROM_BYTES) == 1;
}

HttpServer::HttpServer(Console& console, int port, std::ostream& log) : HttpServer(console, BoundPort(port), log) {}

HttpServer::~HttpServer() = default;

int HttpServer::Port() const noexcept
{
    return m_listener->Port();
}

} // namespace console
