// Fails an operation's first platform call or allocation, then its second, and so on. Each run must end in a failure
// that has stored nothing, or with the very result of a run without a fault.

#include "host/Installation.h"
#include "support/Allocations.h"
#include "support/Bags.h"
#include "support/Probes.h"
#include "system/Requests.h"
#include "system/StoreWatch.h"

#include <gmock/gmock.h>

#include <algorithm>

#include <dlfcn.h>

namespace {

using testing::IsEmpty;

HRESULT CanUnloadNow()
{
    static void* const module = dlopen((host::ProgramFolder() / "Publication.so").c_str(), RTLD_NOW);
    return reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllCanUnloadNow"))();
}

/// Fails the thread's Nth platform call, and notes whether the module was serving a console request then.
class FailNthCallNoting : public CallInterceptor {
public:
    explicit FailNthCallNoting(int n) noexcept : m_remaining(n) {}

    const char* FailedMethod() const noexcept { return m_failed; }

    /// Whether the failed call came from inside DoHTMLAction: its entry lines before the failure outnumber its exits.
    bool InModule() const
    {
        long open = 0;
        for (std::size_t index = 0; index < m_at; ++index) {
            const SWCharString& line = m_entries.Records()[index].text;
            if (line.find(L"CPublicationPlg::DoHTMLAction") != SWCharString::npos)
                open += line.starts_with(L"IN") ? 1 : -1;
        }
        return open > 0;
    }

private:
    HRESULT Intercept(const char* method) noexcept override
    {
        if (m_failed || --m_remaining != 0)
            return S_OK;
        m_failed = method;
        m_at = m_entries.Records().size();
        return E_INJECTED;
    }

    int m_remaining;
    const char* m_failed = nullptr;
    LogCapture m_entries{"ConsoleRequests"};
    std::size_t m_at = 0;
};

/// The one thing that goes wrong in a run.
class Fault {
public:
    enum class Kind { None, Call, Allocation };

    explicit Fault(Kind kind = Kind::None, int n = 0) noexcept : m_kind(kind), m_n(n) {}

    void During(FunctionRef<void()> operation)
    {
        if (m_kind == Kind::Call) {
            const FailNthCallNoting failure(m_n);
            operation();
            m_failed = failure.FailedMethod();
            m_inModule = m_failed && failure.InModule();
        } else if (m_kind == Kind::Allocation) {
            const FailNthAllocation failure(static_cast<std::size_t>(m_n));
            operation();
            m_failed = failure.Fired() ? "operator new" : nullptr;
        } else {
            operation();
        }
    }

    /// Null when the operation ended before it came to the fault.
    const char* Failed() const noexcept { return m_failed; }
    /// Whether a call failed while the module served a console request.
    bool InModule() const noexcept { return m_inModule; }

private:
    Kind m_kind;
    int m_n;
    const char* m_failed = nullptr;
    bool m_inModule = false;
};

struct Outcome {
    enum class Kind {
        Success,
        Failure,
        /// A page could not be made. That may be the page which follows a commit.
        FailureOutsideCommit,
        /// The page says that the first of two commits stands.
        HalfDone,
    };

    Kind kind;
    /// What a success gave its caller.
    std::string result;
    /// The page warns that the first of two commits may stand.
    bool perhapsHalfDone = false;
};

/// What stands after the first of two commits, which makes an object. The second files it, or deletes another.
StoreChanges FirstCommitOf(StoreChanges complete)
{
    std::erase_if(complete, [](const std::wstring& line) {
        return !line.starts_with(L"+objects new") && !line.starts_with(L"+properties new");
    });
    return complete;
}

class FaultSweep : public testing::Test {
protected:
    using Operation = FunctionRef<Outcome(Fault&)>;

