// What the console makes of a form beyond what the page that takes it does: a form names its page, acts once, and
// is handed back with what was typed when its session had ended.
#include "console/Console.h"

#include "platform/console/Fixture.h"
#include "support/Forms.h"

#include <barrier>
#include <thread>

namespace {

using console::Method;
using console::Request;
using console::Response;
using console::Status;
using testing::HasSubstr;

const std::string PROPERTIES = PageClient::Command(PUBLICATION, "prop");
// A complete form with the title that the publication already has. Tests lay their changes over it
// using With, so a save changes only what the test names.
const Fields GENERAL{{"title", "By region"}, {"description", ""}, {"format", "0"}, {"resolution", "0"}};

// Gives an empty string when the header is missing, so a comparison with an expected value fails
// without a separate check. The name must match in case too.
std::string HeaderOf(const Response& response, std::string_view name)
{
    const auto found = std::ranges::find(response.headers, name, &console::Header::name);
    return found == response.headers.end() ? "" : found->value;
}

// Hands requests straight to the console instead of using a PageClient, so a test can choose the
// session of each request and send from several threads.
class Saves : public ConsoleFixture {
protected:
    // Target is given without the leading "/admin/", which is added here.
    Response Send(Method method, const std::string& target, const std::wstring& session, const Fields& form = {})
    {
        Request request(method, "/admin/" + target);
        request.cookies.Add(console::SESSION_COOKIE, session);
        for (const auto& [name, value] : form)
            request.form.Add(FromUtf8(name), FromUtf8(value));
        request.referer = "http://localhost/admin/" + target;
        return console.Serve(request);
    }

    // Opens the publication on each call, so it shows what is stored and not what a page claims.
    std::wstring Title() const { return Get(platform.Open(PUBLICATION), &ISInfoObject::get_Title).OrThrow(); }
    std::vector<LONG> Instances() const
    {
        return platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_INSTANCE = 1 AND PX_PARENTID = 1900");
    }

