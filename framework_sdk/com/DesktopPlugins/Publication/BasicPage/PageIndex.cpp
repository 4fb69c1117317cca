/*
 * Builds the links that page through a window of listed objects. BuildPageIndex reads the first
 * and last row of each page and keeps their keys in parallel arrays: counted from zero, page n
 * starts at entry 2n and ends at entry 2n + 1. The two link builders work from those arrays alone,
 * so the index has to be built first and its entries have to stay in pairs.
 */
#include "BasicPage/BasicPage.h"
#include "BasicPage/Paging.h"
#include "BasicPage/RequestText.h"

#include <algorithm>

namespace {

constexpr std::size_t SHORTEST_LABEL = 3;

STimeZone ZoneOf(ISLogonSession* session)
{
    return STimeZone(
        SResManager::LoadStringW(static_cast<ULONG>(Described(Get(session, &ISLogonSession::get_TimeZone)))));
}

/// With a `zone` the key is a time stamp in that zone.
HRESULT AppendKey(PXArray<SWCharString>& keys, ISInfoObject* row, std::wstring_view name,
                  const std::optional<STimeZone>& zone = std::nullopt)
{
    const Result<CComVariant> value = GetProperty(row, name);
    RETURN_IF_FAILED(value.hr);
    // A value that is no date counts as date 0, and one that is no text as an empty string. An
    // entry is added either way, which keeps the arrays in step.
    keys.Add(zone ? FormatQueryTimeStamp(AsDate(value.Value()).value_or(0), *zone)
                  : AsText(value.Value()).value_or(L""));
    return S_OK;
}

/// The beginning of a page's first key. Without a set length, just enough to tell it from the page before.
SWCharString KeyLabel(const PageIndex& index, std::size_t first, LONG maxChars)
{
    const SWCharString& key = index.labels[first];
    if (maxChars > 0)
        return key.substr(0, static_cast<std::size_t>(maxChars));
    if (first == 0)
        return key.substr(0, SHORTEST_LABEL);
    // This is the last key of the page before. After "Sales1", "Sales2" differs at its sixth
    // character and is shown whole. After "Accounts", "Budget" differs at its first, and that
    // length of 1 is raised to give "Bud".
    const SWCharString& before = index.labels[first - 1];
    const LONG length =
        GetDistinguishingPrefixLength(key, before, static_cast<LONG>(std::min(key.size(), before.size())));
    return key.substr(0, std::max(static_cast<std::size_t>(length), SHORTEST_LABEL));
}

Html SortKey(const PageIndex& index, std::size_t entry)
{
    return Html(entry < index.sortKeys.GetCount() ? index.sortKeys[entry] : L"");
}

Markup KeyLink(const PageIndex& index, std::size_t first, bool selected, LONG maxChars)
{
    const Html label = Html::OnOneLine(KeyLabel(index, first, maxChars));
    if (selected)
        return FillTemplate(HTML_INDEX_CURRENT_PAGE, label);
    const Html key(index.labels[first]);
    return FillTemplate(HTML_INDEX_KEY_LINK, key, Html(index.ids[first]), label,
                        FillText(HTML_INDEX_KEY_RANGE, key, Html(index.labels[first + 1])), SortKey(index, first));
}

Markup NumberLink(const PageIndex& index, std::size_t first, bool selected, LONG number)
{
    if (selected)
        return FillTemplate(HTML_INDEX_CURRENT_PAGE, number);
    return FillTemplate(HTML_INDEX_NUMBER_LINK, Html(index.labels[first]), Html(index.ids[first]), number,
                        SortKey(index, first));
}

} // namespace

