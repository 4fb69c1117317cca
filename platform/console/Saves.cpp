#include "console/Saves.h"

#include "api/Constants.h"
#include "api/Messages.h"
#include "api/Templates.h"
#include "console/FormStamps.h"
#include "console/RandomToken.h"
#include "console/Responses.h"
#include "console/pages/Pages.h"
#include "console/pages/Parts.h"
#include "vklib/Inserts.h"

#include <algorithm>

namespace console {
namespace {

/// The field whose button takes the stored values of the fields that it names, one after another with commas.
constexpr wchar_t TAKE_STORED_FIELD[] = L"takestored";
/// The query of the page that hands back a form kept for the logon.
constexpr wchar_t TYPED_FIELD[] = L"typed";
constexpr std::size_t FORM_KEY_BYTES = 16;
constexpr std::size_t LONGEST_FORM_KEY = 64;

std::optional<std::wstring> Sent(const Values& form, std::wstring_view name)
{
    const std::optional<std::wstring_view> value = form.Find(name);
    return value ? std::optional<std::wstring>(*value) : std::nullopt;
}

std::optional<std::wstring> ValueIn(const FieldValues& fields, std::wstring_view name)
{
    const auto found = fields.find(name);
    return found == fields.end() ? std::nullopt : found->second;
}

/// The page without the note that a save before it left: what is handed back was not saved.
std::string WithoutSavedNote(std::string page)
{
    constexpr std::string_view NOTE = "saved=";
    for (std::size_t at = page.find(NOTE); at != std::string::npos; at = page.find(NOTE, at)) {
        if (page[at - 1] != '?' && page[at - 1] != '&') {
            at += NOTE.size();
            continue;
        }
        const std::size_t end = page.find_first_of("&#", at);
        page.erase(at - 1, (end == std::string::npos ? page.size() : end) - at + 1);
    }
    if (const std::size_t query = page.find('&'); query != std::string::npos && page.find('?') == std::string::npos)
        page[query] = '?';
    return page;
}

/// The request for the page that showed a form, as its user's browser would ask for it again.
Request PageAgain(const Request& request, const std::string& page)
{
    Request again(Method::Get, WithoutSavedNote(page));
    again.cookies = request.cookies;
    again.host = request.host;
    again.acceptLanguage = request.acceptLanguage;
    again.peer = request.peer;
    return again;
}

struct Typed {
    HandBack handBack;
    std::vector<std::wstring> conflicts;
};

/// What the form holds when it is handed back: each field that the user changed holds the user's value, and every
/// other field what is stored now. A field that someone else changed as well is in conflict, and its note says what
/// is stored now.
Typed WhatWasTyped(const Values& sent, const FieldValues& shown, std::string_view page)
{
    Typed typed;
    for (const auto& [name, stored] : ShownFields(page)) {
        const std::optional<std::wstring> value = Sent(sent, name);
        const auto wasShown = shown.find(name);
        if (wasShown == shown.end() || value == wasShown->second)
            continue;
        typed.handBack.values[name] = value;
        if (stored != wasShown->second && stored != value) {
            typed.conflicts.push_back(name);
            typed.handBack.notes[name] = ToUtf8(
                FillTemplate(HTML_CONSOLE_STORED_NOW, Html(name), Html(ShownText(page, name, stored.value_or(L""))))
                    .Text());
        }
    }
    return typed;
}

std::wstring Joined(const std::vector<std::wstring>& names)
{
    std::wstring joined;
    for (const std::wstring& name : names)
        joined += (joined.empty() ? L"" : L",") + name;
    return joined;
}

/// Why a form is handed back.
enum class Handing { Conflict, AfterLogon, Refused };

/// The page of the form again, holding what was sent and what is stored now; nothing when the console cannot show it.
std::optional<Response> HandedBack(const Visit& visit, const FormRecords::Served& served, const Values& sent,
                                   Handing why, Render render)
{
    if (served.page.empty() || served.user != visit.UserId())
        return std::nullopt;
    Response page = render(PageAgain(visit.request, served.page));
    if (page.status != Status::Ok)
        return std::nullopt;
    Typed typed = WhatWasTyped(sent, served.shown, page.body);
    const Message<> note = why == Handing::AfterLogon ? MSG_CONSOLE_HANDED_BACK_LOGON
                           : why == Handing::Refused  ? MSG_CONSOLE_HANDED_BACK_REFUSED
                           : typed.conflicts.empty()  ? MSG_CONSOLE_HANDED_BACK_CHANGED
                                                      : MSG_CONSOLE_HANDED_BACK_CONFLICT;
    typed.handBack.top = ToUtf8(FillTemplate(HTML_CONSOLE_HANDED_BACK, Html(note)).Text());
    if (!typed.conflicts.empty())
        typed.handBack.bottom = ToUtf8(FillTemplate(HTML_CONSOLE_TAKE_STORED, Html(Joined(typed.conflicts))).Text());
    page.body = WithFields(page.body, typed.handBack);
    return page;
}

/// The parent of the object that the request names; 0 when there is none, or it names none. Every page with a form
/// asks, so it reads the parent alone.
LONG HolderOf(const Visit& visit)
{
    LONG holder = 0;
    const std::optional<LONG> id = visit.request.query.OptionalNumber(L"id");
    if (id) {
        CatchAll([&] {
            const Objects found =
                visit.Query(L"SELECT PX_PARENTID FROM DX_INFOOBJECTS WHERE PX_ID = " + SWCharStringConv::ToString(*id));
            holder = found.empty() ? 0 : Get(found.front(), &ISInfoObject::get_ParentID).OrThrow();
        });
    }
    return holder;
}

/// A publication's instances are on its History tab, and anything else is in its folder.
OwnUrl PageOf(const Visit& visit, LONG holder)
{
    CComPtr<ISInfoObject> object;
    if (holder == 0 || FAILED(CatchAll([&] { object = visit.Open(holder); })))
        return L"/admin/home";
    return IsPublication(object) ? FramesetUrl(holder).With(UrlQuery().With(L"seltab", L"History")) : FolderUrl(holder);
}

Response ObjectDeleted(const Visit& visit, LONG shownHolder)
{
    const OwnUrl holder = PageOf(visit, shownHolder);
    Response response = Page(FillTemplate(HTML_CONSOLE_OBJECT_DELETED, Html(MSG_CONSOLE_OBJECT_DELETED), Url(holder)),
                             Status::Conflict);
    response.result = E_OBJECT_CHANGED;
    return response;
}

} // namespace

std::wstring NewFormKey()
{
    return RandomToken(FORM_KEY_BYTES);
}

std::wstring FormKeyOf(const Request& request)
{
    if (request.method != Method::Post)
        return NewFormKey();
    if (!request.form.Has(PAGE_VERSION_FIELD))
        throw ComError(E_INVALIDARG, LoadMessage(MSG_INVALID_PARAMETER, PAGE_VERSION_FIELD));
    const std::wstring_view key = request.form.Text(FORM_KEY_FIELD);
    if (key.empty() || key.size() > LONGEST_FORM_KEY)
        throw ComError(E_INVALIDARG, LoadMessage(MSG_INVALID_PARAMETER, FORM_KEY_FIELD));
    return std::wstring(key);
}

Request WithStoredValuesTaken(const Request& request, const FormRecords& forms)
{
    const std::optional<std::wstring_view> taken = request.form.Find(TAKE_STORED_FIELD);
    const std::shared_ptr<const FormRecords::Served> served =
        taken ? forms.FindServed(request.form.Text(FORM_KEY_FIELD)) : nullptr;
    if (!served)
        return request;
    Request asked = request;
    asked.form.Set(TAKE_STORED_FIELD, std::nullopt);
    for (SStrTok names(*taken, L','); !names.AtEnd();) {
        const std::wstring name(names.LeftStr());
        if (served->shown.contains(name))
            asked.form.Set(name, ValueIn(served->shown, name));
    }
    return asked;
}

void NoteServed(const Visit& visit, const std::wstring& key, const Response& response, FormRecords& forms)
{
    const bool html =
        std::ranges::none_of(response.headers, [](const Header& header) { return header.name == "Content-Type"; });
    if (!html || response.body.find("method=\"post\"") == std::string::npos)
        return;
    const bool page = visit.request.method == Method::Get;
    forms.NoteServed(key, {visit.UserId(), page ? visit.request.target : std::string(), visit.ShownVersion(),
                           ShownFields(response.body), HolderOf(visit)});
    if (page)
        visit.KeepShown();
}

std::optional<Response> ActedAlready(const Visit& visit)
{
    const Request& request = visit.request;
    const LONG made = request.method == Method::Post ? visit.MadeFrom(visit.Form()) : 0;
    if (made == 0)
        return std::nullopt;
    if (request.query.OptionalNumber(L"action") == ACTION_NEW_OBJECT)
        return Redirect(CommandUrl(made, L"tabf", UrlQuery().With(L"tab", L"prop")));
    return Redirect(TabOf(request.referer.value_or(request.target)));
}

Response JudgedSave(const Visit& visit, Response response, const FormRecords& forms, Render render)
{
    const Request& request = visit.request;
    if (response.result == E_FORM_USED)
        return ActedAlready(visit).value_or(std::move(response));
    // What a page of this console showed its user, and is now not found, was deleted since.
    const std::shared_ptr<const FormRecords::Served> served = forms.FindServed(visit.Form());
    const bool shownToUser = served && served->user == visit.UserId();
    if (response.status == Status::NotFound && shownToUser)
        return ObjectDeleted(visit, served->holder);
    if (response.result != E_OBJECT_CHANGED)
        return response;
    if (const std::optional<LONG> id = request.query.OptionalNumber(L"id");
        id && FAILED(CatchAll([&] { visit.Open(*id); })))
        return ObjectDeleted(visit, shownToUser ? served->holder : 0);

    std::optional<Response> handedBack =
        served ? HandedBack(visit, *served, request.form, Handing::Conflict, render) : std::nullopt;
    if (!handedBack)
        return response;
    handedBack->status = Status::Conflict;
    handedBack->result = E_OBJECT_CHANGED;
    handedBack->outcome = "Changed";
    return std::move(*handedBack);
}

std::optional<Response> ResumeTyped(const Visit& visit, FormRecords& forms, Render render)
{
    std::optional<FormRecords::Typed> typed = forms.TakeTyped(visit.request.query.Text(TYPED_FIELD));
    const std::shared_ptr<const FormRecords::Served> served = typed ? forms.FindServed(typed->key) : nullptr;
    std::optional<Response> page =
        served ? HandedBack(visit, *served, typed->form, Handing::AfterLogon, render) : std::nullopt;
    // Sent again, it is judged against the page that it was typed on.
    if (page) {
        page->formValues = {{ToUtf8(PAGE_VERSION_FIELD), std::to_string(served->version)},
                            {ToUtf8(FORM_KEY_FIELD), ToUtf8(typed->key)}};
    }
    return page;
}

std::optional<Response> HandedBackRefused(const Visit& visit, const FormRecords& forms, Render render,
                                          std::wstring_view field, std::wstring_view reason)
{
    const std::shared_ptr<const FormRecords::Served> served = forms.FindServed(visit.Form());
    std::optional<Response> page =
        served ? HandedBack(visit, *served, visit.request.form, Handing::Refused, render) : std::nullopt;
    if (!page)
        return std::nullopt;
    HandBack note;
    note.notes[std::wstring(field)] = ToUtf8(FillTemplate(HTML_CONSOLE_REFUSED_NOTE, Html(field), Html(reason)).Text());
    page->body = WithFields(page->body, note);
    page->status = Status::BadRequest;
    page->result = E_INVALIDARG;
    page->outcome = "Invalid";
    return page;
}

} // namespace console
