// Every field that a form of the console has, or that its scripts post, has its rule in the console's table of
// submitted texts, so that no field falls under the rule of other texts by being forgotten.
#include "console/SubmittedTexts.h"
#include "system/Requests.h"

#include <gmock/gmock.h>

#include <regex>
#include <set>

namespace {

/// The names of the fields of the page's forms.
std::set<std::string> FieldsOf(const std::string& page)
{
    static const std::regex field(R"re(<(?:input|textarea|select|button)\b[^>]*?\sname="([^"]*)")re");
    std::set<std::string> names;
    for (auto match = std::sregex_iterator(page.begin(), page.end(), field); match != std::sregex_iterator(); ++match)
        names.insert((*match)[1].str());
    return names;
}

TEST(FieldTable, NamesEveryFieldOfEveryForm)
{
    const TestPlatform platform(CompanyObjects());
    std::map<std::string, std::string> unnamed;
    const auto check = [&](const std::string& name, const std::string& where) {
        if (!console::IsNamedField(FromUtf8(name)))
            unnamed.emplace(name, where);
    };

    std::size_t fields = 0;
    for (const SampleRequest& request : AllRequests()) {
        PageClient client(platform, OPERATOR);
        for (const std::string& name : FieldsOf(request.Send(client).body)) {
            check(name, request.name);
            ++fields;
        }
        // What the scripts add to a form, the sample requests post as well.
        for (const auto& [name, value] : request.form.value_or(Fields()))
            check(name, request.name + ", posted");
    }
    PageClient client(platform);
    for (const std::string& name : FieldsOf(client.Get("/logon").body))
        check(name, "logon");

    EXPECT_GT(fields, 100U) << "the pages have no forms";
    for (const auto& [name, where] : unnamed)
        ADD_FAILURE() << "the field \"" << name << "\" of " << where << " has no rule of its own";
}

} // namespace
