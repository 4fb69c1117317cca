/*
 * Answers a plug-in's COM calls from one request and gathers what it writes in one Response. The
 * getters read the constant request or the shared web session; text, headers, status and log lines
 * go to m_response, which the caller takes through Output() when the plug-in has returned. Bodies
 * that throw ComError run inside PlatformCall, because an exception that left a noexcept method
 * would end the process.
 */
#include "console/PluginRequest.h"

#include "vklib/DateTime.h"
#include "vklib/Strings.h"

#include <algorithm>
#include <array>
#include <ctime>

namespace console {
namespace {

constexpr LONG CODE_PAGE_UTF8 = 65001;
/// Not sent as it is: a plug-in's page says with it what it tells of its request.
constexpr std::string_view STATUS_HEADER = "Status";

/// A plug-in takes any failure of such a read for "absent", so it is no call that an interceptor may fail.
HRESULT CopyIfPresent(std::optional<std::wstring_view> value, BSTR* out) noexcept
{
    return value ? CopyToBstr(*value, out) : E_ITEM_NOT_FOUND;
}

// A DATE counts days, so a time of day is a binary fraction that may fall just short of its
// second. Rounding makes 11:59:59.9999 print as 12:00:00, where cutting off would print 11:59:59.
// The names of day and month come from strftime and are English only while the process keeps the
// "C" locale.
std::string HttpDate(DATE utc)
{
    const SDateTime::Instant instant = sicDATEToSDateTime(utc, STimeZone::TZ_UTC).GetInstant();
    const std::time_t time = std::chrono::round<std::chrono::seconds>(instant).time_since_epoch().count();
    std::tm parts{};
    gmtime_r(&time, &parts);
    std::array<char, 64> text{};
    return {text.data(), std::strftime(text.data(), text.size(), "%a, %d %b %Y %H:%M:%S GMT", &parts)};
}

// CR, LF and tab fail, and so do the bytes of non-ASCII UTF-8 text, which are negative or above
// '~' depending on the sign of char. An empty text passes.
bool IsPrintable(std::string_view text) noexcept
{
    return std::ranges::all_of(text, [](char c) { return c >= ' ' && c <= '~'; });
}

} // namespace

PluginRequest::PluginRequest(Request request, std::shared_ptr<WebSession> session)
    : m_request(std::move(request)), m_session(std::move(session))
{
}

// A logged line can change the page that the user sees: HandToPlugin takes E_FAIL with an empty
// body and an empty log for an unknown command, and anything logged makes it a failure.
HRESULT PluginRequest::LogMessage(LONG /*kind*/, BSTR text) noexcept
{
    return PlatformCall([&] { m_response.errorLog.push_back(ToUtf8(BstrView(text))); });
}

HRESULT PluginRequest::LogError(BSTR location, BSTR function, BSTR message) noexcept
{
    return PlatformCall([&] {
        m_response.errorLog.push_back(
            ToUtf8(Concat({BstrView(location), L" ", BstrView(function), L": ", BstrView(message)})));
    });
}

// Absent and empty differ: a parameter without a value is found and copied as an empty text.
HRESULT PluginRequest::GetParameter(BSTR name, BSTR* value) noexcept
{
    return CopyIfPresent(m_request.query.Find(BstrView(name)), value);
}

HRESULT PluginRequest::GetScriptName(BSTR* name) noexcept
{
    return PlatformCall([&] { return CopyToBstr(L"", name); });
}

HRESULT PluginRequest::GetPathInfo(BSTR* path) noexcept
{
    return PlatformCall([&] { return CopyToBstr(FromUtf8(m_request.path), path); });
}

HRESULT PluginRequest::GetPostValue(BSTR name, BSTR* value) noexcept
{
    return CopyIfPresent(m_request.form.Find(BstrView(name)), value);
}

HRESULT PluginRequest::GetAcceptLanguage(BSTR* languages) noexcept
{
    return PlatformCall([&] { return CopyToBstr(FromUtf8(m_request.acceptLanguage), languages); });
}

// Matches Write, which turns the plug-in's text into UTF-8.
HRESULT PluginRequest::GetCodePage(LONG* codePage) noexcept
{
    return PlatformCall([&] {
        if (!codePage)
            return E_POINTER;
        *codePage = CODE_PAGE_UTF8;
        return S_OK;
    });
}

HRESULT PluginRequest::Write(BSTR html) noexcept
{
    return PlatformCall([&] { m_response.body += ToUtf8(BstrView(html)); });
}

// The bytes go behind whatever has been written so far, without conversion. Unless a Content-Type
// has been set by the end, FinishPage treats them as HTML.
HRESULT PluginRequest::WriteBinary(VARIANT bytes) noexcept
{
    return PlatformCall([&] {
        const auto data = BytesOf(bytes);
        if (!data)
            return DISP_E_TYPEMISMATCH;
        m_response.body.append(data->begin(), data->end());
        return S_OK;
    });
}

// Setting a type, even an HTML one, exempts the response from FinishPage, so it gets no shared
// head, bounds or form values.
HRESULT PluginRequest::SetMimeType(BSTR type) noexcept
{
    return PlatformCall([&] { SetHeader("Content-Type", ToUtf8(BstrView(type))); });
}

HRESULT PluginRequest::SetDataDate(DATE date) noexcept
{
    return PlatformCall([&] { SetHeader("Date", HttpDate(date)); });
}

HRESULT PluginRequest::SetDataExpiry(DATE date) noexcept
{
    return PlatformCall([&] { SetHeader("Expires", HttpDate(date)); });
}

// Splits at the first ": ", so "X-A: b: c" gives the name "X-A" and the value "b: c"; a line
// without that separator or without a name is refused. "Status: 409 Changed" adds no header but
// sets the status to 409 and the outcome to "Changed", which HandToPlugin looks for.
HRESULT PluginRequest::AddHeader(BSTR line) noexcept
{
    return PlatformCall([&] {
        const std::string text = ToUtf8(BstrView(line));
        const std::size_t colon = text.find(": ");
        if (colon == 0 || colon == std::string::npos)
            throw ComError(E_INVALIDARG);
        const std::string name = text.substr(0, colon);
        const std::string value = text.substr(colon + 2);
        if (name != STATUS_HEADER) {
            SetHeader(name, value);
            return;
        }
        // The number, and a word for what the page says beside it.
        const std::size_t blank = value.find(' ');
        const std::optional<LONG> status = SWCharStringConv::FromString(FromUtf8(value.substr(0, blank)));
        if (!status || *status < 200 || *status > 599)
            throw ComError(E_INVALIDARG);
        m_response.status = static_cast<Status>(*status);
        m_response.outcome = blank == std::string::npos ? std::string() : value.substr(blank + 1);
    });
}

// The value outlives this request: it goes to the web session, where ServeAdminCommand, for one,
// finds a plug-in's icon.
HRESULT PluginRequest::SetValue(BSTR name, VARIANT value) noexcept
{
    return PlatformCall([&] { m_session->SetValue(BstrView(name), value); });
}

HRESULT PluginRequest::GetValue(BSTR name, VARIANT* value) noexcept
{
    return CatchAll([&] {
        if (!value)
            return E_POINTER;
        std::optional<CComVariant> stored = m_session->Value(BstrView(name));
        if (!stored)
            return E_ITEM_NOT_FOUND;
        *value = stored->Detach();
        return S_OK;
    });
}

HRESULT PluginRequest::GetCookieText(BSTR* text) noexcept
{
    return PlatformCall([&] { return CopyToBstr(Concat({SESSION_COOKIE, L"="}), text); });
}

HRESULT PluginRequest::GetVariable(BSTR name, BSTR* value) noexcept
{
    // The one known variable is answered with an empty text, which is a success; other names count
    // as absent.
    return BstrView(name) == L"TRV_CUSTOMURL_PATH" ? CopyToBstr(L"", value) : E_ITEM_NOT_FOUND;
}

HRESULT PluginRequest::GetCookie(BSTR name, BSTR* value) noexcept
{
    if (BstrView(name) == SESSION_COOKIE)
        return E_ITEM_NOT_FOUND;
    return CopyIfPresent(m_request.cookies.Find(BstrView(name)), value);
}

// Both texts are checked before anything changes, so a refused header leaves the earlier one of
// that name in place.
void PluginRequest::SetHeader(std::string name, std::string value)
{
    if (!IsPrintable(name) || !IsPrintable(value))
        throw ComError(E_INVALIDARG);
    const auto known = std::ranges::find(m_response.headers, name, &Header::name);
    if (known == m_response.headers.end())
        m_response.headers.push_back({std::move(name), std::move(value)});
    else
        known->value = std::move(value);
}

} // namespace console
