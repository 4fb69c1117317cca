// The cost of reading a publication's Scopes. docs/performance.md explains the cases.
#include "Floor.h"
#include "GeneratedDirectory.h"
#include "Measure.h"

#include <stdexcept>
#include <unordered_set>

namespace {

// Times how long a publication takes to return its Scopes and compares that with a second
// measurement, which is either a plain read of the memberships or the same read on another
// directory shape. ReadScopes does the work on both sides of the shape comparisons: it reopens the
// store, times get_Scopes alone and checks the outcome afterwards, so that a quick but wrong
// answer throws. The BENCHMARK lines at the end pair the shapes and their limits, and BothTypes
// runs each pair under both resolution types.
constexpr DirectoryShape SMALL{.users = 10'000};
constexpr DirectoryShape MEDIUM{.users = 100'000};
constexpr DirectoryShape LARGE{.users = 1'000'000};
constexpr DirectoryShape MEDIUM_LOCAL{.users = 100'000, .scattered = false};
constexpr DirectoryShape LARGE_LOCAL{.users = 1'000'000, .scattered = false};
constexpr DirectoryShape OWN_VALUES{.users = 100'000, .ownValues = true};
constexpr DirectoryShape DIAMONDS{.users = 1, .diamonds = 40};
constexpr DirectoryShape TANGLE_13{.users = 1, .tangle = 13};
constexpr DirectoryShape TANGLE_14{.users = 1, .tangle = 14};
/// Past the bound of the work that a resolution may do.
constexpr DirectoryShape TANGLE_24{.users = 1, .tangle = 24};
constexpr DirectoryShape RING_200{.users = 200, .ring = 200};
constexpr DirectoryShape RING_3000{.users = 3'000, .ring = 3'000};

void CheckRecipients(ISScopes* scopes, LONG expected)
{
    // A set, because a user may appear in more than one scope and must count once.
    std::unordered_set<LONG> recipients;
    ThrowIfFailed(ForEachItem(scopes, [&](ISScope* scope) {
        return ForEachItem(Get(scope, &ISScope::get_Principals).OrThrow(), [&](LONG user) {
            recipients.insert(user);
            return S_OK;
        });
    }));
    // Compares only the number of distinct users, not which ones they are. std::ssize keeps both
    // sides signed.
    if (std::ssize(recipients) != expected)
        throw std::runtime_error("the scopes do not hold every recipient");
}

/// Reads from a store that has just been opened, so that nothing is left of an earlier read. Throws unless the read
/// succeeds as `expected` says.
double ReadScopes(const DirectoryShape& shape, QvProfileResolutionType type, bool expected = true)
{
    GeneratedDirectory& directory = GeneratedDirectory::Of(shape);
    directory.Platform().Reopen();
    const auto publication = directory.Platform().OpenPublication(directory.Publication());
    // Has to precede get_Scopes, since the type decides how the scopes are resolved.
    ThrowIfFailed(publication->put_ProfileResolutionType(type));

    CComPtr<ISScopes> scopes;
    HRESULT hr = S_OK;
    // The HRESULT leaves the lambda by reference and is judged after the clock stops, so a read
    // that fails still yields its time.
    const double seconds = ProcessorSeconds([&] { hr = publication->get_Scopes(scopes.Out()); });
    if (!expected) {
        if (SUCCEEDED(hr))
            throw std::runtime_error("the scopes were resolved");
        return seconds;
    }
    ThrowIfFailed(hr);
    CheckRecipients(scopes, shape.users);
    return seconds;
}

QvProfileResolutionType ResolutionType(const benchmark::State& state)
{
    // Zero selects the tree walk and any other argument the merge; BothTypes passes 0 and 1.
    return state.range() == 0 ? qvTreeWalk : qvWalkMerge;
}

void BothTypes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("merge")->Arg(0)->Arg(1)->Apply(AsComparison);
}

void ScopesAgainstFloor(benchmark::State& state)
{
    const auto subject = [&] { return ReadScopes(MEDIUM, ResolutionType(state)); };
    const auto floor = [] {
        GeneratedDirectory& directory = GeneratedDirectory::Of(MEDIUM);
        // For MEDIUM the last argument is 2 * 100'000 = 200'000. This side does not depend on the
        // resolution type.
        return ReadMemberships(directory.Platform().DataFolder(), directory.TopGroup(), 2 * MEDIUM.users);
    };
    Compare(state, subject, floor, 1.5);
}

void Scopes(benchmark::State& state, const DirectoryShape& shape, const DirectoryShape& baseline, double limit)
{
    const auto readShape = [&] { return ReadScopes(shape, ResolutionType(state)); };
    const auto readBaseline = [&] { return ReadScopes(baseline, ResolutionType(state)); };
    Compare(state, readShape, readBaseline, limit);
}

void FailingScopes(benchmark::State& state, const DirectoryShape& shape, const DirectoryShape& baseline, double limit)
{
    // Measures the time until the resolution is refused. Only the shape is expected to fail; the
    // baseline must still succeed and hold all its users.
    const auto readShape = [&] { return ReadScopes(shape, ResolutionType(state), false); };
    const auto readBaseline = [&] { return ReadScopes(baseline, ResolutionType(state)); };
    Compare(state, readShape, readBaseline, limit);
}

BENCHMARK(ScopesAgainstFloor)->Apply(BothTypes);
BENCHMARK_CAPTURE(Scopes, DiamondsAgainst10k, DIAMONDS, SMALL, 1)->Apply(BothTypes);
BENCHMARK_CAPTURE(Scopes, TangleOf13Against10k, TANGLE_13, SMALL, 10)->Apply(BothTypes);
BENCHMARK_CAPTURE(Scopes, TangleOf14Against10k, TANGLE_14, SMALL, 10)->Apply(BothTypes);
BENCHMARK_CAPTURE(FailingScopes, TangleOf24Against10k, TANGLE_24, SMALL, 10)->Apply(BothTypes);
// The ring grows from 200 to 3'000 users, which is 15 times as many. Work in proportion to that
// stays below 30, while work that grew with the square would reach 225.
BENCHMARK_CAPTURE(Scopes, RingOf3000Against200, RING_3000, RING_200, 30)->Apply(BothTypes);
BENCHMARK_CAPTURE(Scopes, OwnValuesAgainstShared, OWN_VALUES, MEDIUM, 4)->Apply(BothTypes);
BENCHMARK_CAPTURE(Scopes, MillionAgainst100k, LARGE, MEDIUM, 12)->Apply(BothTypes);
BENCHMARK_CAPTURE(Scopes, LocalMillionAgainst100k, LARGE_LOCAL, MEDIUM_LOCAL, 15)->Apply(BothTypes);

} // namespace
