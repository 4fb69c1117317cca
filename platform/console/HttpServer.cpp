#include "console/HttpServer.h"

#include "api/Messages.h"
#include "com/Boundary.h"
#include "console/Responses.h"

#include <httplib.h>
#include <poll.h>

#include <algorithm>
#include <ostream>
#include <system_error>
#include <thread>

namespace console {
namespace {

constexpr char ADDRESS[] = "127.0.0.1";
constexpr char HTML_TYPE[] = "text/html; charset=utf-8";
/// A browser opens several connections ahead of need, and each holds a thread while it is silent.
constexpr std::size_t THREADS = 32;

/// Ends a request that is too long. The library limits a body, but reads any number of header lines of any length.
class BoundedStream : public httplib::Stream {
public:
    explicit BoundedStream(httplib::Stream& inner) noexcept : m_inner(inner) {}

    /// Twice the limit, so that a body just above it is read to its end and the refusal reaches the client.
    void AllowBody() noexcept { m_allowed = 2 * HttpServer::MAX_BODY_BYTES; }

    ssize_t read(char* bytes, size_t size) override
    {
        if (m_allowed == 0)
            return -1;
        const ssize_t count = m_inner.read(bytes, std::min(size, m_allowed));
        m_allowed -= static_cast<std::size_t>(std::max<ssize_t>(count, 0));
        return count;
    }

    ssize_t write(const char* bytes, size_t size) override { return m_inner.write(bytes, size); }
    bool is_readable() const override { return m_inner.is_readable(); }
    bool is_writable() const override { return m_inner.is_writable(); }
    socket_t socket() const override { return m_inner.socket(); }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { m_inner.get_remote_ip_and_port(ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { m_inner.get_local_ip_and_port(ip, port); }

private:
    httplib::Stream& m_inner;
    std::size_t m_allowed = HttpServer::MAX_HEAD_BYTES;
};

Request Translate(Method method, const httplib::Request& received, std::string_view body)
{
    Request request(method, received.target);
    request.form = Values::FromUrlEncoded(body);
    request.cookies = Values::FromCookieHeader(received.get_header_value("Cookie"));
    request.host = received.get_header_value("Host");
    if (received.has_header("Origin"))
        request.origin = received.get_header_value("Origin");
    request.acceptLanguage = received.get_header_value("Accept-Language");
    return request;
}

/// Nothing, and a status in `sent`, for a body that is too long or no plain form. The library's own reading of
/// forms stops at 8 KiB.
std::optional<std::string> ReadForm(const httplib::Request& received, const httplib::ContentReader& reader,
                                    httplib::Response& sent)
{
    constexpr int payloadTooLarge = 413;
    std::string body;
    if (!received.has_header("Content-Length") && !received.has_header("Transfer-Encoding"))
        return body;

    const auto append = [&](const char* bytes, std::size_t size) {
        return body.append(bytes, size).size() <= HttpServer::MAX_BODY_BYTES;
    };
    if (!received.is_multipart_form_data() && reader(append))
        return body;
    const bool tooLong = sent.status == payloadTooLarge || body.size() > HttpServer::MAX_BODY_BYTES;
    sent.status = tooLong ? payloadTooLarge : static_cast<int>(Status::BadRequest);
    return std::nullopt;
}

/// Gives the library's own refusals a page.
void ExplainRefusal(const httplib::Request& /*received*/, httplib::Response& sent)
{
    if (sent.body.empty())
        sent.set_content(ErrorPage(Status::BadRequest, LoadMessage(MSG_CONSOLE_UNREADABLE_REQUEST)).body, HTML_TYPE);
}

} // namespace

class HttpServer::Listener : private httplib::Server {
public:
    Listener(Console& console, int port, std::ostream& log) : m_console(console), m_log(log)
    {
        Configure();
        Bind(port);
        m_thread = std::thread([this] { listen_after_bind(); });
    }

    // The library's stop() does nothing while its thread has not begun to listen.
    ~Listener() override
    {
        const socket_t listening = svr_sock_.exchange(INVALID_SOCKET);
        shutdown(listening, SHUT_RDWR);
        m_thread.join();
        close(listening);
    }

    int Port() const noexcept { return m_port; }

private:
    void Configure()
    {
        new_task_queue = [] { return new httplib::ThreadPool(THREADS); };
        set_tcp_nodelay(true);
        set_payload_max_length(MAX_BODY_BYTES);
        set_error_handler(Handler(ExplainRefusal));
        set_default_headers({{"X-Content-Type-Options", "nosniff"},
                             {"X-Frame-Options", "SAMEORIGIN"},
                             {"Referrer-Policy", "same-origin"}});
        // The default, SO_REUSEPORT, would let a second host share the port without a word.
        set_socket_options([](socket_t listening) {
            const int on = 1;
            setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        });

        Get(".*", [this](const httplib::Request& received, httplib::Response& sent) {
            Answer(Translate(Method::Get, received, ""), sent);
        });
        Post(".*",
             [this](const httplib::Request& received, httplib::Response& sent, const httplib::ContentReader& reader) {
                 if (const std::optional<std::string> body = ReadForm(received, reader, sent))
                     Answer(Translate(Method::Post, received, *body), sent);
             });
    }

    void Bind(int port)
    {
        m_port = port == 0 ? bind_to_any_port(ADDRESS) : (bind_to_port(ADDRESS, port) ? port : -1);
        // The library's backlog of five is less than one frame set asks for at once.
        if (m_port < 0 || ::listen(svr_sock_, SOMAXCONN) != 0) {
            const std::string reason = std::generic_category().message(errno);
            throw ComError(E_FAIL, LoadMessage(MSG_CONSOLE_CANNOT_LISTEN, LONG{port}, FromUtf8(reason)));
        }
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
        if (!sent.has_header("Cache-Control"))
            sent.set_header("Cache-Control", "no-cache");
    }

    /// One request to a connection: a kept connection would hold its thread.
    bool process_and_close_socket(socket_t connection) override
    {
        const auto serve = [this](httplib::Stream& stream) {
            BoundedStream bounded(stream);
            bool closed = false;
            return process_request(bounded, true, closed, [&](httplib::Request&) { bounded.AllowBody(); });
        };
        const HRESULT hr = CatchAll([&] {
            if (AwaitRequest(connection))
                httplib::detail::process_client_socket(connection, read_timeout_sec_, 0, write_timeout_sec_, 0, serve);
        });
        close(connection);
        return SUCCEEDED(hr);
    }

    /// Waits in short slices, so that a silent connection does not delay the end of the server.
    bool AwaitRequest(socket_t connection) const noexcept
    {
        constexpr int sliceMilliseconds = 50;
        constexpr int slices = 100;
        pollfd watched{connection, POLLIN, 0};
        for (int slice = 0; slice < slices && svr_sock_ != INVALID_SOCKET; ++slice) {
            if (poll(&watched, 1, sliceMilliseconds) > 0)
                return true;
        }
        return false;
    }

    Console& m_console;
    std::ostream& m_log;
    std::mutex m_logLock;
    int m_port = 0;
    std::thread m_thread;
};

HttpServer::HttpServer(Console& console, int port, std::ostream& log)
    : m_listener(std::make_unique<Listener>(console, port, log))
{
}

HttpServer::~HttpServer() = default;

int HttpServer::Port() const noexcept
{
    return m_listener->Port();
}

} // namespace console
