// Holds the names in api/Messages.h and api/Templates.h against the resources that they stand for.

#include "vklib/Resources.h"

#include "api/Templates.h"
#include "vklib/Inserts.h"

#include "vklib/Markers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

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

std::string Read(const fs::path& path)
{
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// A template's slots as they are declared: words separated by blanks, in literals that may be split over lines.
std::vector<std::string> SlotWords(const std::string& literals)
{
    std::string words;
    static const std::regex literal(R"re("([^"]*)")re");
    for (std::sregex_iterator piece(literals.begin(), literals.end(), literal), end; piece != end; ++piece)
        words += (*piece)[1].str();
    std::istringstream stream(words);
    return {std::istream_iterator<std::string>(stream), std::istream_iterator<std::string>()};
}

/// The declarations of a header, each with the number of what it names and its slot words or insert count.
struct Declaration {
    std::string name;
    ULONG number;
    ULONG last;
    std::size_t inserts;
    std::vector<std::string> slots;
};

std::vector<Declaration> ReadDeclarations(const fs::path& header)
{
    const std::string text = Read(InPlatform(header));
    EXPECT_FALSE(text.empty()) << header;
    static const std::regex declaration(
        R"(inline constexpr (?:Message<(\d*)>|HtmlTemplate<((?:\s*"[^"]*")*)>|MessageRange)\s+(\w+)\{\s*(\d+)(?:, (\d+))?(?:, (\d+))?\};)");
    std::vector<Declaration> found;
    std::size_t understood = 0;
    for (std::sregex_iterator match(text.begin(), text.end(), declaration), end; match != end; ++match, ++understood) {
        const std::smatch& parts = *match;
        std::vector<std::string> slots = SlotWords(parts[2]);
        const std::size_t inserts = parts[2].matched ? slots.size() : Number(parts[1]) + Number(parts[6]);
        found.push_back(
            {parts[3], Number(parts[4]), std::max(Number(parts[4]), Number(parts[5])), inserts, std::move(slots)});
    }
    std::size_t starts = 0;
    for (std::size_t at = text.find("inline constexpr"); at != std::string::npos;
         at = text.find("inline constexpr", at + 1))
        ++starts;
    EXPECT_EQ(understood, starts) << "a declaration in " << header << " is not understood";
    return found;
}

Declarations Declared(const fs::path& header)
{
    Declarations declared;
    for (const Declaration& named : ReadDeclarations(header))
        for (ULONG number = named.number; number <= named.last; ++number)
            EXPECT_TRUE(declared.emplace(number, named.inserts).second) << number << " is declared twice";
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

/// Where a marker stands in a template's text. `Elsewhere` is a place that no insert is typed for: a script, a style,
/// a comment, an unquoted value, or a URL after its start and before its query.
enum class Place { Text, Tag, Value, Url, Query, Elsewhere };

bool HoldsUrl(std::string_view attribute)
{
    return attribute == "href" || attribute == "src" || attribute == "action" || attribute == "formaction" ||
           attribute == "data-url" || attribute.ends_with("-url");
}

/// The places of the markers in `html`, by marker.
class MarkerPlaces {
public:
    explicit MarkerPlaces(std::string_view html) : m_html(html)
    {
        while (m_at < m_html.size()) {
            if (Ahead("<!--"))
                Skip("-->", Place::Elsewhere);
            else if (m_html[m_at] == '<' && m_at + 1 < m_html.size() &&
                     (std::isalpha(static_cast<unsigned char>(m_html[m_at + 1])) != 0 || m_html[m_at + 1] == '/'))
                ReadTag();
            else if (!Marker(Place::Text))
                ++m_at;
        }
    }

    const std::map<std::size_t, std::set<Place>>& Found() const { return m_found; }

private:
    bool Ahead(std::string_view text) const { return m_html.substr(m_at).starts_with(text); }

    /// Takes the marker at the current position, if there is one, as standing in `place`.
    bool Marker(Place place)
    {
        if (m_html[m_at] != '%' || m_at + 1 >= m_html.size() || m_html[m_at + 1] < '1' || m_html[m_at + 1] > '9')
            return false;
        const std::size_t end = std::min(m_html.find_first_not_of("0123456789", m_at + 1), m_html.size());
        m_found[std::stoul(std::string(m_html.substr(m_at + 1, end - m_at - 1)))].insert(place);
        m_at = end;
        return true;
    }

    /// Moves past `end`, with every marker before it standing in `place`.
    void Skip(std::string_view end, Place place)
    {
        const std::size_t stop = std::min(m_html.find(end, m_at), m_html.size());
        while (m_at < stop)
            if (!Marker(place))
                ++m_at;
        m_at = std::min(stop + end.size(), m_html.size());
    }

    void ReadTag()
    {
        ++m_at;
        const bool closing = m_html[m_at] == '/';
        const std::size_t nameEnd = m_html.find_first_of(" \t\n>/", m_at + 1);
        const std::string tag = Lower(m_html.substr(m_at + (closing ? 1 : 0), nameEnd - m_at - (closing ? 1 : 0)));
        m_at = nameEnd;
        while (m_at < m_html.size() && m_html[m_at] != '>') {
            if (Marker(Place::Tag))
                continue;
            if (std::isspace(static_cast<unsigned char>(m_html[m_at])) != 0 || m_html[m_at] == '/') {
                ++m_at;
                continue;
            }
            const std::size_t end = m_html.find_first_of(" \t\n=>/%", m_at);
            const std::string attribute = Lower(m_html.substr(m_at, end - m_at));
            m_at = end;
            if (m_html[m_at] == '=')
                ReadValue(attribute);
        }
        ++m_at;
        if (!closing && (tag == "script" || tag == "style"))
            Skip("</" + tag, Place::Elsewhere);
    }

    void ReadValue(const std::string& attribute)
    {
        ++m_at;
        const char quote = m_html[m_at];
        if (quote != '"' && quote != '\'') {
            const std::size_t end = m_html.find_first_of(" \t\n>", m_at);
            while (m_at < end)
                if (!Marker(Place::Elsewhere))
                    ++m_at;
            return;
        }
        const std::size_t start = ++m_at;
        const std::size_t end = m_html.find(quote, start);
        const std::string_view value = m_html.substr(start, end - start);
        const bool script = attribute.starts_with("on") || attribute == "style" || value.starts_with("javascript:");
        while (m_at < end) {
            Place place = Place::Value;
            if (script)
                place = Place::Elsewhere;
            else if (HoldsUrl(attribute))
                place = m_at == start                                                       ? Place::Url
                        : value.substr(0, m_at - start).find('?') != std::string_view::npos ? Place::Query
                                                                                            : Place::Elsewhere;
            if (!Marker(place))
                ++m_at;
        }
        m_at = end + 1;
    }

    static std::string Lower(std::string_view text)
    {
        std::string lower(text);
        std::ranges::transform(lower, lower.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return lower;
    }

    std::string_view m_html;
    std::size_t m_at = 0;
    std::map<std::size_t, std::set<Place>> m_found;
};

/// The one slot word whose inserts are safe in all of `places`, or nothing when there is none.
std::optional<std::string> SlotFor(const std::set<Place>& places)
{
    const auto within = [&](std::initializer_list<Place> allowed) {
        return std::ranges::all_of(places, [&](Place place) { return std::ranges::count(allowed, place) != 0; });
    };
    // The narrowest first: an insert for a URL is encoded for a value, and one for a value for text.
    if (places.empty())
        return "-";
    if (within({Place::Text}))
        return "text";
    if (within({Place::Tag}))
        return "tag";
    if (within({Place::Query}))
        return "query";
    if (within({Place::Value, Place::Text}))
        return "value";
    if (within({Place::Url, Place::Value, Place::Text}))
        return "url";
    return std::nullopt;
}

TEST(Resources, EachSlotOfATemplateIsTypedByItsPlaceInTheText)
{
    std::map<ULONG, fs::path> files;
    for (const fs::directory_entry& file : fs::directory_iterator(InPlatform("resources/templates")))
        files.emplace(static_cast<ULONG>(std::stoul(file.path().filename().string())), file.path());
    for (const Declaration& named : ReadDeclarations("api/Templates.h")) {
        if (!files.contains(named.number))
            continue; // Named but missing, which the test above reports.
        const MarkerPlaces places(Read(files.at(named.number)));
        for (std::size_t marker = 1; marker <= named.slots.size(); ++marker) {
            const auto found = places.Found().find(marker);
            const std::optional<std::string> wanted =
                SlotFor(found != places.Found().end() ? found->second : std::set<Place>());
            if (!wanted)
                ADD_FAILURE() << named.name << " %" << marker << " stands where no insert is typed for";
            else
                EXPECT_EQ(named.slots[marker - 1], *wanted) << named.name << " %" << marker;
        }
    }
}

TEST(Resources, ATextTemplateFillsAnAttributeEncoded)
{
    EXPECT_EQ(FillText(HTML_INDEX_KEY_RANGE, Html(L"a\"b"), Html(L"<c>")).Text(), L"From a&quot;b to &lt;c&gt;");
    // A template with markup would break out of the value that it fills.
    EXPECT_THROW(FillText(HTML_INDEX_CURRENT_PAGE, Html(L"a")), ComError);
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
