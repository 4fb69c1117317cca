#include "PublicationFixture.h"

namespace {

class Subscriptions : public PublicationFixture {
protected:
    /// A publication that has not read its lists yet.
    CComPtr<ISPublication> WithLists(const IDs& principals, const IDs& excluded) const
    {
        auto publication = m_platform.OpenPublication(STORED);
        PutList(PropertiesOf(publication), WP_PX_PRINCIPALS_W, principals);
        PutList(PropertiesOf(publication), WP_PX_EXCLUDED_PRINCIPALS_W, excluded);
        return publication;
    }

    static std::pair<IDs, IDs> ListsOf(ISPublication* publication)
    {
        return {IDsOf(publication, &ISPublication::get_Principals),
                IDsOf(publication, &ISPublication::get_ExcludedPrincipals)};
    }
};

TEST_F(Subscriptions, AUserEndsOnExactlyOneOfTheTwoLists)
{
    const std::pair<IDs, IDs> before[] = {{{}, {}}, {{-3}, {}}, {{}, {-3}}, {{-3}, {-3}}};
    for (const auto& [principals, excluded] : before) {
        const auto subscribed = WithLists(principals, excluded);
        ASSERT_OK(subscribed->Subscribe(-3));
        EXPECT_EQ(ListsOf(subscribed), std::pair(IDs{-3}, IDs{}));

        const auto unsubscribed = WithLists(principals, excluded);
        ASSERT_OK(unsubscribed->Unsubscribe(-3));
        EXPECT_EQ(ListsOf(unsubscribed), std::pair(IDs{}, IDs{-3}));
    }
}

TEST_F(Subscriptions, AUserReceivesItByIDOrThroughAGroupUnlessExcludedByID)
{
    const struct {
        IDs principals;
        IDs excluded;
        bool receives;
    } cases[] = {
        {{}, {}, false},
        {{INGRID}, {}, true},
        {{INGRID}, {INGRID}, false},
        {{TOMAS}, {}, false},
        {{TOMAS, NORTH}, {}, true},
        {{SALES}, {}, true},
        {{SALES}, {INGRID}, false},
        {{SALES}, {INTERNS}, true},
        {{SEC_ID_ADMINISTRATORS}, {}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Get(WithLists(c.principals, c.excluded), &ISPublication::IsSubscribed, INGRID).OrThrow(),
                  ToVariantBool(c.receives))
            << testing::PrintToString(std::pair(c.principals, c.excluded));
    }
}

TEST_F(Subscriptions, OnlyTheGroupsAreLookedUpInTheRepository)
{
    const auto publication = WithLists({7, 5}, {8});
    const LogCapture log("repository:0");
    for (const LONG user : {7, 8, 9})
        ASSERT_OK(Get(publication, &ISPublication::IsSubscribed, user).hr);
    EXPECT_THAT(log.Lines(),
                testing::ElementsAre(testing::EndsWith(
                    L" select top 1 px_id from dx_systemobjs where px_kind = 'UserGroup' and px_id in (7,5) "
                    L"and Ancestors(\"PX_NAME = 'UserGroup-User'\", \"PX_ID = 9\")")));
}

TEST_F(Subscriptions, AFailedEditStopsWhereItFailed)
{
    using Edit = HRESULT (ISPublication::*)(LONG) noexcept;
    // Each takes the user off one list and puts it on the other. Nothing is rolled back.
    const struct {
        Edit edit;
        std::pair<IDs, IDs> before;
        std::pair<IDs, IDs> after;
    } cases[] = {
        {&ISPublication::Subscribe, {{}, {-3}}, {{-3}, {}}},
        {&ISPublication::Unsubscribe, {{-3}, {}}, {{}, {-3}}},
    };
    for (const auto& c : cases) {
        for (CallSweep sweep; sweep.Next();) {
            SCOPED_TRACE(sweep.Round());
            const auto publication = WithLists(c.before.first, c.before.second);
            const HRESULT hr = sweep.Run([&] { return (publication.Get()->*c.edit)(-3); });
            const std::pair<IDs, IDs> lists = ListsOf(publication);
            if (SUCCEEDED(hr))
                EXPECT_EQ(lists, c.after);
            else
                EXPECT_THAT(lists, testing::AnyOf(c.before, std::pair(IDs{}, IDs{})));
        }
    }
}

TEST_F(Subscriptions, AFailureIsNeverTakenForAnAnswer)
{
    for (CallSweep sweep; sweep.Next();) {
        SCOPED_TRACE(sweep.Round());
        const auto publication = WithLists({SALES}, {TOMAS});
        VARIANT_BOOL subscribed = 7;
        const HRESULT hr = sweep.Run([&] { return publication->IsSubscribed(INGRID, &subscribed); });
        EXPECT_EQ(subscribed, SUCCEEDED(hr) ? VARIANT_TRUE : 7);
    }
}

} // namespace
