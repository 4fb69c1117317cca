/*
 * Checks the store on disk and the transactions on it: damage, secrets at rest, a second
 * repository on the same folder, versions seen by readers, and logon. Several tests keep a reader
 * open while a writer commits, then compare it with a reader begun afterwards; the old one must
 * keep its version, whatever the store remembers for others. Others look at the data folder
 * directly or close and reopen the platform, so that they see what was really written.
 */
#include "repository/store/Store.h"
#include "Helpers.h"
#include "api/Directory.h"
#include "repository/store/Page.h"

#include <fstream>
#include <sstream>

namespace repository {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

std::string ContentOf(const fs::path& file)
{
    // Binary mode keeps the bytes as they are. An empty file makes the insertion fail without an
    // exception and so gives an empty text.
    return (std::ostringstream() << std::ifstream(file, std::ios::binary).rdbuf()).str();
}

std::string ErrorOfOpening(const fs::path& folder)
{
    try {
        // The repository is closed again at the end of the block, so callers may then read or
        // overwrite its file.
        const Repository opened(folder);
    } catch (const ComError& error) {
        return ToUtf8(error.Description());
    }
    return "no error";
}

TEST(Store, ADamagedOneIsAClearErrorAndStaysAsItIs)
{
    const TemporaryFolder folder;
    EXPECT_FALSE(Repository::Exists(folder.Path()));
    // Opening an empty folder makes a new store there, whose bytes are the sound copy that two of
    // the damaged ones are cut from.
    ASSERT_EQ(ErrorOfOpening(folder.Path()), "no error");
    const fs::path file = Store::FileIn(folder.Path());
    const std::string sound = ContentOf(file);

    // In turn: an empty file, foreign text, the first half, and a last 4096 bytes overwritten
    // while the length stays right.
    const std::string damaged[] = {"", "This is no database, but it is long enough to be taken for a file's header.",
                                   sound.substr(0, sound.size() / 2),
                                   sound.substr(0, sound.size() - 4096) + std::string(4096, 'x')};
    for (const std::string& content : damaged) {
        std::ofstream(file, std::ios::binary) << content;
        // A damaged store still counts as existing, so it is not taken for an empty folder and
        // made anew.
        EXPECT_TRUE(Repository::Exists(folder.Path()));
        EXPECT_THAT(ErrorOfOpening(folder.Path()), HasSubstr("The store is damaged")) << content.size();
        // Compared inside EXPECT_TRUE so that a failure does not print the whole file.
        EXPECT_TRUE(ContentOf(file) == content) << content.size();
    }
    // The parent of this path is a file, so no folder can be made there; that is a different error
    // from damage.
    EXPECT_THAT(ErrorOfOpening(file / "below a file"), HasSubstr("cannot be used"));
}

TEST(Store, NoPasswordIsReadableInTheDataFolder)
{
    TestPlatform platform(R"({"users": [{"id": 1200, "name": "ann", "password": "logon-secret"}]})");
    const auto user = platform.Open(1200);
    // Two bags deep, to show that the encrypted flag is heeded below the top level too.
    const auto deep = AddBag(AddBag(PropertiesOf(user), L"outer"), L"inner");
    ASSERT_OK(PropertiesOf(user)->Add(CComBSTR(L"TOP_KEY"), CComVariant(L"top-secret"), qvPropFlagEncrypted, nullptr));
    ASSERT_OK(deep->Add(CComBSTR(L"key"), CComVariant(L"deep-secret"), qvPropFlagEncrypted, nullptr));
    ASSERT_OK(user->Save());

    // The platform is still open, so whatever files the store keeps beside its main one while
    // running are searched as well. The three secrets share the ending "-secret", and one search
    // finds any of them.
    for (const fs::directory_entry& file : fs::directory_iterator(platform.DataFolder())) {
        EXPECT_EQ(ContentOf(file).find("-secret"), std::string::npos) << file;
        EXPECT_EQ(file.status().permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
            << file;
    }
    // The value begins with a t, but a query must not let anyone guess an encrypted property piece
    // by piece.
    EXPECT_TRUE(platform.Find(L"SELECT PX_ID FROM DX_SYSTEMOBJECTS WHERE TOP_KEY LIKE 't%'").empty());

    // Reading after a reopening shows that the secrets come back from the disk and not from
    // memory.
    platform.Reopen();
    const auto stored = PropertiesOf(platform.Open(1200));
    EXPECT_EQ(AsText(GetValue(stored, L"TOP_KEY").Or({})), L"top-secret");
    EXPECT_EQ(AsText(GetValue(GetNestedBag(GetNestedBag(stored, L"outer").Or({}), L"inner").Or({}), L"key").Or({})),
              L"deep-secret");
}

TEST(Store, SeesWhatAnotherProcessWritesAndSharesNoIdWithIt)
{
    // The second folder lies in the first, so the query on parent 0 counts just one.
    const TestPlatform platform(
        R"({"folders": [{"id": 1300, "name": "Here"}, {"id": 10000009, "name": "In the way", "parent": 1300}]})");
    const std::wstring query = L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_PARENTID = 0";
    // Asked once before the other repository writes, so that an answer remembered from here would
    // be caught below.
    EXPECT_THAT(platform.Find(query), ElementsAre(1300));

    // A second repository on the same folder stands for the other process.
    const Repository other(platform.DataFolder());
    const auto theirs =
        Read(GetRepository(other.TrustedSession(SEC_ID_ADMINISTRATOR)).OrThrow(), &ISObjectRepository::NewCollection);
    const auto ours = Read(platform.InfoStore(), &ISObjectRepository::NewCollection);
    // New objects are made in turn on both sides, before either side commits, which is when both
    // could pick the same ids.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(AddNewObject(theirs, PROGID_FOLDER_W));
        ASSERT_TRUE(AddNewObject(ours, PROGID_FOLDER_W));
    }
    EXPECT_EQ(platform.Find(query).size(), 1U);
    ASSERT_OK(Read(theirs, &ISObjectCollection::get_InfoStore)->Commit(theirs));
    // The folder from before and the 20 of the other repository make 21; ours are not committed
    // yet.
    EXPECT_EQ(platform.Find(query).size(), 21U);
    // A collection can be committed just through a store of the repository that made it.
    EXPECT_EQ(platform.InfoStore()->Commit(theirs), E_INVALIDARG);
    // Would clash with the objects already stored if an id had been given out twice.
    EXPECT_OK(platform.InfoStore()->Commit(ours));
}

// Reads the table directly, so the name shows the version of the transaction and nothing kept in
// memory.
std::string RootFolderName(Transaction& transaction)
{
    Statement name = transaction.Data().Select("SELECT name FROM objects WHERE id = ?", SEC_ID_ROOT_FOLDER);
    return name.Step() ? std::string(name.Bytes(0)) : "none";
}

/// What the transaction remembers under a question of the directory, of all objects, and of the placement and the
/// folders, or the answer given now where it has none.
std::tuple<LONG, LONG, LONG> Remembered(Transaction& transaction, const char* question, LONG answer)
{
    // Runs when nothing is remembered. The caller passes a new number each time, so getting an
    // older number back proves that an answer was kept.
    const auto compute = [&] { return Ids{answer}; };
    KindSet folders;
    // The bit of a kind is its position in AllKinds.
    folders.set(static_cast<std::size_t>(FindKind(KIND_FOLDER) - AllKinds().data()));
    return {transaction.Remembered(Basis::Directory, FromUtf8(question), compute)->at(0),
            transaction.Remembered(Basis::AllObjects, FromUtf8(question), compute)->at(0),
            transaction.Remembered(folders, FromUtf8(question), compute)->at(0)};
}

TEST(Store, AReaderKeepsTheVersionThatItBeganWithWhileOthersCommit)
{
    struct Case {
        const char* what;
        DirectoryChange change;
        // Without a stamp the commit cannot say what it changed, and nothing may be kept.
        bool stamped;
        bool keepsDirectory;
        bool keepsFolders;
    };
    const Case cases[] = {
        {"a commit beside the directory", {}, true, true, true},
        {"a commit of a system object", {{SEC_ID_ADMINISTRATOR}, {}, {L"User"}}, true, false, true},
        {"a commit of an object of another kind", {{}, {1000}, {L"Publication"}}, true, true, true},
        {"a commit of a folder", {{}, {1000}, {KIND_FOLDER}}, true, true, false},
        {"a commit that places an object of another kind",
         {{}, {1000}, {L"Publication"}, false, true},
         true,
         true,
         false},
        {"a commit of everything without a stamp", DirectoryChange::Whole(), false, false, false},
    };
    const TemporaryFolder folder;
    Store store(folder.Path());
    // The store lives through all rounds. Each asks under its own text, so answers from an earlier
    // round cannot pass for its own.
    for (const Case& test : cases) {
        Transaction before(store);
        const LONG stamp = before.Stamp();
        const std::string name = RootFolderName(before);
        ASSERT_EQ(Remembered(before, test.what, 1), std::tuple(1, 1, 1)) << test.what;

        // The writer commits while the earlier reader is still open, which the checks at the end
        // of the round depend on.
        Transaction writer(store, Transaction::Mode::Write);
        writer.Data().Execute("UPDATE objects SET name = ? WHERE id = ?", name + "+", SEC_ID_ROOT_FOLDER);
        writer.Commit(test.change, test.stamped ? std::optional(writer.WriteStamp()) : std::nullopt);

        Transaction after(store);
        // The stamp goes up by one even where the commit was given none.
        EXPECT_EQ(after.Stamp(), stamp + 1) << test.what;
        EXPECT_EQ(RootFolderName(after), name + "+") << test.what;
        // The middle number is 2 in every row, as any commit outdates answers about all objects. A
        // commit of a folder, for example, gives 1, 2, 2: the directory answer is kept and the
        // folder answer worked out anew.
        const std::tuple now(test.keepsDirectory ? 1 : 2, 2, test.keepsFolders ? 1 : 2);
        EXPECT_EQ(Remembered(after, test.what, 2), now) << test.what;
        // The reader that began before the commit sees neither its writes nor what is remembered of them.
        EXPECT_EQ(before.Stamp(), stamp) << test.what;
        EXPECT_EQ(RootFolderName(before), name) << test.what;
        EXPECT_EQ(Remembered(before, test.what, 3), std::tuple(1, 1, 1)) << test.what;
        Transaction again(store);
        // Asks with 4 but must get what the reader before it left, so answers worked out after the
        // commit are remembered in their turn.
        EXPECT_EQ(Remembered(again, test.what, 4), now) << test.what;
    }
}

TEST(Store, AListingThatAnEarlierReaderMakesServesOnlyItsVersion)
{
    const TemporaryFolder folder;
    Store store(folder.Path());
    // The listing is not kept yet when the commit adds a user, and is then read by a reader that began before it.
    Transaction before(store);
    // Counted in the table and not through ListingOf, which would make the listing too early for
    // this test.
    const auto users =
        static_cast<std::size_t>(before.Data().Select("SELECT count(*) FROM objects WHERE kind = 'User'").Column()[0]);
    {
        Transaction writer(store, Transaction::Mode::Write);
        writer.Data().Execute("REPLACE INTO objects VALUES (?, 'User', ?, 0, 0, unixepoch(), 'Zed', ?, ?)", 5000,
                              SEC_ID_EVERYONE, SortKey(L"Zed"), writer.WriteStamp());
        // Names the new user and its kind, so that the store knows that listings of users are
        // outdated.
        writer.Commit({{5000}, {}, {L"User"}}, writer.WriteStamp());
    }
    // The order matters: the old reader makes its listing after the commit, and the new reader
    // must then not be given it.
    EXPECT_EQ(before.ListingOf(L"User")->Size(), users);
    EXPECT_EQ(Transaction(store).ListingOf(L"User")->Size(), users + 1);
}

TEST(Store, APageReadOnceServesOnlyTheReadersOfItsVersion)
{
    const TemporaryFolder folder;
    Store store(folder.Path());
    const LONG root = SEC_ID_ROOT_FOLDER;
    const auto nameOn = [&](const PagePtr& page) { return page->IdentityAt(0).name; };
    const auto readAnew = [&] {
        Transaction reader(store);
        return ReadPage(reader, {&root, 1}, {});
    };
    Transaction before(store);
    const PagePtr first = ReadPage(before, {&root, 1}, {});
    const std::string name = nameOn(first);
    // Compares the pointers: a second reader of the same version is handed the very same page.
    EXPECT_EQ(readAnew(), first);
    // Other properties make another page, even for the same object and version.
    EXPECT_NE(ReadPage(before, {&root, 1}, {{WP_PX_NAME_W}}), first);

    {
        // A commit that leaves the directory and the placement as they were still changes what a page shows, and a
        // writer sees its own writes.
        Transaction writer(store, Transaction::Mode::Write);
        writer.Data().Execute("UPDATE objects SET name = ? WHERE id = ?", name + "+", root);
        // The page must come from the writer's own data, as the remembered one still has the old
        // name.
        EXPECT_EQ(nameOn(ReadPage(writer, {&root, 1}, {})), name + "+");
        writer.Commit({}, writer.WriteStamp());
    }
    EXPECT_EQ(nameOn(readAnew()), name + "+");
    // The old reader is asked once more after the new page exists, and must not be given that one.
    EXPECT_EQ(nameOn(ReadPage(before, {&root, 1}, {})), name);
}

TEST(Store, OneOfTheVersionBeforeGetsTheTrigramsOfItsNames)
{
    TestPlatform platform(R"({"users": [{"id": 1200, "name": "Ingrid"}]})");
    // Takes the database back to version 2 by dropping the trigrams, their triggers and an index;
    // the reopening has to bring them up to date.
    Database(Store::FileIn(platform.DataFolder()))
        .ExecuteScript("DROP TRIGGER name_trigrams_replaced; DROP TRIGGER name_trigrams_inserted;"
                       "DROP TRIGGER name_trigrams_renamed; DROP TRIGGER name_trigrams_deleted;"
                       "DROP TABLE name_trigrams; DROP INDEX objects_by_parent_and_kind; PRAGMA user_version = 2");
    platform.Reopen();
    EXPECT_THAT(platform.Find(L"SELECT PX_ID FROM DX_SYSTEMOBJECTS WHERE PX_NAME LIKE '%GRID%'"), ElementsAre(1200));
    // Added after the upgrade, so it is found just if the triggers that keep the trigrams are back
    // too. Gridley sorts before Ingrid.
    platform.Import(R"({"users": [{"id": 1201, "name": "Gridley"}]})");
    EXPECT_THAT(platform.Find(L"SELECT PX_ID FROM DX_SYSTEMOBJECTS WHERE PX_NAME LIKE '%grid%' ORDER BY PX_NAME"),
                ElementsAre(1201, 1200));
}

TEST(Logon, TakesOnlyTheRightPasswordAndTellsNothingElse)
{
    const TestPlatform platform(
        R"({"users": [{"id": 1200, "name": "Ann", "password": "right", "settings": {"SIZE": 25}},
                                              {"id": 1201, "name": "bob"}]})");
    const auto logon = [&](const wchar_t* user, const wchar_t* password) {
        return Get(platform.Repository().SessionManager(), &ISSessionManager::Logon, CComBSTR(user),
                   CComBSTR(password));
    };
    // The case of the user name does not matter, and the session gives the name as it is stored.
    const auto user = Then(logon(L"ANN", L"right"), &ISLogonSession::get_UserInfo);
    EXPECT_EQ(Then(user, &ISLogonUserInfo::get_UserName).Or({}), L"Ann");
    // A number in the settings is read as text, under a name in any case.
    EXPECT_EQ(Then(user, &ISLogonUserInfo::get_NamedValue, CComBSTR(L"size")).Or({}), L"25");
    EXPECT_FALSE(Then(user, &ISLogonUserInfo::get_NamedValue, CComBSTR(L"other")));

    // A wrong password, an unknown name and a user without a password get the same code and
    // message, so the answer does not reveal which names exist.
    const std::pair<const wchar_t*, const wchar_t*> refused[] = {{L"Ann", L"Right"}, {L"An", L"right"}, {L"bob", L""}};
    for (const auto& [name, password] : refused) {
        EXPECT_EQ(logon(name, password).hr, E_ACCESSDENIED);
        EXPECT_EQ(LastError(), "The user name or the password is wrong.");
    }
    EXPECT_TRUE(platform.Repository().HasPassword(1200));
    EXPECT_FALSE(platform.Repository().HasPassword(1201));
    // This id is a group, and a session needs a user.
    EXPECT_THROW(platform.Session(SEC_ID_ADMINISTRATORS), ComError);
}

} // namespace
} // namespace repository
