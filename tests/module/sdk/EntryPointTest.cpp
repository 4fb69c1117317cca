/*
 * Checks what a guarded COM method does around its body: it writes trace lines on entry and exit,
 * turns exceptions into results, and sets and restores thread state. A small COM class defined
 * here sends its methods through GuardedCall, and the fixture holds one such object and builds the
 * expected trace text from its address. Tests of the trace open a LogCapture before the call they
 * observe, then compare its lines, assertions or records. The remaining tests cover module locking
 * and the converters that turn arguments into trace text.
 */
#include "common/EntryPoint.h"

#include "com/ErrorInfo.h"
#include "com/Result.h"
#include "common/scomobjectbase.h"
#include "support/Allocations.h"
#include "support/Probes.h"
#include "vklib/Resources.h"

#include <gmock/gmock.h>

#include <stdexcept>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr CLSID CLSID_Greeter = Guid(L"{5C0B1A00-0000-4000-8000-000000000031}");
constexpr LCID GERMAN = 0x0407;

struct IGreeter : IUnknown {
    static constexpr IID iid = Guid(L"{5C0B1A00-0000-4000-8000-000000000032}");

    virtual HRESULT Greet(LONG times, BSTR name, BSTR* greeting) noexcept = 0;
};

class Greeter : public SComObjectBase, public IGreeter {
public:
    using Interfaces = InterfaceMap<IGreeter>;

    explicit Greeter(LCID locale = GERMAN) { m_ObjectLocale = locale; }

    HRESULT Greet(LONG times, BSTR name, BSTR* greeting) noexcept override
    {
        // Out marks an argument whose target has no valid content until the method succeeds, so
        // the entry line and the exit line of a failure show it as [].
        const auto arguments = Traced(times, In(TraceBstr, name), Out(TraceBstrPtr, greeting));
        return GuardedCall("Greeter::Greet", arguments, [&](Call& call) {
            // The null check runs inside the guarded body, so the entry line is already written
            // when it fails.
            if (!greeting)
                return call.NullPointer(L"Invalid pointer greeting", CLSID_Greeter);
            // With times at 0 or below, greeting is left untouched; two tests rely on this, one
            // for an uninitialised BSTR and one for counting allocations.
            return times > 0 ? CopyToBstr(L"Hello", greeting) : E_INVALIDARG;
        });
    }

    // Traced() without arguments leaves nothing after the last tab of the trace line. The body
    // comes from the test, so a test can throw or call Exit from within the guard.
    HRESULT Run(FunctionRef<HRESULT(Call&)> body) const noexcept { return GuardedCall("Greeter::Run", Traced(), body); }
};

class EntryPoint : public testing::Test {
protected:
    SWCharString Line(std::wstring_view direction, std::wstring_view method, std::wstring_view values) const
    {
        return Concat({direction, L":\t[Greeter::", method, L"]\t[", TracePointer(m_greeter.Get()), L"]\t", values});
    }

    const ObjectPtr<Greeter> m_greeter = MakeObject<Greeter>();
    // Looks like a message insert, and must still appear unchanged in the trace lines.
    const CComBSTR m_name{L"%1"};
};

TEST_F(EntryPoint, WritesTwoLinesAndReadsAnOutArgumentOnlyAfterASuccess)
{
    const LogCapture log("EntryPointTest");
    // A lone wchar_t has no length prefix in front of it, so tracing it as a BSTR would read
    // memory outside the variable. The failed call must therefore show [] on its exit line.
    wchar_t notABstr = L'x';
    BSTR uninitialised = &notABstr;
    EXPECT_EQ(m_greeter->Greet(0, m_name, &uninitialised), E_INVALIDARG);
    EXPECT_OK(Get(m_greeter, &IGreeter::Greet, 2, m_name).hr);

    // Results appear as signed decimals: E_INVALIDARG, 0x80070057, is written as -2147024809.
    EXPECT_THAT(log.Lines(), ElementsAre(Line(L"IN", L"Greet", L"[-]\t[0] [%1] []"),
                                         Line(L"OUT", L"Greet", L"[-2147024809]\t[0] [%1] []"),
                                         Line(L"IN", L"Greet", L"[-]\t[2] [%1] []"),
                                         Line(L"OUT", L"Greet", L"[0]\t[2] [%1] [Hello]")));
    EXPECT_EQ(log.Records().front().level, 3);
}

