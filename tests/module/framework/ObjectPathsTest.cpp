// The paths of system and application objects, and the details of the last failure.

#include "BasicPage/PluginRootFolders.h"
#include "PluginAdminPage/PluginAdminPage.h"
#include "com/ErrorInfo.h"
#include "com/Object.h"
#include "support/PageCall.h"
#include "support/Probes.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Names = std::vector<std::string>;

constexpr LONG UNIVERSES_FOLDER = 93;
constexpr LONG CONNECTIONS_FOLDER = 94;

/// The repository refuses parents that form a cycle, so this one makes them up: every row is its own parent.
class LoopingRepository : public Implements<ISObjectRepository> {
public:
    explicit LoopingRepository(ISObjectRepository* real) : m_real(real) {}

    HRESULT Query(BSTR query, ISObjectCollection** result) noexcept override
    {
        RETURN_IF_FAILED(m_real->Query(query, result));
        return ForEachItem(*result,
                           [](ISInfoObject* row) { return row->put_ParentID(Get(row, &ISInfoObject::get_ID).Or({})); });
    }
    HRESULT Commit(ISObjectCollection* objects) noexcept override { return m_real->Commit(objects); }
    HRESULT Schedule(ISObjectCollection* objects) noexcept override { return m_real->Schedule(objects); }
    HRESULT NewCollection(ISObjectCollection** made) noexcept override { return m_real->NewCollection(made); }
    HRESULT get_PluginManager(ISPluginManager** manager) noexcept override
    {
        return m_real->get_PluginManager(manager);
    }
    HRESULT get_LogonSession(ISLogonSession** session) noexcept override { return m_real->get_LogonSession(session); }

private:
    CComPtr<ISObjectRepository> m_real;
};

class ObjectPaths : public testing::Test {
protected:
    ObjectPaths()
    {
        for (const auto& [progId, name] : {std::pair<const wchar_t*, const wchar_t*>{PROGID_CATEGORY_W, L"Filing"},
                                           {PROGID_PUBLICATION_T, L"Publications"}}) {
            const auto plugin = Add(L"Plugin", progId, SEC_ID_PLUGINS_FOLDER);
            ThrowIfFailed(plugin->put_Description(CComBSTR(name)));
            ThrowIfFailed(plugin->Save());
        }
    }

    CComPtr<ISInfoObject> Add(std::wstring_view kind, std::wstring_view title, LONG parent)
    {
        auto object = platform.New(kind);
        ThrowIfFailed(object->put_Title(CComBSTR(title)));
        ThrowIfFailed(object->put_ParentID(parent));
        ThrowIfFailed(object->Save());
        return object;
    }

    /// An object named "Self" under a chain of folders named F1, F2 and so on.
    CComPtr<ISInfoObject> AddBelow(LONG top, int folders)
    {
        for (int level = 1; level <= folders; ++level)
            top = Get(Add(L"ApplicationFolder", L"F" + std::to_wstring(level), top), &ISInfoObject::get_ID).Or({});
        return Add(L"ApplicationFolder", L"Self", top);
    }

    static Names Cells(const Markup& path) { return Captures(path, R"re(>([^<> ][^<>]*)<)re"); }

    TestPlatform platform{R"({
        "users": [{"id": 1200, "name": "anna"}],
        "categories": [{"id": 1500, "name": "Top"}, {"id": 1501, "name": "R&D", "parent": 1500},
                       {"id": 1502, "name": "Self", "parent": 1501}]})"};
    const CComPtr<ISObjectRepository> repository = platform.InfoStore();
    PageClient client{platform};
    const PageCall call{client};
    const SelfLink self{L"show?id=7&tab=x", L"Self"};
};

