/*
 * Checks which queries, commits, deletions and schedulings the repository allows to users with
 * different rights. Each test starts from the same small tree of folders and publications, acts
 * through the session of one user, and compares the answer with E_COMMIT_SPECIAL or success.
 * Rights flow down from a folder to what lies in it and from a group to its members, so most
 * expectations follow from the rights rows in OBJECTS. Where a refusal is expected, several tests
 * read the object afresh to see that nothing was stored.
 */
#include "Helpers.h"
#include "api/Directory.h"
#include "api/Scheduling.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// These ids must match the users in OBJECTS. The viewer gets the right of Staff through Team,
// which is itself a member of Staff.
constexpr LONG VIEWER = 1200;
constexpr LONG EDITOR = 1201;
constexpr LONG SCHEDULER = 1202;
// Has rights in their owner form alone, set on object 0: 536870915 less 536870912 is 3, viewing,
// and 536870918 less the same is 6, editing. They take effect on what this user owns, which is
// 1901.
constexpr LONG OWNER = 1203;
constexpr LONG STRANGER = 1204;
// Has no rights row; whatever the deputy may do comes through Deputies, a member of group 12.
constexpr LONG DEPUTY = 1205;

// 536870915 and 536870918 are the owner forms of viewing and editing.
constexpr char OBJECTS[] = R"({
    "groups": [{"id": 1100, "name": "Staff"}, {"id": 1101, "name": "Team", "groups": [1100]},
               {"id": 1102, "name": "Deputies", "groups": [12]}],
    "users": [{"id": 1200, "name": "viewer", "groups": [1101]}, {"id": 1201, "name": "editor", "groups": [1100]},
              {"id": 1202, "name": "scheduler", "groups": [1100]}, {"id": 1203, "name": "owner"},
              {"id": 1204, "name": "stranger"}, {"id": 1205, "name": "deputy", "groups": [1102]}],
    "folders": [{"id": 1300, "name": "Shared"}, {"id": 1301, "name": "Inner", "parent": 1300}, {"id": 1302, "name": "Closed"}],
    "publications": [{"id": 1900, "name": "News", "parent": 1301},
                     {"id": 1901, "name": "Own", "parent": 1302, "owner": 1203}],
    "rights": [{"principal": 1100, "object": 1300, "rights": [3]},
               {"principal": 1201, "object": 1300, "rights": [1, 6, 21]},
               {"principal": 1201, "object": 1201, "rights": [6]},
               {"principal": 1202, "object": 1900, "rights": [21]},
               {"principal": 1203, "object": 0, "rights": [536870915, 536870918]}]
})";

class RightsTest : public testing::Test {
protected:
    // The object is opened without naming a user and committed through the store of the given one,
    // so the result shows the rights of whoever commits. The HRESULT is returned, not thrown,
    // because a refusal is often what a test expects.
    HRESULT Rename(LONG id, LONG user)
    {
        const auto object = m_platform.Open(id);
        ThrowIfFailed(object->put_Title(CComBSTR(L"By " + std::to_wstring(user))));
        return m_platform.InfoStore(user)->Commit(CollectionOf(object));
    }

    // Changes the object in memory; the right to do so is tested when the caller saves or
    // schedules it.
    static void SetDestination(ISInfoObject* object)
    {
        const auto schedule = Read(object, &ISInfoObject::get_SchedulingInfo);
        ThrowIfFailed(Read(schedule, &ISScheduleSettings::get_Destination)->put_Name(CComBSTR(PROGID_FTP_W)));
    }

