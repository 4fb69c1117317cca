// An instance that is running or has ended keeps the schedule that it ran with: no form, pause or resume changes it.

#include "system/Requests.h"
#include "system/StoreWatch.h"

#include <gmock/gmock.h>

namespace {

using testing::IsEmpty;

struct Instance {
    LONG id;
    const char* state;
    // Decides what is expected of a submit: a refusal with 409, or a status below 400.
    bool hasRun;
};

constexpr Instance INSTANCES[] = {
    {2000, "pending", false}, {2001, "paused", false}, {2002, "succeeded", true},
    {2003, "failed", true},   {2004, "running", true},
};

class RunInstances : public testing::Test {
protected:
    /// The request made to change the instance: a form's submit on the instance's own page, or a pause or resume of
    /// it from its publication's.
    static SampleRequest Aimed(SampleRequest request, LONG instance)
    {
        // The request is a copy, so the shared list stays as it is. A set_ command gets the
        // instance's id in place of 1900, while pause and resume get a new form, such as "2002*".
        const std::string id = std::to_string(instance);
        if (request.query.at("cmd").starts_with("set_"))
            request.query["id"] = id;
        else
            request.form = Fields{{"checkedItems", id + "*"}};
        return request;
    }

    /// The submits that change a schedule, each of them once.
    static std::vector<SampleRequest> SchedulingSubmits()
    {
        std::vector<SampleRequest> submits;
        for (const SampleRequest& request : SavingRequests()) {
            // Looked up with count first, since at would throw for a query without a command.
            const std::string command = request.query.count("cmd") != 0 ? request.query.at("cmd") : "";
            if ((command.starts_with("set_") || command == "pause" || command == "resume") &&
                request.query.count("reschedmod") == 0)
                submits.push_back(request);
        }
        return submits;
    }

    TestPlatform m_platform{CompanyObjects()};
    // The comma expression is there for the import. Members are initialized in the order of their
    // declaration, so instance 2004 is in the store before m_watch is made.
    const bool m_running =
        (m_platform.Import(R"({"instances": [{"id": 2004, "name": "Running", "parent": 1900, "status": "running"}]})"),
         true);
    StoreWatch m_watch{m_platform.DataFolder()};
    PageClient m_client{m_platform};
};

TEST_F(RunInstances, KeepTheScheduleThatTheyRanWith)
{
    const std::vector<SampleRequest> submits = SchedulingSubmits();
    // Keeps the test from passing with nothing to send if the filter stops matching. At present 15
    // submits get through, which makes 75 requests.
    ASSERT_GE(submits.size(), 10U);
    for (const SampleRequest& submit : submits) {
        for (const Instance& instance : INSTANCES) {
            SCOPED_TRACE(submit.name + " on the " + instance.state + " instance");
            const PageAnswer answer = Aimed(submit, instance.id).Send(m_client);
            // Undone after each request, so that a change accepted for the pending instance does
            // not carry over to the next submit.
            const StoreChanges changes = m_watch.Undo();
            if (instance.hasRun) {
                EXPECT_EQ(answer.status, 409);
                EXPECT_EQ(answer.Page(), "instance-has-run");
                EXPECT_TRUE(answer.Contains("This instance has already run"));
                EXPECT_THAT(changes, IsEmpty());
            } else {
                EXPECT_LT(answer.status, 400) << answer.body;
            }
        }
    }
}

TEST_F(RunInstances, CanStillBeRescheduled)
{
    for (const Instance& instance : INSTANCES) {
        SCOPED_TRACE(instance.state);
        // Only the refusal for having run is ruled out; other failures would pass here.
        EXPECT_NE(Aimed(RequestNamed("set_proc/reschedule"), instance.id).Send(m_client).status, 409);
        m_watch.Undo();
    }
}

TEST_F(RunInstances, AreNotChangedTogetherWithOthers)
{
    SampleRequest pause = RequestNamed("pause");
    // One instance is pending and one has succeeded. The whole request has to be refused, with
    // 2000 left unpaused too.
    pause.form = Fields{{"checkedItems", "2000*2002"}};
    EXPECT_EQ(pause.Send(m_client).status, 409);
    EXPECT_THAT(m_watch.Undo(), IsEmpty());
}

} // namespace
