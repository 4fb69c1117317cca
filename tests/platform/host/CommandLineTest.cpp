/*
 * Runs the built vantor-host program as a user would, through a shell, and checks its exit status,
 * its output and its error line. Each test has its own temporary folder, which is also the working
 * folder of the program, so relative paths such as "data" land there. A store made by one import
 * is what the later scopes commands of the same test read, so their order matters. The last test
 * skips the program and loads registry settings into the test's own process.
 */
#include "com/Registry.h"
#include "host/Installation.h"
#include "support/TestPlatform.h"
#include "vklib/Registry.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace {

using nlohmann::json;
using testing::HasSubstr;

class CommandLine : public testing::Test {
protected:
    // The status is -1 when the shell itself did not exit normally.
    struct Outcome {
        int status;
        std::string output;
        std::string errors;
    };

    /// Runs the program in the test's folder.
    Outcome Run(const std::string& arguments) const
    {
        // The arguments are not quoted, so the shell splits them into words. Both streams go to
        // files in the test's folder, which the next run overwrites.
        const std::string command = "cd '" + m_folder.Path().string() + "' && '" +
                                    (host::ProgramFolder() / "vantor-host").string() + "' " + arguments +
                                    " >output 2>errors";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, host::ReadFile(m_folder.Path() / "output"),
                host::ReadFile(m_folder.Path() / "errors")};
    }

    void Write(const char* file, std::string_view text) const { std::ofstream(m_folder.Path() / file) << text; }

    void ExpectRefusal(const std::string& arguments, const char* reason) const
    {
        const Outcome outcome = Run(arguments);
        // A refusal exits with a status above 0, prints nothing to standard output and writes
        // exactly one line to standard error. MatchesRegex must match the whole text, so a second
        // line or a missing line end fails.
        EXPECT_GT(outcome.status, 0) << arguments;
        EXPECT_EQ(outcome.output, "") << arguments;
        EXPECT_THAT(outcome.errors, testing::AllOf(testing::MatchesRegex("vantor-host: [^\n]+\n"), HasSubstr(reason)));
    }

    const TemporaryFolder m_folder;
};

TEST_F(CommandLine, ImportsAFileAndPrintsItsScopes)
{
    Write("objects.json", R"({
        "profiles": [{"id": 1000, "name": "Region", "targets": 1}],
        "groups": [{"id": 1100, "name": "North sales", "values": {"1000": "Tromsø \"N\""}}],
        "users": [{"id": 1200, "name": "Ingrid", "groups": [1100]}, {"id": 1201, "name": "Daniel"}],
        "publications": [{"id": 1900, "name": "By region", "profiles": [1000], "principals": [1100, 1201]},
                         {"id": 1901, "name": "Draft"}]})");
    // Neither "new" nor "new/data" exists yet, so the import has to make both.
    const Outcome imported = Run("import --data new/data objects.json");
    ASSERT_EQ(imported.status, 0) << imported.errors;

    const Outcome scopes = Run("scopes --data new/data 1900");
    EXPECT_EQ(scopes.status, 0);
    EXPECT_EQ(scopes.errors, "");
    // Ingrid gets the value through her group. Daniel is a principal without any value, so he is
    // listed in noProfileUsers and also has a scope with empty values. Comparing parsed JSON
    // leaves the order of keys open.
    EXPECT_EQ(json::parse(scopes.output), json::parse(R"({"noProfileUsers": [1201], "scopes": [
        {"principals": [1200], "values": {"1000": "Tromsø \"N\""}}, {"principals": [1201], "values": {}}]})"));
    // A publication without principals still gives both arrays, compared here as exact text:
    // compact, in this order, with a line end.
    EXPECT_EQ(Run("scopes --data new/data 1901").output, "{\"scopes\":[],\"noProfileUsers\":[]}\n");

    ExpectRefusal("import --data new/data objects.json", "the ID is stored already");
    ExpectRefusal("scopes --data new/data 1200", "1200 is not a publication");
    ExpectRefusal("scopes --data new/data 5000", "no object with the ID 5000");

    // The settings file lies in the data folder and is read before the scopes are worked out. It
    // comes last because a bad value makes the command fail.
    Write("new/data/registry.json", R"({"ObjectsPerPage": "many"})");
    ExpectRefusal("scopes --data new/data 1900", "registry.json: ObjectsPerPage must be a whole number");
}