TEST_F(ObjectPaths, NameAPluginsRootFolderButNeverTheTopOfTheTree)
{
    EXPECT_EQ(GetPluginRootFolderName(repository, SEC_ID_CORPORATE_CATEGORIES), L"Filing");

    const FailNthCall query(1, "Query");
    EXPECT_EQ(GetPluginRootFolderName(repository, SEC_ID_ROOT_FOLDER), std::nullopt);
    EXPECT_EQ(GetPluginRootFolderName(nullptr, SEC_ID_CORPORATE_CATEGORIES), std::nullopt);
    EXPECT_FALSE(query.Fired());
}

TEST_F(ObjectPaths, APluginsNameIsReadUnderTheRightsOfEachUser)
{
    EXPECT_EQ(GetPluginRootFolderName(repository, SEC_ID_CORPORATE_CATEGORIES), L"Filing");
    const auto anna = platform.InfoStore(1200);
    {
        const FailNthCall query(1, "Query");
        EXPECT_EQ(GetPluginRootFolderName(anna, SEC_ID_CORPORATE_CATEGORIES), std::nullopt);
        EXPECT_TRUE(query.Fired()) << "the names that another user read";
    }
    EXPECT_EQ(GetPluginRootFolderName(anna, SEC_ID_CORPORATE_CATEGORIES), L"Filing");
    const FailNthCall query(1, "Query");
    EXPECT_EQ(GetPluginRootFolderName(anna, SEC_ID_CORPORATE_CATEGORIES), L"Filing");
    EXPECT_FALSE(query.Fired());
}