std::optional<PageIndex> CBasicPage::BuildPageIndex(const PageContext& page, ISLogonSession* session,
                                                    ISObjectCollection* window, bool reversed,
                                                    std::wstring_view labelKey, std::wstring_view idKey,
                                                    std::wstring_view sortKey)
{
    if (!session)
        return std::nullopt;
    const LONG count = Described(GetCount(window));
    const LONG perPage = GetObjectsPerPage(session);
    // A sort key that repeats the label or the ID is not stored. The array then stays empty and
    // SortKey answers empty text.
    const bool hasSortKey = !sortKey.empty() && sortKey != labelKey && sortKey != idKey;
    const std::optional<STimeZone> zone = labelKey == WP_PX_UPDATE_TS_W ? std::optional(ZoneOf(session)) : std::nullopt;

    PageIndex index;
    const auto add = [&](LONG offset) {
        const auto row = GetItemAt(window, reversed ? count - offset : offset + 1);
        RETURN_IF_FAILED(row.hr);
        RETURN_IF_FAILED(AppendKey(index.labels, row.Value(), labelKey, zone));
        RETURN_IF_FAILED(AppendKey(index.ids, row.Value(), idKey));
        return hasSortKey ? AppendKey(index.sortKeys, row.Value(), sortKey) : S_OK;
    };
    for (LONG first = 0; first < count;) {
        const LONG rows = perPage > 0 ? std::min(perPage, count - first) : count;
        // With 25 rows and 10 to a page this adds offsets 0 and 9, 10 and 19, then 20 and 24. A
        // page of one row adds that row twice, so that it still fills a pair.
        for (const LONG offset : {first, first + rows - 1}) {
            // A gap would shift the pairs of all later pages, so one failed read gives up the
            // whole index.
            if (const HRESULT hr = add(offset); FAILED(hr)) {
                page.For("CBasicPage::BuildPageIndex").ReportResult(hr);
                return std::nullopt;
            }
        }
        first += rows;
    }
    return index;
}

std::optional<Markup> BuildPageIndexLinks(ISLogonSession* session, std::wstring_view selectedId, const PageIndex& index,
                                          LONG pageOffset)
{
    const std::size_t entries = index.labels.GetCount();
    const bool inStep =
        index.ids.GetCount() == entries && (index.sortKeys.IsEmpty() || index.sortKeys.GetCount() == entries);
    if (!session || !SVerify(inStep, "false"))
        return std::nullopt;

    const LONG maxChars = GetMaxPageIndexChars(session);
    Markup links;
    for (std::size_t first = 0; first + 1 < entries; first += 2) {
        const bool selected = index.ids[first] == selectedId;
        // A negative pageOffset asks for key labels. Otherwise it is added to the page's place in
        // the index: with 10, entry 4 gets the number 10 + 2 + 1 = 13.
        links += pageOffset < 0 ? KeyLink(index, first, selected, maxChars)
                                : NumberLink(index, first, selected, pageOffset + static_cast<LONG>(first / 2) + 1);
    }
    return links;
}

WindowLinks BuildPageIndexWindowLinks(const PageIndex& index, std::wstring_view prevOrNext, LONG total, LONG count)
{
    const std::size_t entries = std::min(index.labels.GetCount(), index.ids.GetCount());
    if (entries == 0)
        return {};
    const auto link = [&](HtmlTemplate<"value value value"> html, std::size_t entry) {
        return FillTemplate(html, Html(index.labels[entry]), Html(index.ids[entry]), SortKey(index, entry));
    };
    const bool backwards = prevOrNext == DIRECTION_PREVIOUS;
    WindowLinks links;
    // The side that the user came from gets its link whatever the totals; the other side needs
    // total > count. With 50 of 50 rows, going next leaves only the previous link, and going back
    // only the next one.
    if (prevOrNext == DIRECTION_NEXT || (backwards && total > count))
        links.previous = link(HTML_INDEX_PREVIOUS_WINDOW, 0);
    if (backwards || total > count)
        links.next = link(HTML_INDEX_NEXT_WINDOW, entries - 1);
    return links;
}

LONG GetDistinguishingPrefixLength(std::wstring_view first, std::wstring_view second, LONG length)
{
    if (length <= 0)
        return length;
    first = first.substr(0, static_cast<std::size_t>(length));
    second = second.substr(0, static_cast<std::size_t>(length));
    // The 1 takes in the differing character itself: "abcd" and "abxy" with length 4 give 3.
    return first == second ? length : static_cast<LONG>(std::ranges::mismatch(first, second).in1 - first.begin()) + 1;
}