    /// An operation that only `shows` stores nothing, and may go on past any failure.
    void Sweep(Fault::Kind kind, Operation operation, int step = 1, bool shows = false)
    {
        Fault none;
        const Outcome clean = operation(none);
        const StoreChanges complete = m_watch.Undo();
        ASSERT_EQ(clean.kind, Outcome::Kind::Success);
        if (shows) {
            ASSERT_THAT(complete, IsEmpty()) << "the operation stores something";
        } else {
            ASSERT_FALSE(complete.empty() && clean.result.empty()) << "the operation does nothing";
        }

        int failures = 0;
        bool committed = false;
        for (int n = 1; !HasFailure(); n += step) {
            Fault fault(kind, n);
            const Outcome outcome = operation(fault);
            const StoreChanges changes = m_watch.Undo();
            if (!fault.Failed())
                break;

            SCOPED_TRACE(testing::Message() << "number " << n << " failed: " << fault.Failed());
            EXPECT_OK(CanUnloadNow());
            if (outcome.kind == Outcome::Kind::Success) {
                EXPECT_EQ(outcome.result, clean.result);
                EXPECT_EQ(changes, complete);
                continue;
            }
            ++failures;
            if (outcome.kind == Outcome::Kind::HalfDone || (outcome.perhapsHalfDone && !changes.empty())) {
                EXPECT_EQ(changes, FirstCommitOf(complete));
            } else if (outcome.kind == Outcome::Kind::FailureOutsideCommit && (committed || !changes.empty())) {
                committed = true;
                EXPECT_EQ(changes, complete);
            } else {
                EXPECT_THAT(changes, IsEmpty());
            }
        }
        if (!shows) {
            EXPECT_GT(failures, 0);
        }
    }

    TestPlatform m_platform{CompanyObjects()};
    StoreWatch m_watch{m_platform.DataFolder()};
};

// The publication object, as a client of its interfaces uses it.

struct ClientTask {
    const char* name;
    /// Throws at the first failure. Answers what it has read.
    std::string (*run)(const TestPlatform&);

