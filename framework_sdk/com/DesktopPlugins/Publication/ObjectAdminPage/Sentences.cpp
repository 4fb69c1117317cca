#include "ObjectAdminPage/Sentences.h"

#include "vklib/FunctionRef.h"

#include <algorithm>

namespace {

/// Takes the brackets out, and with them each part whose insert, counted from 0, `drops` it. Markers have one digit.
SWCharString ResolveParts(std::wstring_view sentence, wchar_t open, wchar_t close, FunctionRef<bool(std::size_t)> drops)
{
    SWCharString resolved;
    std::size_t partStart = 0;
    std::size_t insert = 0;
    wchar_t previous = 0;
    for (const wchar_t character : sentence) {
        if (previous == L'%')
            insert = static_cast<std::size_t>(character - L'1');
        previous = character;

        if (character == open)
            partStart = resolved.size();
        else if (character != close)
            resolved += character;
        else if (drops(insert))
            resolved.resize(partStart);
    }
    return resolved;
}

template <class Insert>
SResString Filled(const SWCharString& sentence, const std::vector<Insert>& inserts)
{
    SResString text(sentence);
    for (const Insert& insert : inserts)
        text << insert;
    return text;
}

} // namespace

SWCharString SentenceWithCounts(ULONG message, const std::vector<LONG>& counts)
{
    const bool allZero = std::ranges::count(counts, 0) == std::ssize(counts);
    const auto isOne = [&](std::size_t insert) { return counts.at(insert) == 1; };
    const auto isZero = [&](std::size_t insert) {
        return allZero ? insert + 1 < counts.size() : counts.at(insert) == 0;
    };
    const SWCharString inflected = ResolveParts(SResManager::LoadStringW(message), L'{', L'}', isOne);
    return Filled(ResolveParts(inflected, L'[', L']', isZero), counts).Text();
}

SResString SentenceWithSpans(ULONG message, const std::vector<SWCharString>& words, std::size_t distance)
{
    const auto repeatsStart = [&](std::size_t insert) { return words.at(insert) == words.at(insert - distance); };
    return Filled(ResolveParts(SResManager::LoadStringW(message), L'[', L']', repeatsStart), words);
}
