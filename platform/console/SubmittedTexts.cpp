#include "console/SubmittedTexts.h"

#include "api/Messages.h"
#include "console/ShownTexts.h"

#include <algorithm>
#include <array>

namespace console {
namespace {

/// As much as a form may hold: a few hundred thousand IDs.
constexpr std::size_t WHOLE_FORM = std::size_t{4} * 1024 * 1024;

constexpr TextRule RULES[] = {
    {TextKind::Name, 500, false},          {TextKind::Title, 1'000, false},    {TextKind::Description, 50'000, true},
    {TextKind::Keywords, 2'000, false},    {TextKind::Variable, 1'000, false}, {TextKind::SearchText, 1'000, false},
    {TextKind::IdList, WHOLE_FORM, false}, {TextKind::Subject, 1'000, false},  {TextKind::MailText, 50'000, true},
    {TextKind::Other, 10'000, false},
};

struct Fields {
    TextKind kind;
    /// Each name followed by a blank.
    std::wstring_view names;
};

/// Every field of the console's forms, by name as the pages spell it, and those that its scripts add.
constexpr Fields FIELDS[] = {
    // Names of users and accounts, and a name that a list of users and groups goes on from.
    {TextKind::Name, L"account endWith startWith user "},
    // Titles, and a title that a list goes on from.
    {TextKind::Title, L"indexName indexSortField pageName pageSortField startat title "},
    {TextKind::Description, L"desc description "},
    {TextKind::Keywords, L"keywords "},
    {TextKind::Variable, L"variable "},
    {TextKind::SearchText, L"filter find findthis searchtext "},
    {TextKind::IdList, L"calendar_selected categories checkedItems grouplist oldselcats trigger_selected userlist "
                       L"waitfor_selected "},
    {TextKind::Subject, L"subject subject_fail_hidden subject_success_hidden "},
    {TextKind::MailText, L"msg msg_fail_hidden msg_success_hidden "},
    // The schedule: its recurrence, its days and its start and end.
    {TextKind::Other, L"type interval N X day day0 day1 day2 day3 day4 day5 day6 month_n retryCount retryInterval "
                      L"StartYear StartMonth StartDay StartHour StartMinute EndYear EndMonth EndDay EndHour "
                      L"EndMinute updatesamepage qschedulenextpage serverPref group sched_for_others uorgselect "},
    // Destinations, notifications and the logon: choices, passwords, addresses and paths.
    {TextKind::Other, L"dest cleanup server_default password dir host port filenametype specname addextension "
                      L"send_as useattachment commit_newdest sender to cc sender_success_hidden to_success_hidden "
                      L"cc_success_hidden sender_fail_hidden to_fail_hidden cc_fail_hidden "
                      L"server_default_success_hidden server_default_fail_hidden auditnotifyenabled auditsucceed "
                      L"auditfail emailnotifyenabled emailnotifybasedonsuccess emailnotifybasedonfail "},
    // An object's properties and lists, and the page that the logon leads to.
    {TextKind::Other, L"format resolution profile add_target remove_target add_documents add_excluded "
                      L"add_principals add_profiles remove_documents remove_excluded remove_principals "
                      L"remove_profiles addid expmain filset maxcacheexpiredtime next "},
    // Where a list or a search goes on from, and how it searches: IDs, numbers and choices.
    {TextKind::Other, L"curcat folder pagenav pageId indexId indexPage prevOrNext startid startId startKind endId "
                      L"endKind totalObjs field condition searchnow "},
    // What the console adds to its forms: the version of the page, and the run of a quick schedule.
    {TextKind::Other, L"pageversion formkey qschedkey takestored "},
};

/// Of a field's name, so much is shown.
constexpr std::size_t SHOWN_NAME = 100;

/// Also the separators of lines and paragraphs, which a reader may take for a line's end too.
bool IsLineEnd(wchar_t c) noexcept
{
    return c == L'\r' || c == L'\n' || c == L'\u2028' || c == L'\u2029';
}

/// No C0 or C1 control nor DEL, but for a tab and a text area's line ends.
bool IsSent(wchar_t c) noexcept
{
    return c == L'\t' || IsLineEnd(c) || (c >= L' ' && (c < 0x7F || c > 0x9F));
}

/// The name as a page may show it.
std::wstring Shown(std::wstring_view field)
{
    std::wstring shown(field.substr(0, SHOWN_NAME));
    std::ranges::replace_if(
        shown, [](wchar_t c) { return !IsSent(c) || IsLineEnd(c); }, L'\uFFFD');
    return shown;
}

std::optional<TextKind> KindOf(std::wstring_view field) noexcept
{
    for (const auto& [kind, names] : FIELDS) {
        for (std::size_t start = 0, end = 0; (end = names.find(L' ', start)) != std::wstring_view::npos;
             start = end + 1) {
            if (names.substr(start, end - start) == field)
                return kind;
        }
    }
    return std::nullopt;
}

/// `length` is that of the text as its form will show it.
std::optional<SWCharString> RefusalOf(std::wstring_view field, std::wstring_view text, const TextRule& rule,
                                      std::size_t length)
{
    if (length > rule.longest) {
        const auto kind = static_cast<std::size_t>(rule.kind);
        return LoadMessage(MSG_CONSOLE_TEXT_TOO_LONG, LoadMessage(MSG_CONSOLE_TEXT_KINDS[kind]),
                           Count{static_cast<long long>(rule.longest)});
    }
    if (!std::ranges::all_of(text, IsSent))
        return LoadMessage(MSG_CONSOLE_CONTROL_CHARACTER, Shown(field));
    if (!rule.lines && std::ranges::any_of(text, IsLineEnd))
        return LoadMessage(MSG_CONSOLE_LINE_END, Shown(field));
    return std::nullopt;
}

} // namespace

std::size_t LengthOf(std::wstring_view text) noexcept
{
    std::size_t pairs = 0;
    for (std::size_t at = text.find(L"\r\n"); at != std::wstring_view::npos; at = text.find(L"\r\n", at + 2))
        ++pairs;
    return text.size() - pairs;
}

TextRule RuleOf(std::wstring_view field) noexcept
{
    TextRule rule = RULES[static_cast<std::size_t>(KindOf(field).value_or(TextKind::Other))];
    rule.longest += ShownBeyond(field);
    return rule;
}

bool IsNamedField(std::wstring_view field) noexcept
{
    return KindOf(field).has_value();
}

std::optional<SWCharString> RefusalOf(std::wstring_view field, std::wstring_view text)
{
    return RefusalOf(field, text, RuleOf(field), ShownLength(field, text));
}

std::optional<FormRefusal> RefusalOfForm(const Values& values)
{
    static_assert(std::size(RULES) == MSG_CONSOLE_TEXT_KINDS.last - MSG_CONSOLE_TEXT_KINDS.first + 1);
    static_assert(std::ranges::all_of(
        RULES, [](const TextRule& rule) { return rule.kind == RULES[static_cast<std::size_t>(rule.kind)].kind; }));
    std::optional<FormRefusal> refused;
    for (const auto& [name, value] : values) {
        std::optional<SWCharString> refusal = RefusalOf(name, name, RuleOf(L""), name.size());
        if (!refusal)
            refusal = RefusalOf(name, value);
        if (refusal) {
            refused = FormRefusal{name, std::move(*refusal)};
            break;
        }
    }
    if (const std::optional<std::wstring>& unreadable = values.Unreadable())
        return FormRefusal{refused ? refused->field : std::nullopt,
                           LoadMessage(MSG_CONSOLE_NOT_UTF8, Shown(*unreadable))};
    return refused;
}

std::optional<SWCharString> RefusalOf(const Values& values)
{
    std::optional<FormRefusal> refused = RefusalOfForm(values);
    return refused ? std::optional(std::move(refused->reason)) : std::nullopt;
}

} // namespace console
