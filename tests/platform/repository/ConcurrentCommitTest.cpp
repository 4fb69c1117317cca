// Clients that read one object before any of them commits. What each was told must match what is stored.
#include "Helpers.h"
#include "api/Scheduling.h"

#include <barrier>
#include <functional>
#include <thread>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

// Publication 1900 starts with group 1100 as its one principal and with no document. Users and
// documents have consecutive IDs, so client n adds user 1200 + n or document 1400 + n without
// clashing with another client's choice.
constexpr char OBJECTS[] = R"({
    "profiles": [{"id": 1000, "name": "Region"}],
    "groups": [{"id": 1100, "name": "Sales"}],
    "users": [{"id": 1200, "name": "ann"}, {"id": 1201, "name": "bob"}, {"id": 1202, "name": "cy"},
              {"id": 1203, "name": "dee"}],
    "documents": [{"id": 1400, "name": "Weekly"}, {"id": 1401, "name": "Daily"}, {"id": 1402, "name": "Monthly"},
                  {"id": 1403, "name": "Yearly"}],
    "publications": [{"id": 1900, "name": "News", "principals": [1100]}]
})";

// Bound to OBJECTS, which holds exactly four users and four documents: client 3 uses 1203 and
// 1403. A higher count needs more objects there, and the ID lists written out in the tests must
// grow with it.
constexpr LONG CLIENTS = 4;

std::vector<std::wstring> TargetVariables(ISInfoObject* object)
{
    std::vector<std::wstring> variables;
    for (const auto& target : ReadList(object, &ISPublication::get_ProfileTargets))
        variables.push_back(Get(target, &ISPublicationProfileTarget::get_Variable).OrThrow());
    return variables;
}

// Edits made through the returned settings are stored by the object's own Save; the scheduling row
// of WHOLE_EDITS relies on that.
CComPtr<ISScheduleSettings> ScheduleOf(ISInfoObject* object)
{
    return Get(object, &ISInfoObject::get_SchedulingInfo).OrThrow();
}

CComPtr<ISPropertyCollection> ProcessingOf(ISInfoObject* object)
{
    return Then(Get(object, &ISInfoObject::get_ProcessingInfo), &ISProcessingSettings::get_Properties).OrThrow();
}

// Serves both as a title and as the name of a property, so a different number is enough to keep
// two clients' edits apart.
std::wstring RunName(LONG client)
{
    return L"PX_RUN_" + std::to_wstring(client);
}

/// What each client is told, when all read the publication and edit it before any of them saves.
std::vector<HRESULT> SaveAtOnce(const TestPlatform& platform, const std::function<void(ISInfoObject*, LONG)>& edit)
{
    // Sized before any thread starts, so each thread writes only its own element and no lock is
    // needed.
    std::vector<HRESULT> answers(CLIENTS);
    std::barrier allHaveRead(CLIENTS);
    std::vector<std::jthread> threads;
    threads.reserve(CLIENTS);
    for (LONG client = 0; client < CLIENTS; ++client) {
        // The client number is captured by value because the loop goes on changing it. The rest is
        // captured by reference, which holds because the threads are joined before this function
        // returns.
        threads.emplace_back([&, client] {
            const auto object = platform.Open(1900);
            edit(object, client);
            // No Save begins until all four clients have opened and edited the object. Without
            // this wait a quick client could save before a slow one reads, and the slow one would
            // then rightly overwrite the newer value.
            allHaveRead.arrive_and_wait();
            answers[client] = object->Save();
        });
    }
    // Destroying a jthread joins it, so all answers are written before they are returned.
    threads.clear();
    return answers;
}

/// One client's change of a property, and whether it is what the store holds. Clients that change one value of it
/// refuse each other; clients that change different parts of it (items of a list, entries of a bag) all keep theirs.
struct WholeEdit {
    // Appears in failure messages and, with its blanks removed, in the name of the test.
    const char* property;
    // Decides what the tests expect: all saves succeed when true, exactly one when false.
    bool merges;
    // Edits the client's own object and leaves saving to the caller. The number may exceed CLIENTS
    // - 1, since the threaded test counts on through its rounds.
    std::function<void(ISInfoObject*, LONG client)> make;
    // Meant for an object opened after the saves, with the same number that was given to `make`.
    std::function<bool(ISInfoObject*, LONG client)> isStored;
};

