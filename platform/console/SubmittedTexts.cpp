#include "console/SubmittedTexts.h"

#include "api/Messages.h"

#include <algorithm>
#include <array>

namespace console {
namespace {

/// As much as a form may hold: a few hundred thousand IDs.
constexpr std::size_t WHOLE_FORM = std::size_t{4} * 1024 * 1024;

constexpr TextRule RULES[] = {
    {TextKind::Name, 500, false},          {TextKind::Title, 1'000, false},    {TextKind::Description, 50'000, true},
    {TextKind::Keywords, 2'000, false},    {TextKind::Variable, 1'000, false}, {TextKind::SearchText, 1'000, false},
    {TextKind::IdList, WHOLE_FORM, false}, {TextKind::Other, 10'000, true},
};

struct Field {
    std::wstring_view name;
    TextKind kind;
};

constexpr Field FIELDS[] = {
    {L"user", TextKind::Name},
    {L"account", TextKind::Name},
    {L"title", TextKind::Title},
    {L"desc", TextKind::Description},
    {L"description", TextKind::Description},
    {L"msg", TextKind::Description},
    {L"keywords", TextKind::Keywords},
    {L"variable", TextKind::Variable},
    {L"find", TextKind::SearchText},
    {L"searchtext", TextKind::SearchText},
    {L"filter", TextKind::SearchText},
    {L"userlist", TextKind::IdList},
    {L"grouplist", TextKind::IdList},
    {L"checkedItems", TextKind::IdList},
    {L"categories", TextKind::IdList},
    {L"oldselcats", TextKind::IdList},
    {L"calendar_selected", TextKind::IdList},
    {L"trigger_selected", TextKind::IdList},
    {L"waitfor_selected", TextKind::IdList},
};

/// Of a field's name, so much is shown.
constexpr std::size_t SHOWN_NAME = 100;

/// The C0 and C1 controls and DEL; a text area's line ends and tabs only where `lines` allows them.
bool IsSent(wchar_t c, bool lines) noexcept
{
    if (c == L'\t')
        return true;
    if (c == L'\r' || c == L'\n')
        return lines;
    return c >= L' ' && (c < 0x7F || c > 0x9F);
}

/// The name as a page may show it.
std::wstring Shown(std::wstring_view field)
{
    std::wstring shown(field.substr(0, SHOWN_NAME));
    std::ranges::replace_if(
        shown, [](wchar_t c) { return !IsSent(c, false); }, L'\uFFFD');
    return shown;
}

std::optional<SWCharString> RefusalOf(std::wstring_view field, std::wstring_view text, const TextRule& rule)
{
    if (text.size() > rule.longest) {
        const auto kind = static_cast<std::size_t>(rule.kind);
        return LoadMessage(MSG_CONSOLE_TEXT_TOO_LONG, LoadMessage(MSG_CONSOLE_TEXT_KINDS[kind]),
                           LONG{static_cast<LONG>(rule.longest)});
    }
    if (!std::ranges::all_of(text, [&](wchar_t c) { return IsSent(c, rule.lines); }))
        return LoadMessage(MSG_CONSOLE_CONTROL_CHARACTER, Shown(field));
    return std::nullopt;
}

} // namespace

TextRule RuleOf(std::wstring_view field) noexcept
{
    const auto* known = std::ranges::find(FIELDS, field, &Field::name);
    return RULES[static_cast<std::size_t>(known == std::end(FIELDS) ? TextKind::Other : known->kind)];
}

std::optional<SWCharString> RefusalOf(const Values& values)
{
    static_assert(std::size(RULES) == MSG_CONSOLE_TEXT_KINDS.last - MSG_CONSOLE_TEXT_KINDS.first + 1);
    for (const auto& [name, value] : values) {
        std::optional<SWCharString> refusal = RefusalOf(name, name, RuleOf(L""));
        if (!refusal)
            refusal = RefusalOf(name, value, RuleOf(name));
        if (refusal)
            return refusal;
    }
    return std::nullopt;
}

} // namespace console
