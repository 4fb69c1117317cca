// A request and its response as plain values, so that the console needs no network to be served or tested.
#pragma once

#include "com/Types.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace console {

/// The named texts of a URL's query, a form or a Cookie header. Of two with one name the first counts.
class Values {
public:
    /// Reads "a=1&b=two+words" in UTF-8. A name alone has an empty value, and a broken escape stands for itself. Bytes
    /// that are no UTF-8 are read as U+FFFD, and their field is Unreadable.
    static Values FromUrlEncoded(std::string_view text);
    static Values FromCookieHeader(std::string_view text);

    void Add(std::wstring name, std::wstring value) { m_values.emplace(std::move(name), std::move(value)); }
    /// Takes the value of that name away; whether a field was unreadable stays known.
    void Remove(std::wstring_view name);
    /// Replaces the value of that name; nothing removes it.
    void Set(const std::wstring& name, std::optional<std::wstring> value);

    bool Has(std::wstring_view name) const noexcept { return Find(name).has_value(); }
    /// Traces the name, never the value.
    std::optional<std::wstring_view> Find(std::wstring_view name) const noexcept;
    /// Empty when there is no such value.
    std::wstring_view Text(std::wstring_view name) const noexcept { return Find(name).value_or(L""); }

    /// Throws ComError when the value is missing or no number.
    LONG Number(std::wstring_view name) const;
    /// Nothing when the value is missing or empty. Throws ComError when it is no number.
    std::optional<LONG> OptionalNumber(std::wstring_view name) const;

    /// Every name with its value, without tracing.
    auto begin() const noexcept { return m_values.begin(); }
    auto end() const noexcept { return m_values.end(); }

    /// The name of the first field, in the order of the text, whose name or value held bytes that are no UTF-8.
    const std::optional<std::wstring>& Unreadable() const noexcept { return m_unreadable; }

private:
    std::map<std::wstring, std::wstring, std::less<>> m_values;
    std::optional<std::wstring> m_unreadable;
};

enum class Method { Get, Post };

struct Request {
    /// `requestTarget` is a path with or without a query, encoded as on the wire.
    Request(Method requestMethod, std::string_view requestTarget);

    Method method;
    /// The path and the query as the request named them.
    std::string target;
    /// Still encoded: no page has a name that needs an escape.
    std::string path;
    Values query;
    Values form;
    Values cookies;
    std::string host = "localhost";
    std::optional<std::string> origin;
    std::optional<std::string> referer;
    /// The Sec-Fetch-Site header, by which a browser says whose page sent the request.
    std::optional<std::string> fetchSite;
    std::string acceptLanguage;
    /// The address that the request came from.
    std::string peer = "127.0.0.1";
};

enum class Status {
    Ok = 200,
    SeeOther = 303,
    BadRequest = 400,
    Forbidden = 403,
    NotFound = 404,
    MethodNotAllowed = 405,
    RequestTimeout = 408,
    Conflict = 409,
    LengthRequired = 411,
    PayloadTooLarge = 413,
    TooManyRequests = 429,
    InternalError = 500,
    Unavailable = 503,
};

struct Header {
    std::string name;
    std::string value;
};

struct Response {
    Status status = Status::Ok;
    /// HTML in UTF-8, unless a Content-Type header says otherwise.
    std::string body;
    std::vector<Header> headers;
    /// Hidden fields that each form of the page that is posted gets, by name and value.
    std::vector<Header> formValues;

    // These are not sent.
    /// What the plug-in answered, or the failure that kept the request from being served.
    HRESULT result = S_OK;
    /// The word that a plug-in's page sent after its status, such as "Invalid" for a form that the user may correct
    /// and send again, or "Changed" for a save that came after another; empty for any other page.
    std::string outcome;
    std::vector<std::string> errorLog;
};

/// The data-page attribute by which every whole page names its purpose; empty without one.
std::string_view PageName(std::string_view html) noexcept;

} // namespace console