// Each row derives its value from the client's number, so a stored value tells whose edit it was.
// Number 6, for example, gives the title PX_RUN_6, the target variable V6, 16 retries and a
// processing property named PX_RUN_6.
const WholeEdit WHOLE_EDITS[] = {
    {"title", false,
     [](ISInfoObject* object, LONG client) { ThrowIfFailed(object->put_Title(CComBSTR(RunName(client)))); },
     [](ISInfoObject* object, LONG client) { return TitleOf(object) == RunName(client); }},
    {"profile targets", true,
     [](ISInfoObject* object, LONG client) {
         const auto target =
             Get(Read(object, &ISPublication::get_ProfileTargets), &ISPublicationProfileTargets::Add).OrThrow();
         ThrowIfFailed(target->put_Variable(CComBSTR(L"V" + std::to_wstring(client))));
     },
     [](ISInfoObject* object, LONG client) {
         // Exactly one, so that a target stored twice by a merge fails just as a lost one does.
         return std::ranges::count(TargetVariables(object), L"V" + std::to_wstring(client)) == 1;
     }},
    {"scheduling information", false,
     [](ISInfoObject* object, LONG client) { ThrowIfFailed(ScheduleOf(object)->put_RetriesAllowed(10 + client)); },
     [](ISInfoObject* object, LONG client) {
         return Get(ScheduleOf(object), &ISScheduleSettings::get_RetriesAllowed).OrThrow() == 10 + client;
     }},
    {"processing information", true,
     [](ISInfoObject* object, LONG client) {
         // Each client adds an entry under a name of its own, so the entries do not collide. The
         // new item is not needed, hence the null for it.
         ThrowIfFailed(
             ProcessingOf(object)->Add(CComBSTR(RunName(client)), CComVariant(client), QvPropFlags{}, nullptr));
     },
     [](ISInfoObject* object, LONG client) { return SUCCEEDED(GetValue(ProcessingOf(object), RunName(client)).hr); }},
};

// Each test runs once per row of WHOLE_EDITS, on a fixture and thus a platform of its own, so no
// row sees what another has stored.
class ConcurrentCommitTest : public testing::TestWithParam<WholeEdit> {
protected:
    // Opens the object once per client before the caller saves anything, so all copies start from
    // the same stored state.
    std::vector<CComPtr<ISInfoObject>> OpenClients(LONG id) const
    {
        std::vector<CComPtr<ISInfoObject>> clients;
        clients.reserve(CLIENTS);
        for (LONG client = 0; client < CLIENTS; ++client)
            clients.push_back(m_platform.Open(id));
        return clients;
    }

    TestPlatform m_platform{OBJECTS};
};

TEST_P(ConcurrentCommitTest, OnlyTheFirstOfClientsThatReadAlikeOverwritesAValue)
{
    const WholeEdit& edit = GetParam();
    const auto clients = OpenClients(1900);
    for (LONG client = 0; client < CLIENTS; ++client) {
        edit.make(clients[client], client);
        // Every client also adds a user of its own, a change that merges by itself. It shows below
        // whether a refused save is refused as a whole.
        ASSERT_OK(Read(clients[client], &ISPublication::get_Principals)->Add(1200 + client));
    }

    ASSERT_OK(clients[0]->Save());
    if (edit.merges) {
        // These copies were read before client 0 saved, yet their saves must succeed and leave the
        // earlier clients' parts in place.
        for (LONG client = 1; client < CLIENTS; ++client)
            EXPECT_OK(clients[client]->Save());
        const auto stored = m_platform.Open(1900);
        for (LONG client = 0; client < CLIENTS; ++client)
            EXPECT_TRUE(edit.isStored(stored, client)) << edit.property << " of client " << client;
        EXPECT_THAT(ReadList(stored, &ISPublication::get_Principals), ElementsAre(1100, 1200, 1201, 1202, 1203));
        return;
    }
    for (LONG client = 1; client < CLIENTS; ++client) {
        EXPECT_EQ(clients[client]->Save(), E_OBJECT_CHANGED) << edit.property;
        EXPECT_THAT(LastError(), HasSubstr("Open the object again"));
    }
    const auto stored = m_platform.Open(1900);
    EXPECT_TRUE(edit.isStored(stored, 0));
    EXPECT_THAT(ReadList(stored, &ISPublication::get_Principals), ElementsAre(1100, 1200))
        << "a refused client stores nothing of its change, not even what would merge";

    // A client that reads again saves again.
    const auto again = m_platform.Open(1900);
    // Takes client 1's edit, which was refused above, so only the fresh read can account for its
    // success now.
    edit.make(again, 1);
    ASSERT_OK(again->Save());
    EXPECT_TRUE(edit.isStored(m_platform.Open(1900), 1));
}

// Which thread saves first is not fixed, so the test names no winner; it compares each client's
// answer with what is stored.
TEST_P(ConcurrentCommitTest, ThreadsThatReadAlikeAreEachToldTheTruth)
{
    const WholeEdit& edit = GetParam();
    constexpr LONG rounds = 3;
    // The rounds share one platform, so edits that merged earlier are still stored. Numbering by
    // round * CLIENTS + client, 0 to 11 in all, keeps an old edit from passing for a new one:
    // client 2 in round 1 is number 6.
    for (LONG round = 0; round < rounds; ++round) {
        const std::vector<HRESULT> answers = SaveAtOnce(
            m_platform, [&](ISInfoObject* object, LONG client) { edit.make(object, round * CLIENTS + client); });
        const auto stored = m_platform.Open(1900);
        LONG saved = 0;
        for (LONG client = 0; client < CLIENTS; ++client) {
            if (answers[client] == S_OK)
                ++saved;
            else
                EXPECT_EQ(answers[client], E_OBJECT_CHANGED);
            // Checks both directions: an edit reported as saved must be stored, and a refused one
            // must not be.
            EXPECT_EQ(edit.isStored(stored, round * CLIENTS + client), answers[client] == S_OK) << edit.property;
        }
        EXPECT_EQ(saved, edit.merges ? CLIENTS : 1) << "all read the same, so one may overwrite a value";
    }
}