TEST_F(CommandLine, ARefusalIsOneLineAndMakesNoStore)
{
    Write("dangling.json", R"({"users": [{"id": 1200, "name": "Ingrid", "groups": [1100]}]})");
    Write("empty.json", "{}");
    // Properties nested 20,000 deep, which the program must refuse with a message that names the
    // start of the path.
    std::string deep = R"({"publications": [{"id": 1900, "name": "a", "stored": {"version": 900, "properties": )";
    for (int level = 0; level < 20'000; ++level)
        deep += R"({"A": )";
    Write("deep.json", deep + "1" + std::string(20'000, '}') + "}}]}");
    // The cases go from a missing command and missing options to faults in the input file and in
    // the data folder. "empty.json/data" lies beneath a plain file, so no folder can be made
    // there.
    const std::pair<const char*, const char*> cases[] = {
        {"", "A command is required"},
        {"export --data data", "export"},
        {"import dangling.json", "--data is required"},
        {"import --data data missing.json", "missing.json cannot be read"},
        {"import --data data .", "cannot be read"},
        {"import --data data dangling.json", R"(users[0] "Ingrid")"},
        {"import --data empty.json/data empty.json", "empty.json/data"},
        {"import --data data deep.json", "publications[0].stored.properties.A.A.A"},
        {"scopes --data data 19x", R"("19x" is not an object ID)"},
        {"scopes --data data 1900", "There is no store in data"},
    };
    for (const auto& [arguments, reason] : cases)
        ExpectRefusal(arguments, reason);
    // None of the refused imports may leave the folder behind, or a later command would find
    // something where there is no store.
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "data"));
    // A shell reports a program killed by a signal as a status above 128, which would pass as a
    // refusal above. The exact status shows that the deep nesting ended in an ordinary failure.
    EXPECT_EQ(Run("import --data data deep.json").status, EXIT_FAILURE);

    const Outcome help = Run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.output, HasSubstr("scopes"));
}

TEST_F(CommandLine, TheSampleLoadsAndResolves)
{
    Write("sample.json", host::SampleObjects());
    ASSERT_EQ(Run("import --data data sample.json").errors, "");

    const json byRegion = json::parse(Run("scopes --data data 1900").output);
    std::map<std::string, std::vector<LONG>> regions;
    // Scopes are keyed by their value for profile 1000, with an empty key for those that have
    // none.
    for (const json& scope : byRegion.at("scopes"))
        regions[scope.at("values").value("1000", "")] = scope.at("principals").get<std::vector<LONG>>();
    // User 1216 is in both North and West: someone with two values belongs to a scope for each.
    EXPECT_THAT(regions["North"], testing::ElementsAre(1200, 1201, 1202, 1203, 1204, 1216));
    EXPECT_THAT(regions["West"], testing::Contains(1216));
    EXPECT_THAT(regions["Overseas"], testing::ElementsAre(1217));
    EXPECT_EQ(byRegion.at("noProfileUsers"), json({1218}));

    const json merged = json::parse(Run("scopes --data data 1901").output);
    // Publication 1901 works with two profiles, so a scope can carry a value for both at once.
    EXPECT_THAT(merged.at("scopes"), testing::Contains(json::parse(
                                         R"({"principals": [1201], "values": {"1000": "North", "1001": "Camping"}})")));
}

TEST_F(CommandLine, RegistrySettingsReachThePagesKey)
{
    Write("registry.json", R"({"ObjectsPerPage": 40})");
    host::LoadRegistrySettings(m_folder.Path());

    VantorRegistry key(true, L"Admin Plugins");
    key.appendKey(L"QuarlinVantor.HVNAdmin");
    // The number 40 in the file is read back as text.
    EXPECT_EQ(key.ReadValue(L"ObjectsPerPage"), L"40");
    // The settings went into this process's registry, so they are removed before another test in
    // it can see them.
    RegDeleteTree(HKEY_LOCAL_MACHINE);
}

} // namespace
