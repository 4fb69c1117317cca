// Sends every request with each value that it reads left out or replaced by something hostile or by the ID of an
// object that the request has no business with, and shows every page of a store in which all texts are hostile.

#include "PublicationAdminPage/PublicationAdminPage.h"
#include "support/Probes.h"
#include "system/Injections.h"
#include "system/Requests.h"
#include "system/StoreWatch.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <sstream>

namespace {

using Texts = std::set<std::wstring>;

/// A request's answer, with what the traces tell of its way there.
struct Exchange {
    PageAnswer answer;
    /// The names of the parameters, fields and cookies that were asked for.
    Texts names;
    /// Each query under its shape.
    std::map<std::wstring, std::wstring> queries;
    StoreChanges changes;
};

/// A document of the company, which no command of a publication's pages writes.
constexpr LONG OTHER_OBJECT = 1400;

/// Whether the changes reach the row or the properties of the object.
bool Writes(const StoreChanges& changes, LONG id)
{
    return std::ranges::any_of(changes, [&](const std::wstring& line) {
        std::wistringstream words(line.substr(1));
        std::wstring table;
        std::wstring object;
        words >> table >> object;
        return (table == L"objects" || table == L"properties") && object == std::to_wstring(id);
    });
}

/// Sends the request in a new session, and holds the answer to what is expected of any.
Exchange Send(const TestPlatform& platform, const SampleRequest& request)
{
    PageClient client(platform, OPERATOR);
    const LogCapture log("Http:0,Session:0");
    Exchange exchange{request.Send(client)};
    for (const std::wstring& line : log.Lines()) {
        const std::wstring text = line.substr(line.find(L": ") + 2);
        if (line.starts_with(L"Asked for"))
            exchange.names.insert(text);
        else if (FAILED(CatchAll([&] { exchange.queries.emplace(ShapeOfQuery(text), text); })))
            ADD_FAILURE() << "a malformed query: " << ToUtf8(text.substr(0, 400));
    }

    const PageAnswer& answer = exchange.answer;
    EXPECT_LT(answer.status, 500) << answer.body;
    const bool isFragment = (request.path == "candidates" || request.path == "scopes") && !answer.body.empty();
    EXPECT_TRUE(answer.status == 303 || isFragment || !answer.Page().empty()) << "a blank page";
    EXPECT_TRUE(IsExplained(answer)) << "nothing in the error log";
    EXPECT_EQ(InjectionIn(answer.body), "");
    for (const std::string& header : answer.headers)
        EXPECT_EQ(header.find_first_of("\r\n"), std::string::npos) << header;
    return exchange;
}

/// The queries of `exchange` of whose shape `benign` has none.
Texts OtherQueries(const Exchange& exchange, const Exchange& benign)
{
    Texts others;
    for (const auto& [shape, query] : exchange.queries) {
        if (!benign.queries.contains(shape))
            others.insert(query);
    }
    return others;
}

/// The request with the value in every place where a page could look for it; without one, in none.
SampleRequest Changed(SampleRequest request, const std::string& name, const std::optional<std::string>& value)
{
    for (Fields* fields : {&request.query, &request.cookies, request.form ? &*request.form : &request.query}) {
        if (value)
            (*fields)[name] = *value;
        else
            fields->erase(name);
    }
    return request;
}

std::string ValueIn(const SampleRequest& request, const std::string& name)
{
    for (const Fields& fields : {request.query, request.form.value_or(Fields())}) {
        if (fields.contains(name))
            return fields.at(name);
    }
    return {};
}

/// Whether an earlier variant of the same command sends the same value, and so has its turn with it.
bool IsTriedEarlier(const SampleRequest& request, const std::string& name)
{
    const std::string value = ValueIn(request, name);
    const auto sendsIt = [&](const SampleRequest& other) {
        return other.path == request.path && ValueIn(other, "cmd") == ValueIn(request, "cmd") &&
               ValueIn(other, name) == value;
    };
    return !value.empty() && std::ranges::find_if(AllRequests(), sendsIt)->name != request.name;
}

class HostileInput : public testing::TestWithParam<SampleRequest> {
protected:
    /// Also collects the names that are still to be tried, since a value can lead a page to read others.
    Exchange Try(const SampleRequest& request)
    {
        Exchange exchange = Send(m_platform, request);
        exchange.changes = m_watch.Undo();
        for (const std::wstring& name : exchange.names) {
            if (std::ranges::count(m_names, ToUtf8(name)) == 0)
                m_names.push_back(ToUtf8(name));
        }
        return exchange;
    }

