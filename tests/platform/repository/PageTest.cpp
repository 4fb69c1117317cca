// A page of a query's result reads the same, whichever way the store finds its objects: in one pass over a short range
// of IDs, or one by one.
#include "Helpers.h"
#include "api/Directory.h"

namespace {

using testing::ElementsAreArray;

// Users and groups whose IDs lie together, with a group among the users.
constexpr char OBJECTS[] = R"({
    "profiles": [{"id": 1000, "name": "Region"}, {"id": 1001, "name": "Language"}],
    "groups": [{"id": 1100, "name": "All", "values": {"1000": "N"}},
               {"id": 1201, "name": "Inner", "groups": [1100], "values": {"1001": "nn"}}],
    "users": [{"id": 1200, "name": "ann", "groups": [1100], "values": {"1000": "S"}, "settings": {"LEVEL": 10}},
              {"id": 1202, "name": "bob", "groups": [1100, 1201]},
              {"id": 1203, "name": "cy", "groups": [1201], "values": {"1000": "E", "1001": "en"},
               "settings": {"LEVEL": "high"}},
              {"id": 1204, "name": "di"}]
})";

/// What a principal holds, as a client reads it.
std::wstring Described(ISInfoObject* principal)
{
    // Puts all that is compared into one string, so a single differing ID, value or setting makes
    // two descriptions unequal.
    std::wstring text = std::to_wstring(IdOf(principal)) + L' ' + TitleOf(principal);
    const auto list = [&](const wchar_t* name, const IdVector& ids) {
        text += L' ' + std::wstring(name) + L':';
        for (const LONG id : ids)
            text += L' ' + std::to_wstring(id);
    };
    const auto values = [&](const std::vector<CComPtr<ISPrincipalProfileValue>>& held) {
        text += L" values:";
        for (const auto& value : held) {
            text += L' ' + std::to_wstring(Get(value, &ISPrincipalProfileValue::get_ProfileID).OrThrow()) + L'=' +
                    Get(value, &ISPrincipalProfileValue::get_Formula).OrThrow();
        }
    };
    // Users and groups offer their memberships through different interfaces, so the type is asked
    // first. What is not a user is read as a group, and a failing getter then throws.
    if (GetInterface<ISUserObject>(principal).hr == S_OK) {
        list(L"groups", ReadList(principal, &ISUserObject::get_Groups));
        values(ReadList(principal, &ISUserObject::get_ProfileValues));
    } else {
        list(L"parents", ReadList(principal, &ISUserGroupObject::get_ParentGroups));
        list(L"users", ReadList(principal, &ISUserGroupObject::get_Users));
        values(ReadList(principal, &ISUserGroupObject::get_ProfileValues));
    }
    // A principal without this property gets no level part at all. OBJECTS gives it as a number
    // for one user and as text for another, so AsText brings both to one form.
    const Result<CComVariant> level = GetProperty(principal, L"LEVEL");
    if (level)
        text += L" level: " + AsText(level.Value()).value_or(L"?");
    return text;
}

class PageTest : public testing::Test {
protected:
    // Inside the fixture this name hides the free function Read of the helpers. The descriptions
    // come in the order of the page, which the caller compares as well.
    std::vector<std::wstring> Read(const std::wstring& properties, const IdVector& ids) const
    {
        std::wstring list;
        for (const LONG id : ids)
            AppendSeparated(list, L",", std::to_wstring(id));
        const auto page = RunQuery(m_platform.InfoStore(),
                                   L"SELECT " + properties + L" FROM DX_SYSTEMOBJECTS WHERE PX_ID IN (" + list + L")")
                              .OrThrow();
        std::vector<std::wstring> described;
        for (const auto& object : GetItems(page).OrThrow())
            described.push_back(Described(object));
        return described;
    }

    TestPlatform m_platform{OBJECTS};
};

TEST_F(PageTest, ReadsTheSameWhetherItsObjectsLieTogetherOrApart)
{
    // The administrator's ID lies far from the others, so that each of them is then sought on its own.
    const auto alone = [&](const std::wstring& properties, LONG id) {
        // Takes the second object, which relies on the administrator coming first on the page. If
        // the page holds fewer than two, at() throws instead of giving a wrong description.
        return Read(properties, {SEC_ID_ADMINISTRATOR, id}).at(1);
    };
    // Some lists leave out an ID that lies between their ends, such as 1201 in the second, so an
    // object met in passing must not reach the page. Others mix groups with users.
    const IdVector cases[] = {
        {1200, 1201, 1202, 1203, 1204},
        {1200, 1202, 1203, 1204},
        {1200, 1203},
        {1202, 1203},
        {1100, 1201},
        {1100, 1200, 1203},
    };
    // Once with all properties and once with named ones, since both ways of asking must agree.
    for (const wchar_t* properties : {L"*", L"PX_USERGROUPS, PX_GROUP_MEMBERS, PX_PROFILE_VALUES, LEVEL"}) {
        for (const IdVector& ids : cases) {
            std::vector<std::wstring> expected;
            for (const LONG id : ids)
                expected.push_back(alone(properties, id));
            EXPECT_THAT(Read(properties, ids), ElementsAreArray(expected)) << ToUtf8(properties) << ' ' << ids.front();
        }
    }
    // Comparing the two ways of reading would not notice if both were wrong alike, so two
    // principals are also checked against text written out from OBJECTS.
    EXPECT_EQ(alone(L"*", 1203), L"1203 cy groups: 1201 values: 1000=E 1001=en level: high");
    EXPECT_EQ(alone(L"*", 1201), L"1201 Inner parents: 1100 users: 1202 1203 values: 1001=nn");
}

TEST_F(PageTest, AFilterOnARangeOfIdsKeepsOnlyTheListed)
{
    // 1201 and 1202 exist between the listed IDs and must stay out.
    EXPECT_EQ(m_platform.Find(L"SELECT PX_ID FROM DX_SYSTEMOBJECTS WHERE PX_ID IN (1200, 1203, 1204)"),
              (IdVector{1200, 1203, 1204}));
    // 1201 is listed but is a group, so the second condition drops it.
    EXPECT_EQ(m_platform.Find(L"SELECT PX_ID FROM DX_SYSTEMOBJECTS WHERE PX_ID IN (1200, 1201, 1202) AND PX_OBTYPE = " +
                              std::to_wstring(OBTYPE_USER)),
              (IdVector{1200, 1202}));
    // Group 1100 leads to 1200, 1201 and 1202, and group 1201 to 1202 and 1203. User 1202 is
    // reached twice but given once, and 1204, which is in no group, is absent.
    EXPECT_EQ(m_platform.Find(LR"q(SELECT PX_ID FROM DX_SYSTEMOBJECTS WHERE DESCENDENTS("PX_NAME='UserGroup-User'",
                                  "PX_ID IN (1100, 1201)"))q"),
              (IdVector{1200, 1201, 1202, 1203}));
}

} // namespace