    IdVector Instances() { return m_platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_INSTANCE = 1"); }

    // GoogleTest builds a new fixture for each test, so rights imported or objects moved in one
    // test do not reach the next.
    TestPlatform m_platform{OBJECTS};
};

TEST_F(RightsTest, AQueryLeavesOutWhatTheUserMayNotView)
{
    // The lower bound leaves out the objects that the platform brings along, such as 291 below.
    const std::wstring all = L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_ID > 999";
    EXPECT_THAT(m_platform.Find(all, DEPUTY), ElementsAre(1300, 1301, 1302, 1900, 1901));
    // The right on 1300 reaches folder 1301 and, one level further down, publication 1900. Folder
    // 1302 lies outside it.
    EXPECT_THAT(m_platform.Find(all, VIEWER), ElementsAre(1300, 1301, 1900));
    EXPECT_THAT(m_platform.Find(all, OWNER), ElementsAre(1901));
    EXPECT_THAT(m_platform.Find(all + L" ORDER BY PX_NAME", STRANGER), IsEmpty());
    // Object 291 is visible even to a user without any rights row, while 1900 is dropped although
    // the query names it.
    EXPECT_THAT(
        m_platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS, DX_SYSTEMOBJECTS WHERE PX_ID IN (291, 1900)", STRANGER),
        ElementsAre(291));

    const auto firstOnly =
        RunQuery(m_platform.InfoStore(VIEWER), L"SELECT TOP 1 PX_ID FROM DX_INFOOBJECTS ORDER BY PX_NAME");
    // TOP 1 cuts the rows but not the count, which still covers the three objects that the viewer
    // may see: 1300, 1301 and 1900.
    EXPECT_EQ(Then(firstOnly, &ISObjectCollection::get_ResultCount).Or({}), 3);

    // The new right must take effect on a query that has already been answered for this user.
    m_platform.Import(R"({"rights": [{"principal": 1204, "object": 1302, "rights": [3]}]})");
    EXPECT_THAT(m_platform.Find(all + L" ORDER BY PX_NAME", STRANGER), ElementsAre(1302, 1901));
}

TEST_F(RightsTest, EditingAndDeletingNeedTheEditRight)
{
    EXPECT_EQ(Rename(1900, VIEWER), E_COMMIT_SPECIAL);
    // The owner form of editing gives nothing on a publication that belongs to somebody else.
    EXPECT_EQ(Rename(1900, OWNER), E_COMMIT_SPECIAL);
    EXPECT_EQ(Rename(1901, EDITOR), E_COMMIT_SPECIAL);
    // Users may not edit their own user object merely because it is theirs.
    EXPECT_EQ(Rename(1200, VIEWER), E_COMMIT_SPECIAL);
    // The refused commits must have left the stored title alone.
    EXPECT_EQ(TitleOf(m_platform.Open(1900)), L"News");
    EXPECT_OK(Rename(1900, EDITOR));
    EXPECT_OK(Rename(1901, OWNER));
    EXPECT_OK(Rename(1901, DEPUTY));

    const auto viewed = m_platform.OpenPublication(1900, VIEWER);
    // Reading this collection must not mark the object as changed, or the viewer's save below
    // would be refused.
    EXPECT_TRUE(Get(viewed, &ISPublication::get_ProfileTargets));
    EXPECT_OK(viewed->Save()) << "reading is no change";
    ASSERT_OK(Read(viewed, &ISPublication::get_Principals)->Add(VIEWER));
    EXPECT_EQ(viewed->Save(), E_COMMIT_SPECIAL);
    EXPECT_EQ(viewed->DeleteNow(), E_COMMIT_SPECIAL);
    EXPECT_OK(m_platform.Open(1900, EDITOR)->DeleteNow());
}

TEST_F(RightsTest, AddingAndMovingNeedTheAddRightOnTheFolder)
{
    const auto added = m_platform.New(PROGID_PUBLICATION_T, EDITOR);
    // The editor has no right to set destinations yet. The save in 1301 succeeds all the same, so
    // a new object may bring its destination along.
    SetDestination(added);
    // No folder is chosen yet, and the editor may add objects just below 1300.
    EXPECT_EQ(added->Save(), E_COMMIT_SPECIAL);
    ASSERT_OK(added->put_ParentID(1301));
    EXPECT_OK(added->Save());
    EXPECT_EQ(GetProperty(m_platform.Open(IdOf(added)), WP_PX_OWNERID_W).Or({}).lVal, EDITOR);

    ASSERT_OK(added->put_ParentID(1302));
    // Moving counts as adding to the target folder: 1302 gives the editor nothing, 1300 does.
    EXPECT_EQ(added->Save(), E_COMMIT_SPECIAL);
    ASSERT_OK(added->put_ParentID(1300));
    EXPECT_OK(added->Save());
}

TEST_F(RightsTest, NobodyRaisesTheirOwnRights)
{
    // A new object may not choose its own id, owner or instance mark, even in a folder where the
    // editor may add. The value 1205 is the deputy's id.
    for (const wchar_t* name : {WP_PX_ID_W, WP_PX_OWNERID_W, WP_PX_INSTANCE_W}) {
        const auto added = m_platform.New(PROGID_PUBLICATION_T, EDITOR);
        ASSERT_OK(added->put_ParentID(1300));
        SetProperty(added, name, 1205);
        EXPECT_EQ(added->Save(), E_COMMIT_SPECIAL) << ToUtf8(name);
    }

    for (const wchar_t* kind : {PROGID_USER_W, PROGID_USER_GROUP_W}) {
        const auto principal = m_platform.New(kind, EDITOR);
        ASSERT_OK(principal->put_ParentID(1300));
        EXPECT_EQ(principal->Save(), E_COMMIT_SPECIAL) << ToUtf8(kind);
    }

    // The editor may edit 1900, yet may not use that to hand out a right that the editor lacks.
    const auto granting = m_platform.Open(1900, EDITOR);
    ASSERT_OK(Read(granting, &ISInfoObject::get_SecurityInfo)->Grant(EDITOR, RIGHT_SET_DESTINATION));
    EXPECT_EQ(granting->Save(), E_COMMIT_SPECIAL);

    // A rights row lets the editor edit this very user object, so the refusal comes from the group
    // being joined and not from a lack of the edit right.
    const auto self = m_platform.Open(EDITOR, EDITOR);
    ASSERT_OK(Read(self, &ISUserObject::get_Groups)->Add(SEC_ID_ADMINISTRATORS));
    EXPECT_EQ(self->Save(), E_COMMIT_SPECIAL);
}

TEST_F(RightsTest, SchedulingNeedsItsRightAndStoresOnlyForAnEditor)
{
    // Changes the title before scheduling, so that the title shows where the change ends up: in
    // the instance, in the publication or in both.
    const auto schedule = [&](LONG user) {
        const auto object = m_platform.Open(1900, user);
        ThrowIfFailed(object->put_Title(CComBSTR(L"By " + std::to_wstring(user))));
        return ScheduleCollectionOf(object);
    };
    EXPECT_EQ(schedule(VIEWER), E_COMMIT_SPECIAL);
    EXPECT_THAT(Instances(), IsEmpty());

    EXPECT_OK(schedule(SCHEDULER));
    // Without the edit right the new title goes into the instance alone, and the publication keeps
    // its own.
    EXPECT_EQ(TitleOf(m_platform.Open(1900)), L"News");
    const LONG instance = Instances().at(0);
    EXPECT_EQ(TitleOf(m_platform.Open(instance)), L"By 1202");
    // The instance takes its rights from above like any other object, so the editor may change it.
    // Having scheduled it does not give the scheduler that right.
    EXPECT_OK(Rename(instance, EDITOR));
    EXPECT_EQ(Rename(instance, SCHEDULER), E_COMMIT_SPECIAL);

    EXPECT_OK(schedule(EDITOR));
    // The editor may also edit, so here the scheduling stores the changed publication as well.
    EXPECT_EQ(TitleOf(m_platform.Open(1900)), L"By 1201");
}

TEST_F(RightsTest, AnotherDestinationNeedsItsOwnRight)
{
    const auto edited = m_platform.Open(1900, EDITOR);
    // Both copies are opened before either change is stored, so each still carries the old
    // destination until it is set here.
    const auto scheduled = m_platform.Open(1900, SCHEDULER);
    SetDestination(edited);
    SetDestination(scheduled);
    EXPECT_EQ(edited->Save(), E_COMMIT_SPECIAL);
    EXPECT_EQ(ScheduleCollectionOf(scheduled), E_COMMIT_SPECIAL);

    // Right 62 is what the editor lacked. The save that failed is repeated on the same object, so
    // the rights must be looked up at each commit.
    m_platform.Import(R"({"rights": [{"principal": 1201, "object": 1300, "rights": [62]}]})");
    EXPECT_OK(edited->Save());
    // The scheduler still lacks that right, but the destination no longer differs from the stored
    // one, so nothing is left to refuse.
    EXPECT_OK(ScheduleCollectionOf(scheduled)) << "it is the stored destination now";
}

TEST_F(RightsTest, TheDestinationCannotBeWipedUnderAnotherName)
{
    const auto original = m_platform.Open(1900);
    SetDestination(original);
    ASSERT_OK(original->Save());

    const auto asList = m_platform.Open(1900, EDITOR);
    const auto bag = Read(asList, &ISInfoObject::get_Properties);
    // The schedule's name behind the prefix of a pending addition must be treated as the schedule
    // itself, or an editor without the destination right could replace it by a list.
    const std::wstring pending = std::wstring(PENDING_ADD_PREFIX) + WP_PX_SCHEDULEINFO_W;
    ASSERT_OK(bag->Add(CComBSTR(pending), CComVariant(L""), qvPropFlagBag, nullptr));
    ASSERT_OK(GetListView(GetNestedBag(bag, pending).OrThrow()).OrThrow()->Add(CComVariant(1)));
    EXPECT_EQ(asList->Save(), E_COMMIT_SPECIAL);

    // A dotless i has the capital I, but does not fold to i.
    const auto lookAlike = m_platform.Open(1900, EDITOR);
    SetProperty(lookAlike, L"PX_SCHEDULE\u0131NFO", 1);
    // The save succeeds because this is an ordinary property with a name of its own; the schedule
    // read afterwards must still have its FTP destination.
    ASSERT_OK(lookAlike->Save());

    const auto schedule = Read(m_platform.Open(1900), &ISInfoObject::get_SchedulingInfo);
    EXPECT_EQ(Read(Read(schedule, &ISScheduleSettings::get_Destination), &ISDestination::get_Name), PROGID_FTP_W);
}

TEST_F(RightsTest, ChecksAnswerAsTheCommitWould)
{
    // Asks for the right without saving, so that the answers can be set beside the results of the
    // commits in the other tests.
    const auto holds = [&](ISInfoObject* object, LONG right) {
        return Get(Read(object, &ISInfoObject::get_SecurityInfo), &ISSecuritySettings::CheckRight, right).OrThrow();
    };
    const auto owned = m_platform.Open(1901, OWNER);
    EXPECT_EQ(holds(owned, RIGHT_EDIT), VARIANT_TRUE) << "as the owner";
    EXPECT_EQ(holds(owned, RIGHT_EDIT | RIGHT_OWNER_FORM), VARIANT_TRUE);
    EXPECT_EQ(holds(owned, RIGHT_SCHEDULE), VARIANT_FALSE);
    // The editor has the plain right on 1900, and that does not answer for its owner form.
    EXPECT_EQ(holds(m_platform.Open(1900, EDITOR), RIGHT_EDIT | RIGHT_OWNER_FORM), VARIANT_FALSE);

    // A new object is the user's, in the folder that passes its rights down.
    const auto added = m_platform.New(PROGID_PUBLICATION_T, OWNER);
    ASSERT_OK(added->put_ParentID(1302));
    EXPECT_EQ(holds(added, RIGHT_EDIT), VARIANT_TRUE);
    const auto byEditor = m_platform.New(PROGID_PUBLICATION_T, EDITOR);
    ASSERT_OK(byEditor->put_ParentID(1302));
    EXPECT_EQ(holds(byEditor, RIGHT_EDIT), VARIANT_FALSE);
    // The folder counts as soon as it is set on the unsaved object; no commit is needed between
    // the two checks.
    ASSERT_OK(byEditor->put_ParentID(1301));
    EXPECT_EQ(holds(byEditor, RIGHT_EDIT), VARIANT_TRUE);

    const auto checker = Read(m_platform.Session(OWNER), &ISLogonSession::get_RightsChecker);
    // The checker takes an object as # and its id. A bare number is an invalid argument and not a
    // plain no.
    const auto mayEdit = [&](const wchar_t* object) {
        return Get(checker, &ISRightsChecker::Check, RIGHT_EDIT, CComBSTR(object), CComBSTR());
    };
    EXPECT_EQ(mayEdit(L"#1901").OrThrow(), 1);
    EXPECT_EQ(mayEdit(L"#1900").OrThrow(), 0);
    EXPECT_EQ(mayEdit(L"1901").hr, E_INVALIDARG);
}

TEST_F(RightsTest, ARememberedCheckIsAskedAgainAfterACommit)
{
    // One checker serves the whole test; a new one for each question would have no old answers to
    // get wrong.
    const auto checker = Read(m_platform.Session(EDITOR), &ISLogonSession::get_RightsChecker);
    const auto mayEdit = [&](LONG object) {
        // Twice, so that the second answer is the remembered one.
        const CComBSTR key(L"#" + std::to_wstring(object));
        const LONG first = Get(checker, &ISRightsChecker::Check, RIGHT_EDIT, key, CComBSTR()).OrThrow();
        EXPECT_EQ(Get(checker, &ISRightsChecker::Check, RIGHT_EDIT, key, CComBSTR()).OrThrow(), first) << object;
        return first;
    };
    const auto joins = [&](LONG group, bool joined) {
        const auto editor = m_platform.Open(EDITOR);
        const auto groups = Read(editor, &ISUserObject::get_Groups);
        // Adding takes the group's number, while deleting takes its key as text with # in front.
        ThrowIfFailed(joined ? groups->Add(group)
                             : groups->Delete(CComVariant((L"#" + std::to_wstring(group)).c_str())));
        ThrowIfFailed(editor->Save());
    };
    const auto move = [&](LONG id, LONG parent) {
        const auto object = m_platform.Open(id);
        ThrowIfFailed(object->put_ParentID(parent));
        ThrowIfFailed(object->Save());
    };
    EXPECT_EQ(mayEdit(1900), 1);
    EXPECT_EQ(mayEdit(1901), 0);
    // A move changes which folder passes its rights down, without any rights row being touched.
    move(1900, 1302);
    EXPECT_EQ(mayEdit(1900), 0);
    joins(SEC_ID_ADMINISTRATORS, true);
    EXPECT_EQ(mayEdit(1900), 1);
    // Joining the group must also overturn a remembered no, on an object that was not itself
    // changed.
    EXPECT_EQ(mayEdit(1901), 1);
    joins(SEC_ID_ADMINISTRATORS, false);
    EXPECT_EQ(mayEdit(1901), 0);
    move(1900, 1301);
    EXPECT_EQ(mayEdit(1900), 1);
}

} // namespace
