/*
 * Supplies the pieces that the console's pages share: reading properties, building query text,
 * reading a limited result, making links and paging. Pages build a condition with Literal and
 * NameContains, pass it to ReadExcerpt, and look up the names of related objects through Titles.
 * PositionOf and Pager are two ends of one protocol: the "after", "before" and "title" that Pager
 * writes into a link are what PositionOf reads from the next request. FillTopBar works on a
 * finished response instead, by inserting text into its body.
 */
#include "console/pages/Parts.h"

#include "api/Messages.h"
#include "api/Templates.h"
#include "vklib/QueryString.h"

#include <algorithm>

namespace console {

using SWCharStringConv::ToString;

LONG IdOf(ISInfoObject* object)
{
    return Get(object, &ISInfoObject::get_ID).OrThrow();
}

// Gives "#1900" for 1900. Holds and ApplyListChange look up and delete list entries by this text,
// whereas ReadStart walks a list by position.
SWCharString KeyOf(LONG id)
{
    return L"#" + ToString(id);
}

SWCharString TitleOf(ISInfoObject* object)
{
    return Get(object, &ISInfoObject::get_Title).OrThrow();
}

SWCharString ShownTitle(ISInfoObject* object)
{
    SWCharString title = TitleOf(object);
    // Trimming only decides whether there is anything to see; a title with spaces around it is
    // returned with them.
    return Trim(title).empty() ? LoadMessage(MSG_CONSOLE_UNTITLED) : title;
}

SWCharString TextProperty(ISInfoObject* object, std::wstring_view name)
{
    // A property that was never set, or whose value is not text, reads as empty. Other failures to
    // read it throw.
    return AsText(OrUnset(GetProperty(object, name))).value_or(L"");
}

CComPtr<ISPublication> OpenPublication(const Visit& visit)
{
    const LONG id = visit.request.query.Number(L"id");
    CComPtr<ISPublication> publication = InterfaceOf<ISPublication>(visit.Open(id));
    // An object of another type and an instance get the same message. The null test must come
    // first, as IsInstance is given the pointer.
    if (!publication || IsInstance(publication))
        throw ComError(E_INVALIDARG, LoadMessage(MSG_CONSOLE_NO_PUBLICATION, id));
    return publication;
}

bool HasRight(const Visit& visit, LONG id, LONG right)
{
    const auto checker = Get(visit.session->Logon(), &ISLogonSession::get_RightsChecker);
    const CComBSTR object(KeyOf(id));
    return Then(checker, &ISRightsChecker::Check, right, object, CComBSTR(PROGID_PUBLICATION_T)).OrThrow() == 1;
}

SWCharString Literal(std::wstring_view text)
{
    // The validation is given the bare text; the enclosing quotes are added afterwards, so it
    // never meets them.
    SWCharString value(text);
    SInfoQueryString::ValidateAStringValue(value);
    return Concat({L"'", value, L"'"});
}

SWCharString NameContains(std::wstring_view text)
{
    // The outer % signs are added after the typed text has had its wildcards wrapped, so that they
    // still act as wildcards. An empty text gives '%%', which matches any name.
    return L"PX_NAME LIKE " + Literal(Concat({L"%", SQueryString::WrapWildCardCharsFromString(text), L"%"}));
}

Excerpt ReadExcerpt(const Visit& visit, std::size_t limit, std::wstring_view rest)
{
    // Asks for one row more than wanted, to learn whether there are more without a second query.
    // With a limit of 50 it reads up to 51: 51 rows set `more` and lose the last one, 50 rows
    // leave it false. The dropped row is the last in the query's order, so a caller that reverses
    // the rows must do so afterwards.
    Excerpt excerpt{visit.Query(Concat({L"SELECT TOP ", std::to_wstring(limit + 1), L" ", rest}))};
    excerpt.more = excerpt.objects.size() > limit;
    if (excerpt.more)
        excerpt.objects.pop_back();
    return excerpt;
}

Titles::Titles(const Visit& visit, std::wstring_view table, std::span<const LONG> ids)
{
    // Without this, the query would contain "IN ()", which is not a valid condition.
    if (ids.empty())
        return;
    SWCharString list;
    for (const LONG id : ids)
        AppendSeparated(list, L",", ToString(id));
    const SWCharString query = Concat({L"PX_ID, PX_NAME FROM ", table, L" WHERE PX_ID IN (", list, L")"});
    // An ID that occurs twice in `ids` does no harm: it only makes the limit larger than needed.
    for (const auto& object : ReadExcerpt(visit, ids.size(), query).objects)
        m_titles.emplace(IdOf(object), TitleOf(object));
}

SWCharString Titles::Of(LONG id) const
{
    const auto found = m_titles.find(id);
    return found == m_titles.end() ? LoadMessage(MSG_CONSOLE_UNKNOWN_OBJECT, id) : found->second;
}

OwnUrl CommandUrl(LONG id, std::wstring_view command, const UrlQuery& extra)
{
    const UrlQuery query = UrlQuery().With(L"action", ACTION_COMMAND).With(L"cmd", command).With(L"id", id);
    return query.With(extra).After(L"infoobject.dkp");
}

OwnUrl FramesetUrl(LONG id)
{
    return UrlQuery().With(L"id", id).After(L"AdminFrameset.jsp");
}

OwnUrl FolderUrl(LONG id)
{
    // The bare address means every folder, as ServeHome takes a missing "folder" for 0.
    return IsRootFolder(id) ? OwnUrl(L"home") : UrlQuery().With(L"folder", id).After(L"home");
}

Markup SavedNote(const Visit& visit, std::wstring_view card)
{
    // Without "saved" in the address the comparison is false, even for an empty `card`, so a plain
    // visit shows no note.
    return Mark(visit.request.query.Find(L"saved") == card, FillTemplate(HTML_CONSOLE_SAVED_NOTE));
}

namespace {

Markup TopBar(const Visit& visit)
{
    const auto user = Get(visit.session->Logon(), &ISLogonSession::get_UserInfo);
    return FillTemplate(HTML_CONSOLE_TOP_BAR, Html(Then(user, &ISLogonUserInfo::get_UserName).OrThrow()));
}

} // namespace

void FillTopBar(const Visit& visit, Response& response)
{
    // Ends before the ">", so that a tag with further attributes is found too.
    static constexpr std::string_view OPENING = "<header class=\"top-bar\"";
    static constexpr std::string_view CLOSING = "</header>";
    const auto typed = [](const Header& header) { return header.name == "Content-Type"; };
    // A response that names its own content type is left as it is, whatever its body holds.
    if (std::ranges::any_of(response.headers, typed))
        return;
    std::string& body = response.body;
    const std::size_t start = body.find(OPENING);
    // Passes npos on, so that the one test below covers both a missing tag and an unfinished one.
    const std::size_t end = start == std::string::npos ? start : body.find('>', start + OPENING.size());
    // The closing tag must follow at once, so a bar that already has content is not filled again.
    // TopBar comes after this test, so the user's name is fetched only when there is a place for
    // it.
    if (end == std::string::npos || body.compare(end + 1, CLOSING.size(), CLOSING) != 0)
        return;
    const std::string bar = ToUtf8(TopBar(visit).Text());
    body.insert(end + 1, bar);
}

PagePosition PositionOf(const Values& query)
{
    const SWCharString title(query.Text(L"title"));
    // "after" wins when a request carries both. With neither, `from` stays empty and the table
    // starts at its beginning.
    if (const std::optional<LONG> after = query.OptionalNumber(L"after"))
        return {after, title, false};
    const std::optional<LONG> before = query.OptionalNumber(L"before");
    return {before, title, before.has_value()};
}

Markup Pager(const UrlQuery& same, const OwnUrl& page, const PagePosition& position, const Excerpt& shown,
             TableOrder order)
{
    const auto at = [&](std::wstring_view direction, ISInfoObject* row) {
        const UrlQuery place = same.With(direction, IdOf(row));
        // Takes the title as stored and not ShownTitle, because ReadPublications compares it with
        // PX_NAME.
        return order == TableOrder::ByTitle ? place.With(L"title", TitleOf(row)) : place;
    };
    const auto link = [&](bool shownHere, const UrlQuery& query, Message<> text) {
        return shownHere ? FillTemplate(HTML_CONSOLE_BUTTON_LINK, Url(query.After(page)), Html(text), Word(L"_self"))
                         : Markup();
    };
    // Take 120 rows in pages of 50. The first page has only a next link. The third, reached by
    // "after", holds 20 rows without `more`, so only the links back appear. Paging back from it
    // reads rows 100 down to 50, drops row 50 and sets `more`, so all three links appear.
    const bool any = !shown.objects.empty();
    // A page that was reached by paging back has the rows that it came from after it.
    const bool earlier = any && (position.back ? shown.more : position.from.has_value());
    const bool later = any && (position.back || shown.more);
    // The arguments are evaluated even for a link that is not shown, so an empty page passes
    // `same` instead of calling front() or back() on no rows.
    return link(position.from.has_value(), same, MSG_CONSOLE_FIRST_PAGE) +
           link(earlier, any ? at(L"before", shown.objects.front()) : same, MSG_CONSOLE_PREVIOUS_PAGE) +
           link(later, any ? at(L"after", shown.objects.back()) : same, MSG_CONSOLE_NEXT_PAGE);
}

} // namespace console