// GoogleTest accepts no blanks in the name of a parameterised test, so "profile targets" becomes
// "profiletargets".
INSTANTIATE_TEST_SUITE_P(WholeProperties, ConcurrentCommitTest, testing::ValuesIn(WHOLE_EDITS), [](const auto& param) {
    std::string name = param.param.property;
    std::erase(name, ' ');
    return name;
});

class ConcurrentListTest : public testing::Test {
protected:
    TestPlatform m_platform{OBJECTS};
};

// A list that holds one item is a value: the document that another client put in since is not replaced unseen.
TEST_F(ConcurrentListTest, TheOneDocumentIsAValueThatOnlyTheFirstReplaces)
{
    std::vector<CComPtr<ISInfoObject>> clients;
    for (LONG client = 0; client < CLIENTS; ++client) {
        clients.push_back(m_platform.Open(1900));
        ASSERT_OK(Read(clients.back(), &ISPublication::get_Documents)->Add(1400 + client));
        // A second edit that would merge, to show that the refusal over the document holds it back
        // too.
        ASSERT_OK(Read(clients.back(), &ISPublication::get_Principals)->Add(1200 + client));
    }
    ASSERT_OK(clients[0]->Save());
    for (LONG client = 1; client < CLIENTS; ++client) {
        EXPECT_EQ(clients[client]->Save(), E_OBJECT_CHANGED);
        EXPECT_THAT(LastError(), HasSubstr("Open the object again"));
    }
    const auto stored = m_platform.Open(1900);
    EXPECT_THAT(ReadList(stored, &ISPublication::get_Documents), ElementsAre(1400));
    EXPECT_THAT(ReadList(stored, &ISPublication::get_Principals), ElementsAre(1100, 1200));

    // The refused client may take the other document out, and its other edits then merge.
    ASSERT_OK(Read(clients[1], &ISPublication::get_Documents)->Delete(CComVariant(L"#1401")));
    // With 1401 taken out again, client 1 no longer changes the documents, and only its principal
    // 1201 is left to store. It joins the 1200 that client 0 saved.
    ASSERT_OK(clients[1]->Save());
    EXPECT_THAT(ReadList(m_platform.Open(1900), &ISPublication::get_Principals), ElementsAre(1100, 1200, 1201));
}

TEST_F(ConcurrentListTest, ThreadsThatAddDocumentsStoreOneAndAreEachToldTheTruth)
{
    const std::vector<HRESULT> answers = SaveAtOnce(m_platform, [](ISInfoObject* object, LONG client) {
        ThrowIfFailed(Read(object, &ISPublication::get_Documents)->Add(1400 + client));
    });
    // Holds the documents whose clients were told S_OK. The stored list must equal it, whichever
    // thread won.
    IdVector saved;
    for (LONG client = 0; client < CLIENTS; ++client) {
        if (answers[client] == S_OK)
            saved.push_back(1400 + client);
        else
            EXPECT_EQ(answers[client], E_OBJECT_CHANGED);
    }
    EXPECT_THAT(ReadList(m_platform.Open(1900), &ISPublication::get_Documents), ElementsAreArray(saved));
    EXPECT_EQ(saved.size(), 1U);
}

TEST_F(ConcurrentListTest, EditsOfTheSameListByClientsThatReadAlikeStillMerge)
{
    std::vector<CComPtr<ISInfoObject>> clients;
    for (LONG client = 0; client < CLIENTS; ++client) {
        clients.push_back(m_platform.Open(1900));
        ASSERT_OK(Read(clients.back(), &ISPublication::get_Principals)->Add(1200 + client));
    }
    // Client 3 removes the group and adds 1203. Its copy never held 1200 to 1202, yet its save,
    // the last one, must keep them.
    ASSERT_OK(Read(clients[3], &ISPublication::get_Principals)->Delete(CComVariant(L"#1100")));
    for (const auto& client : clients)
        ASSERT_OK(client->Save());
    EXPECT_THAT(ReadList(m_platform.Open(1900), &ISPublication::get_Principals), ElementsAre(1200, 1201, 1202, 1203));
    EXPECT_THAT(ReadList(m_platform.Open(1900), &ISPublication::get_ProfileTargets), IsEmpty());
}

} // namespace
