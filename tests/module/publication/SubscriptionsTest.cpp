/*
 * Subscribing, unsubscribing and asking whether a user receives a publication, checked against the
 * publication's two lists of principals and excluded principals. Most tests write both lists into
 * the properties of a freshly opened publication, make a call on it, and read the lists back
 * through their getters. The failure tests repeat one call over a sweep of rounds and check what
 * is left after each. Only the test with two clients saves, and it therefore resets the stored
 * lists before every round.
 */
#include "PublicationFixture.h"

namespace {

class Subscriptions : public PublicationFixture {
protected:
    /// A publication that has not read its lists yet.
    CComPtr<ISPublication> WithLists(const IDs& principals, const IDs& excluded) const
    {
        auto publication = m_platform.OpenPublication(STORED);
        // Written straight into the properties and not saved, so the next case opens the stored
        // publication without these lists.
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
    // On neither list, on one of them, or on both. From both, Subscribe(-3) has to take the user
    // off the excluded list without adding a second entry to the principals, since the result must
    // equal {-3} and {}.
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
    // Ingrid's own ID wins over her groups: SALES alone lets her receive, SALES with INGRID
    // excluded does not. Excluding a group has no effect, as SALES with INTERNS excluded shows,
    // and administrators as principals do not reach her.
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
    // User 7 is a principal and 8 is excluded, so the lists alone answer for them. Only 9 needs
    // the one query, which names both principals in list order and leaves out the excluded 8.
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
    // Each takes the user off one list, puts it on the other and then records both moves for the commit. Nothing is
    // rolled back, so a failure leaves the lists as they were, in between, or moved but not wholly recorded; never
    // the user on both lists.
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
            // Opened anew in each round, because a failed edit may have left the user on neither
            // list.
            const auto publication = WithLists(c.before.first, c.before.second);
            const HRESULT hr = sweep.Run([&] { return (publication.Get()->*c.edit)(-3); });
            const std::pair<IDs, IDs> lists = ListsOf(publication);
            if (SUCCEEDED(hr))
                EXPECT_EQ(lists, c.after);
            else
                EXPECT_THAT(lists, testing::AnyOf(c.before, std::pair(IDs{}, IDs{}), c.after));
        }
    }
}

TEST_F(Subscriptions, AFailureIsNeverTakenForAnAnswer)
{
    for (CallSweep sweep; sweep.Next();) {
        SCOPED_TRACE(sweep.Round());
        const auto publication = WithLists({SALES}, {TOMAS});
        // Neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so any write by a failing call shows.
        // Ingrid receives through SALES, so a lookup that fails must not come out as a plain no.
        VARIANT_BOOL subscribed = 7;
        const HRESULT hr = sweep.Run([&] { return publication->IsSubscribed(INGRID, &subscribed); });
        EXPECT_EQ(subscribed, SUCCEEDED(hr) ? VARIANT_TRUE : 7);
    }
}

TEST_F(Subscriptions, OfTwoClientsThatMoveOneUserAtOnceTheLaterCommitDecides)
{
    const auto save = [](ISPublication* publication) { ThrowIfFailed(InterfaceOf<ISInfoObject>(publication)->Save()); };
    const std::pair<IDs, IDs> before[] = {{{SALES}, {}}, {{SALES, TOMAS}, {}}, {{SALES}, {TOMAS}}};
    for (const auto& [principals, excluded] : before) {
        for (const bool subscribeLast : {false, true}) {
            const auto start = m_platform.OpenPublication(STORED);
            for (const auto& [getter, ids] : {std::pair(&ISPublication::get_Principals, principals),
                                              std::pair(&ISPublication::get_ExcludedPrincipals, excluded)}) {
                const auto list = Get(start, getter).OrThrow();
                ASSERT_OK(list->Clear());
                for (const LONG id : ids)
                    ASSERT_OK(list->Add(id));
            }
            save(start);

            // Both are opened before either saves, so each edits from the same state. With TOMAS
            // already a principal, Subscribe changes nothing in its own copy, yet when it commits
            // last it must put him back after the other client's save took him off.
            const auto subscriber = m_platform.OpenPublication(STORED);
            const auto unsubscriber = m_platform.OpenPublication(STORED);
            ASSERT_OK(subscriber->Subscribe(TOMAS));
            ASSERT_OK(unsubscriber->Unsubscribe(TOMAS));
            save(subscribeLast ? unsubscriber : subscriber);
            save(subscribeLast ? subscriber : unsubscriber);

            const auto stored = m_platform.OpenPublication(STORED);
            const auto onList = [&](auto getter) { return std::ranges::count(IDsOf(stored, getter), TOMAS) == 1; };
            const std::string state = testing::PrintToString(std::pair(principals, excluded));
            EXPECT_EQ(onList(&ISPublication::get_Principals), subscribeLast) << state;
            EXPECT_EQ(onList(&ISPublication::get_ExcludedPrincipals), !subscribeLast) << state;
            // The commits may move only TOMAS; an entry that neither client touched has to survive
            // both, and once only.
            EXPECT_EQ(std::ranges::count(IDsOf(stored, &ISPublication::get_Principals), SALES), 1) << state;
        }
    }
}

} // namespace