    friend std::ostream& operator<<(std::ostream& out, const ClientTask& task) { return out << task.name; }
};

CComPtr<ISObjectRelativeIDs> List(ISPublication* publication, decltype(&ISPublication::get_Principals) getter)
{
    return Get(publication, getter).OrThrow();
}

void AddTarget(ISPublication* publication, LONG profile)
{
    const auto target =
        Then(Get(publication, &ISPublication::get_ProfileTargets), &ISPublicationProfileTargets::Add).OrThrow();
    ThrowIfFailed(target->put_ProfileID(profile));
    ThrowIfFailed(target->put_TargetID(1401));
    ThrowIfFailed(target->put_Variable(CComBSTR(L"Tongue")));
}

std::string Create(const TestPlatform& platform)
{
    const auto publication = GetInterface<ISPublication>(platform.New(PROGID_PUBLICATION_T)).OrThrow();
    ThrowIfFailed(publication->put_Title(CComBSTR(L"Fresh")));
    ThrowIfFailed(publication->put_OutputFormat(qvOutputFormatPDF));
    ThrowIfFailed(publication->put_ProfileResolutionType(qvWalkMerge));
    ThrowIfFailed(List(publication, &ISPublication::get_Documents)->Add(1401));
    ThrowIfFailed(List(publication, &ISPublication::get_Profiles)->Add(1001));
    ThrowIfFailed(List(publication, &ISPublication::get_CorporateCategories)->Add(1500));
    ThrowIfFailed(publication->Subscribe(1201));
    ThrowIfFailed(publication->Unsubscribe(1202));
    AddTarget(publication, 1001);
    ThrowIfFailed(publication->Save());
    return {};
}

std::string EditLists(const TestPlatform& platform)
{
    const auto publication = platform.OpenPublication(PUBLICATION);
    const auto documents = List(publication, &ISPublication::get_Documents);
    ThrowIfFailed(documents->Clear());
    ThrowIfFailed(documents->Add(1401));
    ThrowIfFailed(List(publication, &ISPublication::get_Profiles)->Delete(CComVariant(L"#1000")));
    ThrowIfFailed(List(publication, &ISPublication::get_CorporateCategories)->Delete(CComVariant(LONG{2})));
    ThrowIfFailed(publication->Subscribe(1202));
    ThrowIfFailed(publication->Unsubscribe(1200));
    AddTarget(publication, 1001);
    ThrowIfFailed(Get(publication, &ISPublication::get_ProfileTargets).OrThrow()->Delete(CComVariant(LONG{1})));
    ThrowIfFailed(publication->Save());
    return {};
}

std::string ResolveScopes(const TestPlatform& platform)
{
    const auto publication = platform.OpenPublication(PUBLICATION);
    std::wstring read;
    const auto addUsers = [&](const IDs& users) {
        for (const LONG user : users)
            read += L' ' + std::to_wstring(user);
        read += L';';
    };
    for (const QvProfileResolutionType type : {qvTreeWalk, qvWalkMerge}) {
        ThrowIfFailed(publication->put_ProfileResolutionType(type));
        for (const auto& scope : GetItems(Get(publication, &ISPublication::get_Scopes).OrThrow()).OrThrow()) {
            for (const auto& value : GetItems(Get(scope, &ISScope::get_ProfileValues).OrThrow()).OrThrow())
                read += Get(value, &ISProfileValue::get_Formula).OrThrow() + L',';
            addUsers(IDsOf(scope, &ISScope::get_Principals));
        }
    }
    addUsers(IDsOf(publication, &ISPublication::get_NoProfileUsers));
    return ToUtf8(read);
}

std::string ReadSubscriptions(const TestPlatform& platform)
{
    const auto publication = platform.OpenPublication(PUBLICATION);
    std::string read;
    for (const LONG user : {SEC_ID_ADMINISTRATOR, 1200, 1201, 1202})
        read += Get(publication, &ISPublication::IsSubscribed, user).OrThrow() != VARIANT_FALSE ? 'y' : 'n';
    return read;
}

constexpr ClientTask CLIENT_TASKS[] = {{"Create", Create},
                                       {"EditLists", EditLists},
                                       {"ResolveScopes", ResolveScopes},
                                       {"ReadSubscriptions", ReadSubscriptions}};

class ClientFaults : public FaultSweep, public testing::WithParamInterface<ClientTask> {
protected:
    void SweepTask(Fault::Kind kind)
    {
        Sweep(kind, [&](Fault& fault) {
            HRESULT hr = E_UNEXPECTED;
            std::string read;
            fault.During([&] { hr = CatchAll([&] { read = GetParam().run(m_platform); }); });
            return Outcome{SUCCEEDED(hr) ? Outcome::Kind::Success : Outcome::Kind::Failure, read};
        });
    }
};

TEST_P(ClientFaults, AnyPlatformCallMayFail)
{
    SweepTask(Fault::Kind::Call);
}

TEST_P(ClientFaults, AnyAllocationMayFail)
{
    SweepTask(Fault::Kind::Allocation);
}

INSTANTIATE_TEST_SUITE_P(, ClientFaults, testing::ValuesIn(CLIENT_TASKS), testing::PrintToStringParamName());

// The console's commands.

Outcome OutcomeOf(const PageAnswer& answer)
{
    const std::string page = answer.Page();
    if (!IsFailure(answer))
        return {Outcome::Kind::Success};
    if (page == "created-but-not-filed")
        return {Outcome::Kind::HalfDone};
    return {page == "com-error" || page == "save-rejected" ? Outcome::Kind::Failure
                                                           : Outcome::Kind::FailureOutsideCommit};
}

class CommandFaults : public FaultSweep, public testing::WithParamInterface<SampleRequest> {
protected:
    void SweepCommand(Fault::Kind kind, int step)
    {
        const auto send = [&](Fault& fault) {
            PageClient client(m_platform, OPERATOR);
            // The last step of a quick schedule stores what an earlier one has set.
            if (GetParam().query.contains("qschedrun"))
                RequestNamed("set_proc/step").Send(client);
            client.aroundConsole = [&](FunctionRef<void()> serve) { fault.During(serve); };
            const PageAnswer answer = GetParam().Send(client);
            EXPECT_TRUE(answer.status == 303 || !answer.body.empty()) << "a blank page, status " << answer.status;
            EXPECT_TRUE(IsExplained(answer)) << "nothing in the error log";
            // The module answers a failure with an error page of its own, or without a page when it cannot write
            // one; a failure that it lets through becomes a server error.
            EXPECT_FALSE(fault.InModule() && answer.status >= 500) << "a server error, status " << answer.status;
            Outcome outcome = OutcomeOf(answer);
            outcome.perhapsHalfDone = GetParam().query.contains("reschedmod") && answer.Contains("beside the old one");
            return outcome;
        };
        const auto& showing = ShowingRequests();
        Sweep(kind, send, step, std::ranges::find(showing, GetParam().name, &SampleRequest::name) != showing.end());
    }
};

TEST_P(CommandFaults, AnyPlatformCallMayFail)
{
    SweepCommand(Fault::Kind::Call, 1);
}

/// A request makes thousands of allocations. All are tried for the creation, and for the others only when
/// VANTOR_SWEEP_ALL is set.
TEST_P(CommandFaults, AnAllocationMayFail)
{
    SweepCommand(Fault::Kind::Allocation, GetParam().name == "new/filed" || std::getenv("VANTOR_SWEEP_ALL") ? 1 : 37);
}

INSTANTIATE_TEST_SUITE_P(Saving, CommandFaults, testing::ValuesIn(SavingRequests()), RequestName);
INSTANTIATE_TEST_SUITE_P(Showing, CommandFaults, testing::ValuesIn(ShowingRequests()), RequestName);

} // namespace