TEST_F(EntryPoint, AssertsAndReportsANullPointerWithoutAnExitLine)
{
    const LogCapture log;
    EXPECT_EQ(m_greeter->Greet(1, nullptr, nullptr), E_POINTER);
    EXPECT_THAT(log.Lines(), ElementsAre(Line(L"IN", L"Greet", L"[-]\t[1] [] []")));
    EXPECT_THAT(log.Assertions(), ElementsAre(L"false"));
    EXPECT_EQ(log.Records().back().message, L"Invalid pointer greeting");
    // The record carries the place of the NullPointer call, which is in Greet above, hence this
    // very file.
    EXPECT_STREQ(log.Records().back().where.file, __FILE__);

    const ErrorInfo report = GetErrorInfo().value();
    EXPECT_EQ(std::tie(report.result, report.message, report.classId, report.interfaceId),
              std::tuple(E_POINTER, 42505U, CLSID_Greeter, GUID_NULL));
}

TEST_F(EntryPoint, TurnsAnExceptionIntoItsResultAndWritesTheExitLineOnce)
{
    EXPECT_EQ(m_greeter->Run([](Call&) -> HRESULT { throw std::length_error("long"); }), E_OUTOFMEMORY);
    EXPECT_EQ(m_greeter->Run([](Call&) -> HRESULT { throw 1; }), E_UNEXPECTED);

    const LogCapture log;
    // Exit writes the exit line and hands E_FAIL back, then ThrowIfFailed throws it. The guard
    // must turn the exception into E_FAIL again without adding a second OUT line.
    EXPECT_EQ(m_greeter->Run([](Call& call) { return ThrowIfFailed(call.Exit(E_FAIL)); }), E_FAIL);
    EXPECT_THAT(log.Lines(), ElementsAre(Line(L"IN", L"Run", L"[-]\t"), Line(L"OUT", L"Run", L"[-2147467259]\t")));
}

TEST_F(EntryPoint, AllocatesNothingWhileItsOwnFileIsNotTraced)
{
    for (const char* rules : {"", "SomeOtherUnit", "EntryPointTest:0"}) {
        const LogCapture log(rules);
        // Too long for the internal buffer of a std::wstring, so any copy made for tracing would
        // show up in the count. It is created before the counter starts.
        const CComBSTR name(L"A name that no short string can hold");
        CComBSTR greeting;
        const AllocationCounter allocations;
        // Zero makes Greet fail before CopyToBstr, whose own allocation would otherwise be
        // counted.
        m_greeter->Greet(0, name, greeting.Out());
        EXPECT_EQ(allocations.Count(), 0U) << rules;
        EXPECT_THAT(log.Records(), IsEmpty());
    }
}

TEST_F(EntryPoint, KeepsItsAnswerWhenThereIsNoMemoryToTraceOrReport)
{
    const LogCapture log;
    // A null greeting takes the path that both traces and reports an error. Running out of memory
    // there must not replace E_POINTER.
    const auto call = [&] { return m_greeter->Greet(1, m_name, nullptr); };
    EXPECT_EQ(SweepAllocations(call, [](HRESULT hr) { EXPECT_EQ(hr, E_POINTER); }), E_POINTER);
}

