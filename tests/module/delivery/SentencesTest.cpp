// The sentences that describe a recurrence, and what becomes of one that the catalogue gets wrong.
#include "ObjectAdminPage/Sentences.h"
#include "ObjectAdminPage/ObjectAdminPage.h"
#include "support/Probes.h"
#include "support/TestPlatform.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using Words = std::vector<SWCharString>;

TEST(Sentences, DropThePartsThatTheirValuesMakeNeedless)
{
    // %1 is replaced by the first value, {s} is kept where the value takes a plural, and a part in
    // square brackets can be left out.
    constexpr wchar_t INTERVAL[] = L"Every[ %1 day{s}][ %2 hour{s}][ %3 minute{s}]";
    // Parts whose value is 0 are dropped, so {0, 2, 1} leaves hours and minutes. With nothing but
    // zeros the last part stays, since the sentence would otherwise end after "Every".
    const std::pair<std::vector<LONG>, const wchar_t*> counts[] = {
        {{3, 0, 0}, L"Every 3 days"},
        {{1, 0, 0}, L"Every 1 day"},
        {{0, 2, 1}, L"Every 2 hours 1 minute"},
        {{0, 0, 0}, L"Every 0 minutes"},
    };
    for (const auto& [values, sentence] : counts)
        EXPECT_EQ(SentenceWithCounts(INTERVAL, values), sentence);
    // A marker may have two digits, and a part belongs to the last one before its end.
    const std::vector<LONG> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    // The tenth value is 0, so the part goes. Read as %1 followed by a 0, the marker would find
    // the value 1 and keep it. The next line turns this round: %10 gives 0, and the part stays
    // because %1 is 1.
    EXPECT_EQ(SentenceWithCounts(L"%9[ and %10]", ten), L"9");
    EXPECT_EQ(SentenceWithCounts(L"%10[ and %1]", ten), L"0 and 1");

    // The number is the distance from a marker back to the one that it is compared with: at 2, %4
    // is compared with %2. March 8 through March 8 therefore shrinks to "from March 8". A marker
    // without a word, such as %5, stays in the text.
    const std::tuple<const wchar_t*, Words, std::size_t, const wchar_t*> spans[] = {
        {L"in %1[ through %2]", {L"March", L"March"}, 1, L"in March"},
        {L"in %1[ through %2]", {L"March", L"May"}, 1, L"in March through May"},
        {L"from %1 %2[ through %3 %4]", {L"March", L"8", L"March", L"8"}, 2, L"from March 8"},
        {L"from %1 %2[ through %3 %4], %5", {L"March", L"8", L"May", L"9"}, 2, L"from March 8 through May 9, %5"},
    };
    for (const auto& [sentence, words, distance, filled] : spans)
        EXPECT_EQ(SentenceWithSpans(sentence, words, distance).Text(), filled);
}

TEST(Sentences, AMalformedOneIsAssertedAndFilledWithAllItsParts)
{
    // Each sentence comes with the fault that the log must name. In the first two the deciding
    // marker has nothing to be compared with: at distance 1 no word stands before %1, and two
    // words give %4 no value.
    const std::pair<const wchar_t*, const wchar_t*> malformed[] = {
        {L"on %1[ and after]", L"a part of %1, which cannot decide it"},
        {L"%3[ through %4]", L"a part of %4, which cannot decide it"},
        {L"[Then ]%1 through %2", L"a part before the first marker"},
        {L"%1 through] %2", L"a part that does not begin"},
        {L"%1[ through %2", L"a part that does not end"},
        {L"%1[ a[ through] %2]", L"a part inside a part"},
    };
    for (const auto& [sentence, fault] : malformed) {
        // A new capture for each sentence, so that exactly one record is expected and those of
        // earlier sentences do not count.
        const LogCapture log("Sentences");
        SWCharString filled;
        // A fault is logged and not thrown, and the brackets are removed, so a bad translation
        // still gives a readable text.
        EXPECT_NO_THROW(filled = SentenceWithSpans(sentence, {L"May", L"May"}, 1).Text()) << sentence;
        EXPECT_EQ(filled.find_first_of(L"[]"), SWCharString::npos) << sentence;
        EXPECT_THAT(log.Records(), ElementsAre(testing::Field(&LogRecord::message, HasSubstr(fault)))) << sentence;
    }

    const LogCapture log("Sentences");
    // One value for two markers: the part is kept because nothing can decide it, and %2 stays
    // unfilled. This leaves two records.
    EXPECT_EQ(SentenceWithCounts(L"%1 day{s}[ and %2 hour{s}]", {2}), L"2 days and %2 hours");
    EXPECT_THAT(log.Records(), testing::SizeIs(2));
}

TEST(Sentences, EveryOneOfTheCatalogueIsSound)
{
    const TestPlatform platform(R"({"publications": [{"id": 1900, "name": "Weekly"}]})");
    const CObjectAdminPage page(platform.Open(1900));
    // The tests above show that a malformed sentence leaves a record in this log. The texts built
    // below are therefore not compared; the absence of assertions is the check.
    const LogCapture log("Sentences");
    SentenceWithCounts(MSG_RUNS_AT_INTERVALS, {1, 2, 3});
    SentenceWithCounts(MSG_RUNS_EVERY_N_MONTHS, {2});

    // Every span with every way of choosing its days, and the spans of one day.
    const CalendarRuleFields::Day starts[] = {{8, 3, 2027}, {8, 3}, {8, 0, 2027}, {8},
                                              {0, 3, 2027}, {0, 3}, {0, 0, 2027}};
    for (const CalendarRuleFields::Day& start : starts) {
        // The end sets the same fields as the start, each to another value: {8, 3} gets the end
        // {12, 5, 0}.
        const CalendarRuleFields::Day end{start.day != 0 ? 12 : 0, start.month != 0 ? 5 : 0,
                                          start.year != 0 ? 2028 : 0};
        for (const auto& [week, weekday] : {std::pair{2, 6}, {qvLastWeekOfMonth, 0}, {2, 0}, {0, 6}, {0, 0}}) {
            page.GetCalendarRecurrenceText({start, end, week, weekday});
            // With the end equal to the start, the parts for the end are dropped, which takes
            // another way through the same sentences.
            page.GetCalendarRecurrenceText({start, start, week, weekday});
        }
    }
    page.GetCalendarRecurrenceText({});
    EXPECT_THAT(log.Assertions(), IsEmpty());
}

} // namespace
