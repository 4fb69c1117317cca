// The table of kinds against every way in: the import, in one file and in two, the console's lists, and the module.
#include "api/Kinds.h"
#include "adminhelper/AdminBasics.h"
#include "repository/Kinds.h"
#include "support/PageClient.h"
#include "support/TestPlatform.h"
#include "vklib/Strings.h"

#include <gmock/gmock.h>

#include <map>

namespace {

constexpr LONG PUBLICATION = 1900;

/// Whether the import takes the file.
bool Takes(TestPlatform& platform, const std::string& file)
{
    return SUCCEEDED(CatchAll([&] { platform.Import(file); }));
}

struct Ways {
    bool inOneFile;
    bool inALaterFile;

    bool operator==(const Ways&) const = default;
};

/// An entry of an array of the import file.
struct Entry {
    std::string array;
    std::string keys;
};

std::string FileOf(const std::vector<Entry>& entries)
{
    std::map<std::string, std::string> arrays;
    for (const Entry& entry : entries) {
        std::string& keys = arrays[entry.array];
        keys += keys.empty() ? "" : ", ";
        keys += entry.keys;
    }
    std::string file = "{";
    for (const auto& [array, keys] : arrays) {
        file += file.size() == 1 ? "\"" : ", \"";
        file += array;
        file += "\": [";
        file += keys;
        file += "]";
    }
    return file + "}";
}

/// Whether an object, and an entry that refers to it, are taken when both are one file and when the entry comes in a
/// later file.
Ways Taken(const Entry& object, const Entry& reference)
{
    TestPlatform together;
    TestPlatform apart;
    return {Takes(together, FileOf({object, reference})),
            Takes(apart, FileOf({object})) && Takes(apart, FileOf({reference}))};
}

TEST(Kinds, EveryWayInTakesAnObjectAsWhatItsKindIs)
{
    int filed = 0;
    for (const repository::Kind& kind : repository::AllKinds()) {
        const bool container = (kind.Roles() & KIND_ROLE_CONTAINER) != 0;
        const bool document = (kind.Roles() & KIND_ROLE_DOCUMENT) != 0;
        EXPECT_EQ(IsDocumentKind(kind.ProgID()), document) << ToUtf8(kind.name);
        if (kind.table != repository::query::Table::InfoObjects || kind.rootFolder != SEC_ID_ROOT_FOLDER ||
            !kind.plugin.empty())
            continue;
        SCOPED_TRACE(ToUtf8(kind.name));
        ++filed;

        const Entry object{container ? "folders" : "documents",
                           R"({"id": 1400, "name": "It", "kind": ")" + ToUtf8(kind.name) + R"("})"};
        EXPECT_EQ(Taken(object, {"publications", R"({"id": 1900, "name": "P", "documents": [1400]})"}),
                  (Ways{document, document}));
        EXPECT_EQ(Taken(object, {"folders", R"({"id": 1300, "name": "Inside", "parent": 1400})"}),
                  (Ways{container, container}));

        TestPlatform platform(FileOf({object, {"publications", R"({"id": 1900, "name": "P"})"}}));
        PageClient client(platform);
        const PageAnswer saved = client.Post(
            PageClient::Command(PUBLICATION, "prop"),
            {{"title", "P"}, {"description", ""}, {"format", "0"}, {"resolution", "0"}, {"add_documents", "1400"}});
        EXPECT_EQ(saved.status, document ? 303 : 400);
    }
    EXPECT_GT(filed, 5);
    for (const KindRoles& kind : KIND_ROLES)
        EXPECT_EQ(IsDocumentKind(kind.progId), (kind.roles & KIND_ROLE_DOCUMENT) != 0) << ToUtf8(kind.progId);
}

} // namespace
