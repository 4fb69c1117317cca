// Calls a page's operation directly, and picks values out of what a page wrote. For tests that link the module.
#pragma once

#include "BasicPage/PageContext.h"
#include "support/PageClient.h"

#include <regex>

/// One request with its context, which reports under the name "Test".
class PageCall {
public:
    explicit PageCall(PageClient& client, std::string_view url = "infoobject.dkp", const Fields& form = {})
        : request(client.MakeRequest(url, form)), log(InterfaceOf<IWASErrorLog>(request)), page(request, log, "Test")
    {
    }

    PageAnswer Answer() const { return PageClient::AnswerOf(request); }

    const CComPtr<IWASRequest> request;
    const CComPtr<IWASErrorLog> log;
    const PageContext page;
};

/// The first group of every match of `pattern`, with the ampersands of its URLs no longer HTML-encoded.
inline std::vector<std::string> Captures(const std::string& html, const std::string& pattern)
{
    std::vector<std::string> found;
    const std::regex expression(pattern);
    for (std::sregex_iterator match(html.begin(), html.end(), expression), end; match != end; ++match)
        found.push_back(ToUtf8(ReplaceAll(FromUtf8(match->str(1)), L"&amp;", L"&")));
    return found;
}

inline std::vector<std::string> Captures(const Markup& html, const std::string& pattern)
{
    return Captures(ToUtf8(html.Text()), pattern);
}

/// The entries of an import file's array: `count` objects from `firstId` on, named `prefix` and 0001, 0002 and so on.
inline std::string NumberedEntries(LONG firstId, LONG count, const std::string& prefix, const std::string& keys = {})
{
    std::string entries;
    for (LONG number = 1; number <= count; ++number) {
        entries += (number > 1 ? R"(, {"id": )" : R"({"id": )") + std::to_string(firstId + number - 1) +
                   R"(, "name": ")" + prefix + std::to_string(10000 + number).substr(1) + '"' +
                   (keys.empty() ? "" : ", " + keys) + "}";
    }
    return entries;
}