    // Must stand before token, which is opened from this console's sessions while the members are
    // initialised in order.
    console::Console console{platform.Repository().SessionManager()};
    const std::wstring token = console.Sessions().Open(platform.Session());
};

// Each row leaves out or falsifies one of the two fields by which a form names its page, and the
// answer must quote the name of that field.
TEST_F(Saves, AFormThatNamesNoPageIsRefusedAndStoresNothing)
{
    // Taken from a page that was really served, so the refusals below are due to the one field at
    // fault.
    const Fields page = ConsoleFieldsOf(Send(Method::Get, PROPERTIES, token).body);
    const Fields renamed = With(GENERAL, {{"title", "Renamed"}});
    const struct {
        Fields changes;
        const char* named;
    } refused[] = {
        {{{"formkey", page.at("formkey")}}, "pageversion"},
        {{{"formkey", page.at("formkey")}, {"pageversion", "99999999"}}, "pageversion"},
        {{{"pageversion", page.at("pageversion")}}, "formkey"},
    };
    for (const auto& [changes, named] : refused) {
        const Response answer = Send(Method::Post, PROPERTIES, token, With(renamed, changes));
        EXPECT_EQ(answer.status, Status::BadRequest) << named;
        EXPECT_THAT(answer.body, HasSubstr(std::string("&quot;") + named + "&quot;"));
    }
    EXPECT_EQ(Title(), L"By region");
    // With both fields the same form is saved, which shows that nothing else was wrong with it.
    // Its formkey was already sent in two refused forms, so a refusal does not use the key up.
    EXPECT_EQ(Send(Method::Post, PROPERTIES, token, With(renamed, page)).status, Status::SeeOther);
    EXPECT_EQ(Title(), L"Renamed");
}

// Run now, Schedule and Create, each sent twice from one page, one after the other and at the same moment.
TEST_F(Saves, AFormThatMakesSomethingActsOnce)
{
    // Finds the publications by the title that the create form sends.
    const auto publications = [&] { return platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_NAME = 'Once'"); };
    const std::string creation =
        "infoobject.dkp?action=-7&obtype=QuarlinVantor.Publication&cmd=new&doaction=yes&id=1300";
    // made counts what the row creates, so the rows can share one check: the count goes up by one,
    // however often the form is sent.
    const struct {
        const char* name;
        std::string page;
        std::string submit;
        Fields form;
        std::function<std::size_t()> made;
    } cases[] = {
        {"run now", "history?id=1900", PageClient::Command(PUBLICATION, "run"), {}, [&] { return Instances().size(); }},
        {"schedule", PageClient::Command(PUBLICATION, "recurr"),
         PageClient::Command(PUBLICATION, "set_recurr", "qschedrun=direct"), RecurrenceFields(),
         [&] { return Instances().size(); }},
        {"create",
         creation,
         creation,
         {{"title", "Once"}, {"desc", ""}, {"keywords", ""}, {"categories", ""}},
         [&] { return publications().size(); }},
    };
    for (const auto& [name, page, submit, form, made] : cases) {
        SCOPED_TRACE(name);
        for (const bool atOnce : {false, true}) {
            const std::size_t before = made();
            // The page is fetched again for each round, because a key that has acted once would
            // make nothing more. Both sendings carry the same fields and so the same key.
            const Fields sent = With(form, ConsoleFieldsOf(Send(Method::Get, page, token).body));
            // The two extra fields are formkey and pageversion. Without them the sendings would be
            // refused and the test would say little about acting once.
            ASSERT_EQ(sent.size(), form.size() + 2);
            // Sized beforehand so that each thread writes to its own element and no lock is
            // needed.
            std::vector<Response> answers(2);
            // For two threads the barrier holds the first until the second arrives. With a count
            // of one it lets each call in the sequential round straight through.
            std::barrier bothReady(atOnce ? 2 : 1);
            const auto send = [&, target = submit](int sending) {
                bothReady.arrive_and_wait();
                answers[sending] = Send(Method::Post, target, token, sent);
            };
            if (atOnce) {
                // Both threads are joined at the end of this block, so the answers are complete
                // before they are read.
                std::jthread first(send, 0);
                std::jthread second(send, 1);
            } else {
                send(0);
                send(1);
            }
            EXPECT_EQ(made(), before + 1) << (atOnce ? "at once" : "one after the other");
            for (const Response& answer : answers)
                EXPECT_LT(answer.status, Status::InternalError) << answer.body;
            // At the same moment either sending may come first, so the redirect is demanded only
            // where the order is known.
            if (!atOnce) {
                EXPECT_EQ(answers[1].status, Status::SeeOther) << "the second sending leads to what the first did";
            }
        }
    }
}

TEST_F(Saves, AFormSentAfterItsSessionEndedIsHandedBackWithWhatWasTyped)
{
    // The page must be fetched while the session still lives; closing it comes between reading the
    // form and sending it.
    const Fields page = ConsoleFieldsOf(Send(Method::Get, PROPERTIES, token).body);
    console.Sessions().Close(token);
    // Long enough to show that a large text is kept whole across the logon, not just a short
    // title.
    const std::string typed(50'000, 't');
    const Response logon =
        Send(Method::Post, PROPERTIES, token, With(With(GENERAL, {{"title", "Typed"}, {"description", typed}}), page));
    EXPECT_EQ(logon.status, Status::Forbidden);
    EXPECT_EQ(Title(), L"By region") << "nothing is saved";
    // Holds positions inside logon.body, so logon has to outlive it.
    std::smatch next;
    ASSERT_TRUE(
        std::regex_search(logon.body, next, std::regex(R"re(name="next" value="(/admin/resume\?typed=[0-9a-f]+)")re")));

    // After the logon, the form holds what was typed, and nothing has been saved until it is sent.
    const std::wstring again = console.Sessions().Open(platform.Session());
    // Send adds "/admin/" itself, so it is cut off here: "/admin/resume?typed=1f" becomes
    // "resume?typed=1f".
    const std::string resume = next[1].str().substr(std::string_view("/admin/").size());
    const Response handedBack = Send(Method::Get, resume, again);
    EXPECT_EQ(handedBack.status, Status::Ok);
    EXPECT_THAT(handedBack.body, testing::ContainsRegex(R"(name="title"[^>]* value="Typed")"));
    EXPECT_THAT(handedBack.body, HasSubstr(typed));
    EXPECT_THAT(handedBack.body, HasSubstr("handed-back"));
    EXPECT_EQ(Title(), L"By region");
    // The form that was handed back carries the old page's key into the new session, so a change
    // made by somebody else in the meantime can still be noticed.
    const Fields carried = ConsoleFieldsOf(handedBack.body);
    EXPECT_EQ(carried.at("formkey"), page.at("formkey")) << "it is judged against the page that it was typed on";

    // Sent under the new session with the fields carried over, the form is saved like any other.
    // Only now does the title change.
    EXPECT_EQ(Send(Method::Post, PROPERTIES, again, With(With(GENERAL, {{"title", "Typed"}}), carried)).status,
              Status::SeeOther);
    EXPECT_EQ(Title(), L"Typed");
    // Handed back once: another user, or a second look, finds nothing.
    EXPECT_EQ(HeaderOf(Send(Method::Get, resume, again), "Location"), "/admin/home");
}

TEST_F(Saves, ARefusedTextComesBackInItsFormWithTheReasonBesideIt)
{
    const Fields page = ConsoleFieldsOf(Send(Method::Get, PROPERTIES, token).body);
    // The description is valid and long; the title alone is at fault, because of its line break.
    // Refusing one field must not lose the other.
    const std::string typed(20'000, 'x');
    const Response refused = Send(Method::Post, PROPERTIES, token,
                                  With(With(GENERAL, {{"title", "Two\nlines"}, {"description", typed}}), page));
    EXPECT_EQ(refused.status, Status::BadRequest);
    EXPECT_THAT(refused.body, HasSubstr("handed-back"));
    EXPECT_THAT(refused.body, HasSubstr(typed)) << "the form still holds what was typed";
    // The pattern stops at the next tag, so the reason has to stand in the very element that is
    // marked for the title.
    EXPECT_THAT(refused.body, testing::ContainsRegex(R"(data-refused="title">[^<]*line end)"));
    EXPECT_EQ(Title(), L"By region");
}

TEST_F(Saves, ASaveOfWhatWasDeletedSinceItsPageSaysSo)
{
    const std::string reschedule = PageClient::Command(PENDING_INSTANCE, "get_proc", "reschedmod=true");
    // Starts the rescheduling run, so that the step read next belongs to it.
    Send(Method::Get, PageClient::Command(PENDING_INSTANCE, "quickschedframe", "reschedmod=true"), token);
    // Read while the instance still exists, so the form is valid in itself and only the deletion
    // can stand in its way.
    const Fields page = ConsoleFieldsOf(Send(Method::Get, reschedule, token).body);
    const auto store = platform.InfoStore();
    const auto found = RunQuery(store, L"SELECT * FROM DX_INFOOBJECTS WHERE PX_ID = 2000").OrThrow();
    // Deletes behind the console's back, through the store. The query gives the one instance, and
    // Commit carries the deletion out.
    ThrowIfFailed(found->Delete(CComVariant(1)));
    ThrowIfFailed(store->Commit(found));

    const Response answer = Send(Method::Post, PageClient::Command(PENDING_INSTANCE, "set_proc", "reschedmod=true"),
                                 token, With({{"serverPref", "first"}}, page));
    // The loss is reported as a conflict with a page of its own. As the instance can no longer be
    // shown, the link leads to the history of the publication that it belonged to.
    EXPECT_EQ(answer.status, Status::Conflict);
    EXPECT_THAT(answer.body, HasSubstr(R"(data-page="object-deleted")"));
    EXPECT_THAT(answer.body, HasSubstr(R"(href="AdminFrameset.jsp?id=1900&amp;seltab=History")"))
        << "a way to what held it";
}

} // namespace
