#include "com/Result.h"

#include <gtest/gtest.h>

namespace {

/// A getter that writes its result whatever it answers, as some do before they fail.
struct Counter {
    HRESULT answer;

    HRESULT get_Count(LONG* count) noexcept
    {
        *count = 7;
        return answer;
    }
};

TEST(Result, AFailureNeverCarriesAValue)
{
    Counter failing{E_FAIL};
    const Result<LONG> read = Get(&failing, &Counter::get_Count);
    EXPECT_EQ(read.hr, E_FAIL);
    EXPECT_EQ(read.Or(-1), -1);
    EXPECT_THROW(static_cast<void>(read.Value()), ComError);

    for (const Result<LONG>& made : {Result<LONG>::Of(E_FAIL, 7), Result<LONG>(Success(LONG{7}, E_FAIL))})
        EXPECT_EQ(made.Or(-1), -1);

    Counter succeeding{S_FALSE};
    const Result<LONG> kept = Get(&succeeding, &Counter::get_Count);
    EXPECT_EQ(kept.hr, S_FALSE);
    EXPECT_EQ(kept.Value(), 7);
}

} // namespace