    void Attack(const Exchange& benign, const std::string& name)
    {
        if (IsTriedEarlier(GetParam(), name))
            return;
        const std::string usual = ValueIn(GetParam(), name);
        const std::optional<std::string> extremes[] = {
            std::nullopt, "", "2147483647", "-2147483648", std::string(10'000, '9'), usual + std::string("\0\x1B", 2)};
        for (const std::optional<std::string>& value : extremes) {
            SCOPED_TRACE(name + (value ? " = " + value->substr(0, 20) : " is missing"));
            if (value || !usual.empty())
                Try(Changed(GetParam(), name, value));
        }

        // "id" names the page's object. Any other ID that a request gives must not lead it to write another object.
        if (name != "id") {
            const std::string other = std::to_string(OTHER_OBJECT);
            SCOPED_TRACE(name + " = " + other);
            EXPECT_FALSE(Writes(Try(Changed(GetParam(), name, other)).changes, OTHER_OBJECT));
        }

        // "sreturn" is meant to be a link's parameters.
        const std::string markup =
            std::string(MARKUP_INJECTION) + MARKER_INJECTION + (name == "sreturn" ? "" : PARAMETER_INJECTION);
        for (const std::string& value :
             {markup, std::string(SCRIPT_URL_INJECTION), std::string(QUERY_INJECTION), usual + NUMBER_INJECTION}) {
            SCOPED_TRACE(name + " = " + value);
            const Exchange attack = Try(Changed(GetParam(), name, value));
            if (OtherQueries(attack, benign).empty())
                continue;
            // Any text may add a condition, as a search does. It must be the one that a harmless text adds.
            Exchange harmless = Try(Changed(GetParam(), name, "harmless"));
            harmless.queries.insert(benign.queries.begin(), benign.queries.end());
            EXPECT_THAT(OtherQueries(attack, harmless), testing::IsEmpty());
        }
    }

    TestPlatform m_platform{CompanyObjects()};
    StoreWatch m_watch{m_platform.DataFolder()};
    std::vector<std::string> m_names;
};

TEST_P(HostileInput, ChangesNoQueryAndNoMarkup)
{
    const Exchange benign = Try(GetParam());
    ASSERT_FALSE(IsFailure(benign.answer)) << benign.answer.body;
    ASSERT_FALSE(m_names.empty()) << "the traces have changed";
    for (std::size_t next = 0; next < m_names.size(); ++next) // by index: the list grows on the way
        Attack(benign, std::string(m_names[next]));
}

INSTANTIATE_TEST_SUITE_P(, HostileInput, testing::ValuesIn(AllRequests()), RequestName);

TEST(HostileRequests, CoverEveryCommand)
{
    CPublicationAdminPage::CommandMap uncovered = CPublicationAdminPage::Commands();
    for (const SampleRequest& request : AllRequests())
        uncovered.Remove(SMapString(FromUtf8(ValueIn(request, "cmd"))));
    for (const auto& [command, handler] : uncovered)
        ADD_FAILURE() << "no sample request for " << ToUtf8(command.text);
}

TEST(HostileRequests, DoNotLogOn)
{
    const TestPlatform platform(CompanyObjects());
    for (const std::string text : {"", MARKUP_INJECTION, MARKER_INJECTION, QUERY_INJECTION}) {
        const SampleRequest logon{"logon", "/logon", {}, Fields{{"user", text}, {"password", text}}};
        EXPECT_EQ(Send(platform, logon).answer.status, 403) << text;
    }
}

/// The request with the suffix on each of the texts that a user types freely.
SampleRequest WithTextsEndingIn(SampleRequest request, const std::string& suffix)
{
    const std::set<std::string> typed{"title",    "desc", "description", "keywords", "variable", "user",
                                      "password", "dir",  "host",        "specname", "account",  "sender",
                                      "to",       "cc",   "subject",     "msg"};
    for (auto& [name, value] : request.form.value()) {
        if (typed.contains(name.substr(0, name.find('_'))))
            value += suffix;
    }
    return request;
}

TEST(HostileStore, ChangesNoQueryAndNoMarkup)
{
    const std::string hostile =
        std::string(MARKUP_INJECTION) + MARKER_INJECTION + PARAMETER_INJECTION + QUERY_INJECTION;
    const TestPlatform benignStore(CompanyObjects());
    const TestPlatform hostileStore(CompanyObjects(hostile));
    std::set<std::string> showingIt;
    ASSERT_FALSE(Send(benignStore, RequestNamed("prop")).queries.empty()) << "the traces have changed";
    const auto compare = [&](const SampleRequest& request, const SampleRequest& hostileRequest) {
        SCOPED_TRACE(request.name);
        const Exchange benign = Send(benignStore, request);
        const Exchange attack = Send(hostileStore, hostileRequest);
        EXPECT_EQ(attack.answer.Page(), benign.answer.Page());
        EXPECT_THAT(OtherQueries(attack, benign), testing::IsEmpty());
        if (attack.answer.Contains("canary"))
            showingIt.insert(request.name);
    };

    for (const SampleRequest& request : AllRequests())
        compare(request, request.form ? WithTextsEndingIn(request, hostile) : request);

    // An instance's page shows the settings that it was scheduled with.
    for (const char* destination : {"set_dest/disk", "set_dest/ftp", "set_dest/mail", "set_dest/inbox"}) {
        compare(RequestNamed(destination), WithTextsEndingIn(RequestNamed(destination), hostile));
        compare(RequestNamed("run"), RequestNamed("run"));
        const auto pageOfLastRun = [](const TestPlatform& platform) {
            const LONG id = platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_PARENTID = 1900").back();
            return Changed(RequestNamed("tmpinstprop/pending"), "iid", std::to_string(id));
        };
        compare(pageOfLastRun(benignStore), pageOfLastRun(hostileStore));
    }
    EXPECT_THAT(showingIt, testing::IsSupersetOf({"home", "prop", "newl", "corpcat", "set_dest/ftp", "set_notification",
                                                  "tmpinstprop/pending"}));
}

} // namespace
