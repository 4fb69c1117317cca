/*
 * Decides which trace lines and assertions are wanted and writes them out. Rule text is parsed
 * into pairs of unit and level, kept under a shared mutex, with their highest level copied into an
 * atomic. A caller passes the cheap gate on that atomic first, then the gate that compares the
 * file with the rules, and only then builds its text. Writing takes a different mutex, so a slow
 * sink doesn't hold up the gates.
 */
#include "vklib/Trace.h"

#include "com/Boundary.h"
#include "vklib/Markers.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>

inline namespace VKLib301 {

namespace {

// Lies below TRACE_LEVEL_NOTICE, so that even level 0 fails the first gate when there are no
// rules.
constexpr int SWITCHED_OFF = -1;
constexpr std::size_t TRACE_SLOTS = 12;

struct Rule {
    std::string unit;
    int level;
};

std::shared_mutex rulesMutex;
std::vector<Rule> currentRules;
/// The highest level of any rule: all that a gate reads while tracing is off.
std::atomic<int> highestLevel = SWITCHED_OFF;

std::atomic<int> initializations = 0;

// Held while the sink runs, so a sink must not write a record or call SetSink itself.
std::mutex sinkMutex;
std::function<void(const LogRecord&)> currentSink;

std::vector<Rule> ParseRules(std::wstring_view text)
{
    std::vector<Rule> rules;
    for (SStrTok list(text, L','); !list.AtEnd();) {
        SStrTok rule(list.LeftStr(), L':');
        const std::wstring_view unit = Trim(rule.LeftStr());
        // The unit has to be taken before the level, as both come from the same tokenizer.
        // "PublicationPlg,FindScopes:0" gives PublicationPlg level 3, the fallback, and FindScopes
        // level 0.
        const LONG level = SWCharStringConv::FromString(Trim(rule.LeftStr())).value_or(TRACE_LEVEL_CALLS);
        if (!unit.empty())
            rules.push_back({ToUtf8(unit), level});
    }
    return rules;
}

void ReplaceRules(std::vector<Rule> rules) noexcept
{
    const std::scoped_lock lock(rulesMutex);
    currentRules = std::move(rules);
    // The empty case is split off because max_element would return the end iterator, which must
    // not be dereferenced.
    highestLevel =
        currentRules.empty() ? SWITCHED_OFF : std::ranges::max_element(currentRules, {}, &Rule::level)->level;
}

/// Whether `unit` names the file, with or without its extension, or one of its folders.
bool Covers(std::string_view unit, std::string_view path) noexcept
{
    // Compares one folder at a time and cuts it off. For "console/http/Form.cpp" the unit is held
    // against "console", then "http", and the return line tries "Form.cpp" and "Form". A unit that
    // contains a slash therefore never matches.
    for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/')) {
        if (path.substr(0, slash) == unit)
            return true;
        path.remove_prefix(slash + 1);
    }
    return unit == "*" || unit == path || unit == path.substr(0, path.rfind('.'));
}

void WriteToStandardError(const LogRecord& record)
{
    SWCharString text = record.kind == LogRecord::Kind::Assertion ? L"assertion failed: " + record.text : record.text;
    if (!record.message.empty())
        AppendSeparated(text, L": ", record.message);
    std::fprintf(stderr, "%s:%d: %s\n", record.where.file, record.where.line, ToUtf8(text).c_str());
}

void Write(const LogRecord& record)
{
    const std::scoped_lock lock(sinkMutex);
    if (currentSink)
        currentSink(record);
    else
        WriteToStandardError(record);
}

} // namespace

void SLogger::Initialize() noexcept
{
    // Calls are counted, so a nested Initialize leaves rules set by Configure in place.
    if (++initializations != 1)
        return;
    if (const char* rules = std::getenv("VANTOR_TRACE"))
        CatchAll([&] { Configure(rules); });
}

void SLogger::Terminate() noexcept
{
    if (--initializations == 0)
        ReplaceRules({});
}

void SLogger::Configure(std::string_view rules)
{
    ReplaceRules(ParseRules(FromUtf8(rules)));
}

void SLogger::SetSink(std::function<void(const LogRecord&)> sink)
{
    // Waits for a record that is being written, so the old sink is no longer called once this
    // returns.
    const std::scoped_lock lock(sinkMutex);
    currentSink = std::move(sink);
}

bool SLogger::ShouldTrace(int level, const char* /*file*/) noexcept
{
    // Relaxed order is enough, since the rules themselves are read under their own lock.
    return level <= highestLevel.load(std::memory_order_relaxed);
}

bool ShouldTrace(int level, const char* file) noexcept
{
    if (!SLogger::ShouldTrace(level, file))
        return false;
    // The highest level may belong to another file's rule. With "PublicationPlg,FindScopes:0" a
    // level 3 line from FindScopes.cpp passes the first gate and is refused here.
    const std::shared_lock lock(rulesMutex);
    return std::ranges::any_of(currentRules,
                               [&](const Rule& rule) { return level <= rule.level && Covers(rule.unit, file); });
}

bool ShouldAssert(const char* file) noexcept
{
    return ShouldTrace(TRACE_LEVEL_NOTICE, file);
}

SWCharString STraceHelper(std::wstring_view format, std::span<const STraceParameter> parameters)
{
    return FillMarkers(format, [&](std::size_t slot) -> std::optional<std::wstring_view> {
        // With two parameters, slot 3 yields an empty text, while slot 13 yields no value at all.
        if (slot > TRACE_SLOTS)
            return std::nullopt;
        return slot <= parameters.size() ? parameters[slot - 1].Text() : std::wstring_view();
    });
}

void STraceMsg(int level, SourceLocation where, std::wstring_view text) noexcept
{
    // Copying the text or running the sink may throw, which would end the process if it left this
    // noexcept function.
    CatchAll([&] { Write({LogRecord::Kind::Trace, level, where, SWCharString(text)}); });
}

void SAssert(SourceLocation where, std::string_view condition, std::wstring_view message) noexcept
{
    CatchAll([&] {
        Write({LogRecord::Kind::Assertion, TRACE_LEVEL_NOTICE, where, FromUtf8(condition), SWCharString(message)});
    });
}

} // namespace VKLib301
