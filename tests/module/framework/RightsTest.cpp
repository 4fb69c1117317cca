#include "BasicPage/Rights.h"

#include "BasicPage/BasicPage.h"
#include "api/Directory.h"
#include "support/PageCall.h"
#include "support/Probes.h"

#include <gmock/gmock.h>

namespace {

constexpr LONG OWNER = 1200;
constexpr LONG COLLEAGUE = 1201;
constexpr LONG DEPUTY = 1202;
constexpr LONG DOCUMENT = 1400;

class Rights : public testing::Test {
protected:
    TestPlatform platform{R"({
        "groups": [{"id": 1100, "name": "Staff"}, {"id": 1101, "name": "Deputies", "groups": [12]},
                   {"id": 1102, "name": "Night deputies", "groups": [1100, 1101]}],
        "users": [{"id": 1200, "name": "owner", "groups": [1100]}, {"id": 1201, "name": "colleague", "groups": [1100]},
                  {"id": 1202, "name": "deputy", "groups": [1102]}],
        "documents": [{"id": 1400, "name": "Document", "owner": 1200}],
        "rights": [{"principal": 1100, "object": 1400, "rights": [3, 536870918]}]})"};
    PageClient client{platform};
    const PageCall call{client};

    /// Runs `granted` with each of its platform calls failing in turn, and then with none.
    template <class Check>
    static void ExpectNoGrantFromAFailure(Check granted)
    {
        for (int n = 1;; ++n) {
            const FailNthCall failure(n);
            const bool answer = granted();
            EXPECT_NE(answer, failure.Fired()) << "call " << n;
            if (!failure.Fired())
                break;
        }
    }
};

TEST_F(Rights, TheOwnerFormHoldsForTheOwnerAlone)
{
    const auto withoutOwnerId = [&](LONG user) {
        const auto found = RunQuery(platform.InfoStore(user), L"SELECT PX_NAME FROM DX_INFOOBJECTS WHERE PX_ID = 1400");
        return GetItemAt(found.Value(), 1).OrThrow();
    };
    EXPECT_TRUE(MayEdit(withoutOwnerId(OWNER)));
    EXPECT_TRUE(CheckObjectRight(withoutOwnerId(OWNER), RIGHT_EDIT, false)) << "the platform answers for the owner";
    EXPECT_FALSE(CheckObjectRight(withoutOwnerId(COLLEAGUE), RIGHT_EDIT, false));
    EXPECT_TRUE(CheckObjectRight(withoutOwnerId(COLLEAGUE), RIGHT_EDIT | RIGHT_OWNER_FORM, false));
    EXPECT_FALSE(MayEdit(withoutOwnerId(COLLEAGUE)));
    EXPECT_TRUE(MayEdit(withoutOwnerId(DEPUTY)));
    EXPECT_FALSE(MayEdit(nullptr));
}

TEST_F(Rights, ACheckThatCannotBeMadeDoesNotGrant)
{
    const auto document = platform.Open(DOCUMENT, OWNER);
    const auto session = platform.Session(OWNER);
    const auto check = [&](LONG right) {
        return CBasicPage::CheckSecurity(call.page, session, right, DOCUMENT, PROGID_FULLCLIENT_T).Or({});
    };
    EXPECT_FALSE(check(RIGHT_ADD));
    ExpectNoGrantFromAFailure([&] { return check(RIGHT_VIEW); });
    ExpectNoGrantFromAFailure([&] { return CheckObjectRight(document, RIGHT_EDIT | RIGHT_OWNER_FORM, true); });
}

TEST_F(Rights, AdministratorsAreFoundThroughNestedGroups)
{
    const auto repository = platform.InfoStore();
    for (const auto& [principal, expected] :
         {std::pair{1, false}, {2, true}, {12, true}, {DEPUTY, true}, {OWNER, false}, {7777, false}})
        EXPECT_EQ(CBasicPage::IsInAdminsitrators(repository, principal, nullptr), expected) << principal;

    const auto session = platform.Session(DEPUTY);
    EXPECT_TRUE(CBasicPage::IsCurrentUserInAdministrators(session, nullptr));
    const FailNthCall failure(1, "Query");
    EXPECT_FALSE(CBasicPage::IsCurrentUserInAdministrators(session, call.log));
    EXPECT_THAT(call.Answer().errorLog, testing::ElementsAre(testing::HasSubstr("CBasicPage::IsInAdminsitrators")));
}

TEST_F(Rights, TheWalkOverGroupsEndsOnACycle)
{
    platform.Import(R"({"groups": [{"id": 1103, "name": "Interns", "groups": [1100]}]})");
    const auto staff = platform.Open(1100);
    const auto parents = Then(GetInterface<ISUserGroupObject>(staff), &ISUserGroupObject::get_ParentGroups).OrThrow();
    ASSERT_OK(parents->Add(1103));
    ASSERT_OK(staff->Save());
    EXPECT_FALSE(CBasicPage::IsInAdminsitrators(platform.InfoStore(), OWNER, nullptr));
}

TEST_F(Rights, ARightIsFoundByTheMessageThatNamesIt)
{
    const std::tuple<const wchar_t*, Message<>, HRESULT, LONG> cases[] = {
        {PROGID_FOLDER_W, MSG_RIGHT_SET_DESTINATION, S_OK, RIGHT_SET_DESTINATION},
        {PROGID_FOLDER_W, MSG_PUBLICATION, S_FALSE, -1},
        {L"Unknown", MSG_RIGHT_ADD, E_ITEM_NOT_FOUND, -1},
    };
    for (const auto& [kind, name, hr, expected] : cases) {
        LONG right = -1;
        EXPECT_EQ(FindRightIdWithResourceId(platform.Session(), kind, static_cast<LONG>(name.number), right), hr);
        EXPECT_EQ(right, expected);
    }
}

TEST_F(Rights, ACountQueryAnswersItsNumber)
{
    const auto count = [&](const wchar_t* tail) {
        return CBasicPage::GetAggregateCount(call.page, platform.InfoStore(), tail);
    };
    EXPECT_EQ(count(L"FROM DX_SYSTEMOBJECTS WHERE PX_ID > 1199").OrThrow(), 3);
    EXPECT_FALSE(count(L"FROM"));
    EXPECT_THAT(call.Answer().errorLog, testing::ElementsAre(testing::HasSubstr("CBasicPage::GetAggregateCount")));
}

} // namespace