TEST_F(EntryPoint, GuardsNestAndCloseOnEveryExit)
{
    const auto uninitialised = MakeObject<Greeter>(LCID{0});
    const LogCapture log("scomobjectbase");
    std::vector<LCID> locales;
    // Leaves by an exception each time, so the guards must restore the thread while unwinding.
    const auto note = [&](Call&) -> HRESULT {
        EXPECT_TRUE(JTCAdoptCurrentThread::IsAdopted());
        locales.push_back(SResManager::ThreadLocale());
        throw ComError(E_ABORT);
    };
    m_greeter->Run([&](Call& call) {
        // The inner guard turns E_ABORT into a result that is ignored here, so the outer body goes
        // on. The second note then has to see GERMAN again and a thread that is still adopted,
        // which gives the locales 0, GERMAN.
        uninitialised->Run(note);
        return note(call);
    });

    EXPECT_THAT(locales, ElementsAre(0, GERMAN));
    EXPECT_EQ(SResManager::ThreadLocale(), 0U);
    EXPECT_FALSE(JTCAdoptCurrentThread::IsAdopted());
    ASSERT_THAT(log.Assertions(), ElementsAre(L"m_ObjectLocale!=0"));
    EXPECT_THAT(log.Records().front().message, testing::HasSubstr(L"Greeter"));
}

TEST(SComObjectBase, LocksTheModuleAndNeedsItsMarshaler)
{
    const LONG locks = ModuleLock::Count();
    ObjectPtr<Greeter> greeter;
    {
        // Creation fails at the marshaler, and the half-built object must give its module lock
        // back.
        const FailNthCall failure(1, "CoCreateFreeThreadedMarshaler");
        EXPECT_EQ(CComObject<Greeter>::CreateInstance(greeter), E_INJECTED);
        EXPECT_EQ(ModuleLock::Count(), locks);
    }

    greeter = MakeObject<Greeter>();
    // COM identity: going through IMarshal and back to IUnknown must yield the object's own
    // IUnknown, not that of the marshaler.
    EXPECT_EQ(InterfaceOf<IUnknown>(InterfaceOf<IMarshal>(greeter)), InterfaceOf<IUnknown>(greeter));
    EXPECT_EQ(ModuleLock::Count(), locks + 1);
    greeter.Reset();
    EXPECT_EQ(ModuleLock::Count(), locks);
}

TEST(TraceConverters, ShowOnlyIntegersAndTextsOfAVariant)
{
    CComVariant number(-5);
    const CComBSTR text(L"name");
    BSTR raw = text;
    // By-reference values are followed to their target, so the VARIANT pointing at number shows
    // -5. The VT_I4 case has a null pointer and must give an empty text instead of being
    // dereferenced.
    const std::pair<VARIANT, std::wstring_view> cases[] = {
        {number, L"-5"},
        {{VT_BYREF | VT_VARIANT, {.pvarVal = &number}}, L"-5"},
        {{VT_BYREF | VT_BSTR, {.byref = &raw}}, L"name"},
        {{VT_BYREF | VT_I4}, L""},
        {CComVariant(true), L""},
        {CComVariant::Missing(), L""},
    };
    for (const auto& [value, shown] : cases)
        EXPECT_EQ(TraceVariant(&value), shown);
    EXPECT_EQ(TraceOptionalVariant(nullptr), L"");
    // VARIANT_TRUE is -1, so 1 does not count as true.
    EXPECT_EQ(TraceVariantBool(1), L"false");
}

TEST_F(EntryPoint, ShowsTheWholeObjectBehindAnInterfaceOfTheExpectedClass)
{
    IGreeter* face = m_greeter;
    // IGreeter is the second base, so its address differs from that of the object. Without this
    // difference the next check would prove nothing.
    ASSERT_NE(TracePointerPtr(&face), TracePointer(m_greeter.Get()));
    EXPECT_EQ(TraceImplPtr<Greeter>(&face), TracePointer(m_greeter.Get()));
    EXPECT_EQ(TraceImplPtr<IMarshal>(&face), L"");
    face = nullptr;
    EXPECT_EQ(TracePointerPtr(&face), L"");
}

} // namespace
