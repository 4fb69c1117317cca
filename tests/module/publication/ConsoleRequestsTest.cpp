/*
 * Sends console page requests to a publication's DoHTMLAction and checks the page, the redirect or
 * the reported error. Send puts the parameters on a query string, runs the action on the stored
 * publication and returns the page together with the HRESULT. The last test calls the fixture's
 * new publication directly, because it has to pass a null request or one with a facet withheld.
 */
#include "PublicationFixture.h"

#include "support/PageClient.h"

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

class ConsoleRequests : public PublicationFixture {
protected:
    PageAnswer Send(LONG action, std::string_view parameters)
    {
        const auto request = m_client.MakeRequest("infoobject.dkp?" + std::string(parameters));
        const HRESULT hr = m_platform.Open(STORED)->DoHTMLAction(request, action, nullptr);
        PageAnswer answer = PageClient::AnswerOf(request);
        // The result travels with the page instead of being thrown, so a test can compare it with
        // E_FAIL.
        answer.result = hr;
        return answer;
    }

    PageClient m_client{m_platform};
};

/// A request that shows only some of another request's facets.
class PartialRequest : public Implements<IWASRequest> {
public:
    PartialRequest(IWASRequest* whole, REFIID missing) : m_whole(whole), m_missing(missing) {}

private:
    HRESULT QueryOtherInterface(REFIID riid, void** ppv) noexcept override
    {
        return riid == m_missing ? E_NOINTERFACE : m_whole->QueryInterface(riid, ppv);
    }

    CComPtr<IWASRequest> m_whole;
    IID m_missing;
};

TEST_F(ConsoleRequests, TheTwoInstanceActionsOpenTheirTabs)
{
    for (const auto& [action, tab] :
         {std::pair{ACTION_INSTANCES, "inst"}, {ACTION_INSTANCE_LIMITS, "instance_limits"}}) {
        const PageAnswer answer = Send(action, "id=1900");
        EXPECT_OK(answer.result);
        EXPECT_THAT(answer.RedirectTarget(), Not(IsEmpty()));
        // The instance action must give the same page as the general command with the tab spelled
        // out, for example "id=1900&tab=inst" for ACTION_INSTANCES.
        EXPECT_EQ(answer.body, Send(ACTION_COMMAND, std::string("id=1900&tab=") + tab).body);
    }
}

TEST_F(ConsoleRequests, ANewObjectStartsTheWizardUnlessThereIsACommand)
{
    const PageAnswer wizard = Send(ACTION_NEW_OBJECT, "id=0");
    EXPECT_OK(wizard.result);
    EXPECT_THAT(wizard.body, HasSubstr("cmd=newpubprop"));

    EXPECT_EQ(Send(ACTION_NEW_OBJECT, "id=0&cmd=unheard").result, E_FAIL);
    EXPECT_EQ(Send(ACTION_COMMAND, "id=1900&cmd=unheard").result, E_FAIL);
}

TEST_F(ConsoleRequests, ARequestThatCannotBeServedIsReported)
{
    const auto send = [&](LONG action, REFIID missing) {
        const auto request = MakeObject<PartialRequest>(m_client.MakeRequest("infoobject.dkp"), missing);
        return Reported(m_publication->DoHTMLAction(request, action, nullptr));
    };
    EXPECT_EQ(Reported(m_publication->DoHTMLAction(nullptr, ACTION_COMMAND, nullptr)), NULL_POINTER);
    EXPECT_EQ(send(0, IWASErrorLog::iid), (Report{E_FAIL, 49121, CLSID_Publication, IID_ISInfoObject}));
    // GUID_NULL withholds nothing the publication asks for, so action 0 gets past the missing
    // error log above and ends in E_NOTIMPL.
    EXPECT_EQ(send(0, GUID_NULL), (Report{E_NOTIMPL, 49123, CLSID_Publication, IID_ISInfoObject}));
    EXPECT_EQ(send(ACTION_NEW_OBJECT, IWASUrlData::iid), (Report{E_FAIL, 49118, CLSID_Publication, IID_ISInfoObject}));
}

} // namespace