TEST_F(ObjectPaths, OfASystemObjectRunFromItsRoot)
{
    const auto path = [&](ISInfoObject* object, const std::optional<SelfLink>& end) {
        return CBasicPage::BuildSystemObjectPath(call.page, repository, object, end);
    };

    const Markup category = path(platform.Open(1502), self);
    EXPECT_THAT(Cells(category), ElementsAre("Filing", "Top", "R&D", "Self"));
    EXPECT_THAT(Captures(category, R"re(href="AdminFrameset[^"]*id=(\d+)")re"), ElementsAre("1500", "1501"));
    EXPECT_THAT(Cells(path(platform.Open(1502), std::nullopt)), ElementsAre("Filing", "Top", "R&D"));
    EXPECT_THAT(Cells(path(platform.Open(SEC_ID_CORPORATE_CATEGORIES), self)), ElementsAre("Filing"));
    EXPECT_THAT(Cells(path(platform.Open(1200), self)), ElementsAre("Users", "Self"));
    EXPECT_THAT(Cells(path(Add(PROGID_CATEGORY_W, L"Self", SEC_ID_INBOXES_FOLDER), self)),
                ElementsAre("Inboxes", "Self"));
}

TEST_F(ObjectPaths, OfAnApplicationObjectShowTheOutermostAndTheNearestFolder)
{
    const auto path = [&](ISInfoObject* object) {
        return CBasicPage::BuildAppObjectPath(call.page, repository, object, self);
    };

    EXPECT_THAT(Cells(path(AddBelow(UNIVERSES_FOLDER, 0))), ElementsAre("Universes", "Self"));
    EXPECT_THAT(Cells(path(AddBelow(UNIVERSES_FOLDER, 1))), ElementsAre("Universes", "F1", "Self"));
    EXPECT_THAT(Cells(path(AddBelow(UNIVERSES_FOLDER, 2))), ElementsAre("Universes", "F1", "F2", "Self"));
    const Markup deep = path(AddBelow(UNIVERSES_FOLDER, 3));
    EXPECT_THAT(Cells(deep), ElementsAre("Universes", "F1", "...", "F3", "Self"));
    EXPECT_EQ(Captures(deep, R"re(href="(show\?id=\d+)")re").size(), 2U);

    EXPECT_THAT(Cells(path(AddBelow(CONNECTIONS_FOLDER, 2))), ElementsAre("Connections", "Self"));
    EXPECT_THAT(Cells(path(AddBelow(SEC_ID_APPLICATIONS_FOLDER, 1))), ElementsAre("Self"));
    EXPECT_THAT(Cells(path(Add(KIND_OLAP_CONNECTION, L"Cube", CONNECTIONS_FOLDER))),
                ElementsAre("OLAP connections", "Self"));
}

TEST_F(ObjectPaths, EndOnACycleOfParents)
{
    const auto looping = MakeObject<LoopingRepository>(repository);

    EXPECT_THAT(Cells(CBasicPage::BuildSystemObjectPath(call.page, looping, platform.Open(1502), std::nullopt)),
                ElementsAre("R&D"));
    EXPECT_THAT(Cells(CBasicPage::BuildAppObjectPath(call.page, looping, AddBelow(UNIVERSES_FOLDER, 1), std::nullopt)),
                IsEmpty());
}

TEST_F(ObjectPaths, AskForAParentThatTheObjectCannotTell)
{
    const auto category = platform.Open(1501);
    const FailNthCall failure(1, "get_ParentID");

    EXPECT_THROW(CBasicPage::BuildSystemObjectPath(call.page, repository, category, std::nullopt), PageEnded);
    EXPECT_EQ(call.Answer().Page(), "object-error");

    const auto user = platform.Open(1200);
    const FailNthCall again(1, "get_ParentID");
    EXPECT_THAT(Cells(CBasicPage::BuildSystemObjectPath(call.page, repository, user, std::nullopt)),
                ElementsAre("Users"));
}

TEST_F(ObjectPaths, WriteTheErrorPageWhenTheyCannotBeRead)
{
    const PageCall withoutObject(client);
    EXPECT_THROW(CBasicPage::BuildAppObjectPath(withoutObject.page, repository, nullptr, self), PageEnded);
    EXPECT_EQ(withoutObject.Answer().Page(), "generic-error");
    EXPECT_THAT(withoutObject.Answer().errorLog, ElementsAre(testing::HasSubstr("BuildAppObjectPath")));

    const auto category = platform.Open(1502);
    const FailNthCall failure(2, "Query");
    EXPECT_THROW(CBasicPage::BuildSystemObjectPath(call.page, repository, category, self), PageEnded);
    EXPECT_EQ(call.Answer().Page(), "error");
    EXPECT_THAT(call.Answer().errorLog, ElementsAre(testing::HasSubstr("CBasicPage::BuildSystemObjectPath")));
}

TEST(ExtendedError, NamesTheObjectThatACommitFailedOn)
{
    const TestPlatform platform(R"({"users": [{"id": 1200, "name": "anna"}], "folders": [{"id": 1300, "name": "A"}],
                                    "rights": [{"principal": 1200, "object": 1300, "rights": [3]}]})");
    const auto folder = platform.Open(1300, 1200);
    const auto page = MakeRefCounted<CPluginAdminPage>(folder);

    ASSERT_OK(folder->put_Title(CComBSTR(L"B")));
    ASSERT_EQ(folder->Save(), E_COMMIT_SPECIAL);
    const ExtendedErrorInfo refusal = page->GetExtendedErrorInfo();
    ASSERT_TRUE(refusal.failure);
    EXPECT_EQ(refusal.failure->code, E_COMMIT_SPECIAL);
    EXPECT_EQ(refusal.failure->itemId, 1300);
    EXPECT_THAT(refusal.message, testing::HasSubstr(L"may not"));

    SetErrorInfo({E_FAIL, L"Only a text."});
    const ExtendedErrorInfo plain = page->GetExtendedErrorInfo();
    EXPECT_FALSE(plain.failure);
    EXPECT_EQ(plain.message, L"Only a text.");

    const LogCapture log;
    EXPECT_EQ(page->GetExtendedErrorInfo().message, L"");
    ASSERT_EQ(log.Records().size(), 1U);
    EXPECT_EQ(log.Records()[0].message, L"Failed to get VantorError interface");
}

} // namespace
