// Holds the names in api/Messages.h and api/Templates.h against the resources that they stand for.

#include "vklib/Resources.h"

#include "vklib/Markers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

namespace {

namespace fs = std::filesystem;

/// The number of inserts, by the number of a message or template.
using Declarations = std::map<ULONG, std::size_t>;

/// The built resource folder is a link into the source tree.
fs::path InPlatform(const fs::path& path)
{
    return fs::canonical(SResManager::Folder()).parent_path() / path;
}

std::vector<std::string> Lines(const fs::path& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    EXPECT_FALSE(lines.empty()) << path;
    return lines;
}

ULONG Number(const std::ssub_match& digits)
{
    return digits.length() != 0 ? static_cast<ULONG>(std::stoul(digits)) : 0;
}

Declarations Declared(const fs::path& header)
{
    const std::regex declaration(
        R"(inline constexpr (?:(?:Message|HtmlTemplate)<(\d*)>|MessageRange) \w+\{(\d+)(?:, (\d+))?(?:, (\d+))?\};.*)");
    Declarations declared;
    for (const std::string& line : Lines(InPlatform(header))) {
        std::smatch parts;
        if (!std::regex_match(line, parts, declaration)) {
            EXPECT_FALSE(line.starts_with("inline")) << "not understood: " << line;
            continue;
        }
        for (ULONG number = Number(parts[2]); number <= std::max(Number(parts[2]), Number(parts[3])); ++number)
            EXPECT_TRUE(declared.emplace(number, Number(parts[1]) + Number(parts[4])).second)
                << number << " is declared twice";
    }
    return declared;
}

/// `entries` are the catalogue's lines or the templates' file names, and `shape` captures the number in one.
void ExpectOneEntryForEachName(Declarations declared, const std::vector<std::string>& entries, const std::regex& shape,
                               SWCharString (*load)(ULONG, LCID))
{
    for (const std::string& entry : entries) {
        std::smatch parts;
        if (!std::regex_match(entry, parts, shape)) {
            ADD_FAILURE() << "malformed: " << entry;
        } else if (const auto name = declared.extract(Number(parts[1])); !name) {
            ADD_FAILURE() << "unnamed, or there twice: " << entry;
        } else {
            FillMarkers(load(name.key(), 0), [&](std::size_t marker) -> std::optional<std::wstring_view> {
                EXPECT_LE(marker, name.mapped()) << "a marker without an insert: " << entry;
                return std::nullopt;
            });
        }
    }
    for (const auto& [number, inserts] : declared)
        ADD_FAILURE() << number << " is named but does not exist";
}

TEST(Resources, EveryMessageHasOneNameAndOneText)
{
    std::vector<std::string> lines = Lines(InPlatform("resources/messages.txt"));
    std::erase_if(lines, [](const std::string& line) { return line.empty() || line.starts_with('#'); });
    ExpectOneEntryForEachName(Declared("api/Messages.h"), lines, std::regex(R"((\d+) .+)"), SResManager::LoadStringW);
}

TEST(Resources, EveryTemplateHasOneNameAndOneFile)
{
    std::vector<std::string> files;
    for (const fs::directory_entry& file : fs::directory_iterator(InPlatform("resources/templates")))
        files.push_back(file.path().filename());
    ExpectOneEntryForEachName(Declared("api/Templates.h"), files, std::regex(R"((\d+)-[a-z0-9-]+\.html)"),
                              SResManager::LoadHTML);
}

} // namespace
