#include "ObjectAdminPage/Sentences.h"

#include "vklib/FunctionRef.h"
#include "vklib/Trace.h"

#include <algorithm>

namespace {

/// The parts of one kind of bracket in a sentence, found once, and the sentence without those brackets.
struct Parts {
    struct Part {
        std::size_t begin;
        std::size_t end;
        /// The number of the last marker before the part's end.
        std::size_t owner;
    };

    SWCharString text;
    std::vector<Part> parts;
    /// Empty for a sound sentence.
    SWCharString fault;
};

/// The markers are read as SResString reads them: a '%' and the decimal number after it, which does not start with 0.
/// A part may belong to the markers from `first` to `last`.
Parts FindParts(std::wstring_view sentence, wchar_t open, wchar_t close, std::size_t first, std::size_t last)
{
    Parts found;
    /// Where the open part begins in the text; npos while none is open.
    std::size_t begin = SWCharString::npos;
    std::size_t owner = 0;
    for (std::size_t at = 0; at < sentence.size() && found.fault.empty(); ++at) {
        const wchar_t character = sentence[at];
        if (character == L'%') {
            const std::wstring_view digits =
                sentence.substr(at + 1, sentence.find_first_not_of(L"0123456789", at + 1) - at - 1);
            if (!digits.empty() && digits.front() != L'0')
                owner = SWCharStringConv::FromString<ULONG>(digits).value_or(0);
            found.text += sentence.substr(at, digits.size() + 1);
            at += digits.size();
        } else if (character == open) {
            if (begin != SWCharString::npos)
                found.fault = L"a part inside a part";
            begin = found.text.size();
        } else if (character == close) {
            if (begin == SWCharString::npos)
                found.fault = L"a part that does not begin";
            else if (owner == 0)
                found.fault = L"a part before the first marker";
            else if (owner < first || owner > last)
                found.fault = L"a part of %" + std::to_wstring(owner) + L", which cannot decide it";
            else
                found.parts.push_back({begin, found.text.size(), owner});
            begin = SWCharString::npos;
        } else {
            found.text += character;
        }
    }
    if (begin != SWCharString::npos && found.fault.empty())
        found.fault = L"a part that does not end";
    return found;
}

/// The sentence without the parts that `drops` names by their markers. A malformed one keeps them all.
SWCharString ResolveParts(std::wstring_view sentence, wchar_t open, wchar_t close, std::size_t first, std::size_t last,
                          FunctionRef<bool(std::size_t)> drops)
{
    const Parts found = FindParts(sentence, open, close, first, last);
    if (!found.fault.empty()) {
        SAssertFailed("false", L"Malformed sentence \"%1\": %2", sentence, found.fault);
        SWCharString kept(sentence);
        std::erase_if(kept, [&](wchar_t character) { return character == open || character == close; });
        return kept;
    }
    SWCharString resolved;
    std::size_t from = 0;
    for (const Parts::Part& part : found.parts) {
        resolved += std::wstring_view(found.text).substr(from, part.begin - from);
        if (!drops(part.owner))
            resolved += std::wstring_view(found.text).substr(part.begin, part.end - part.begin);
        from = part.end;
    }
    resolved += std::wstring_view(found.text).substr(from);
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

SWCharString SentenceWithCounts(std::wstring_view sentence, const std::vector<LONG>& counts)
{
    const bool allZero = std::ranges::count(counts, 0) == std::ssize(counts);
    const auto count = [&](std::size_t marker) { return counts[marker - 1]; };
    const auto isZero = [&](std::size_t marker) { return allZero ? marker < counts.size() : count(marker) == 0; };
    const SWCharString inflected =
        ResolveParts(sentence, L'{', L'}', 1, counts.size(), [&](std::size_t marker) { return count(marker) == 1; });
    return Filled(ResolveParts(inflected, L'[', L']', 1, counts.size(), isZero), counts).Text();
}

SWCharString SentenceWithCounts(ULONG message, const std::vector<LONG>& counts)
{
    return SentenceWithCounts(SResManager::LoadStringW(message), counts);
}

SResString SentenceWithSpans(std::wstring_view sentence, const std::vector<SWCharString>& words, std::size_t distance)
{
    const auto repeatsStart = [&](std::size_t marker) { return words[marker - 1] == words[marker - 1 - distance]; };
    return Filled(ResolveParts(sentence, L'[', L']', distance + 1, words.size(), repeatsStart), words);
}

SResString SentenceWithSpans(ULONG message, const std::vector<SWCharString>& words, std::size_t distance)
{
    return SentenceWithSpans(SResManager::LoadStringW(message), words, distance);
}
