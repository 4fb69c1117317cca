#include "host/JsonShape.h"

#include "com/Boundary.h"

#include "support/Allocations.h"
#include "vklib/Strings.h"

#include <gmock/gmock.h>

namespace {

using namespace host;
using testing::HasSubstr;

std::string RefusalOf(std::string_view text, const shape::Bounds& bounds)
{
    try {
        shape::Parse(text, L"The text", bounds);
    } catch (const ComError& error) {
        return ToUtf8(error.Description());
    }
    return "taken";
}

std::string Nested(std::size_t depth, const std::string& inside = "1")
{
    std::string text;
    for (std::size_t i = 0; i < depth; ++i)
        text += R"({"a": )";
    return text + inside + std::string(depth, '}');
}

TEST(Parse, EachBoundHoldsAndTheRefusalNamesTheWayToTheValue)
{
    const shape::Bounds bounds{.depth = 4, .textLength = 5, .values = 8};
    const std::pair<std::string, const char*> cases[] = {
        {Nested(4), "taken"},
        {Nested(5), "The text: a.a.a.a must not nest arrays and objects deeper than 4 levels."},
        {Nested(100'000), "The text: a.a.a.a must not nest"},
        {R"({"users": [1, [2, [3, []]]]})", "The text: users[1][1][1] must not nest"},
        {R"({"users": [{"name": "Åsa Ø"}]})", "taken"},
        {R"({"users": [{}, {"name": "Åsa Øy"}]})", "The text: users[1].name must be at most 5 characters long."},
        {R"({"a b": {"sixsix": 1}})", R"(The text: ["a b"].sixsix must be at most 5 characters long.)"},
        // Far longer than any text may be, they are refused before they are read.
        {R"({"users": [1, {"name": ")" + std::string(61, 'x') + "\"}]}", "users[1].name must be at most 5 characters"},
        {R"({"users": [{"a": 1, ")" + std::string(61, 'x') + "\" : 2}]}",
         "users[0] holds a key that must be at most 5"},
        {"[1, 2, 3, 4, 5, 6, 7]", "taken"},
        {"[1, 2, 3, 4, 5, 6, 7, 8]", "The text: holds more than 8 values."},
        {"[[], {}, [], {}, [], {}, [], {}]", "The text: holds more than 8 values."},
        {R"({"users": [{"id": 1, "name": "a", "id": 2}]})", R"(The text: users[0] names the key "id" twice.)"},
        {R"({"a": {"b": 1}, "c": {"b": 2}})", "taken"},
        {R"({"a": 1 "b": 2})", "The text is not valid JSON: parse error at line 1, column 11"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_THAT(RefusalOf(text, bounds), HasSubstr(expected)) << text;
}

TEST(Parse, ALongTextIsRefusedBeforeItTakesMuchMoreMemoryThanTheFile)
{
    constexpr std::size_t length = 20'000'000;
    const std::string text = R"({"users": [{"name": "a", "description": ")" + std::string(length, 'x') + R"("}]})";
    const AllocationCounter counter;
    EXPECT_THAT(RefusalOf(text, {}), HasSubstr("users[0].description must be at most 10000 characters long"));
    EXPECT_LT(counter.PeakBytes(), text.size());
}

} // namespace
