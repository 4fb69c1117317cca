/*
 * Shows a publication's Properties tab and saves the form on it. A POST goes through Save, which
 * applies the general fields, then a list change, then a target change to the one open publication
 * object, commits them with a single call to its Save method and redirects to the changed card.
 * Other requests go through Show, which puts together the cards that RelationLists and
 * Personalization supply. A failure is thrown as ComError, and before the commit it keeps that
 * commit from happening.
 */
#include "api/Messages.h"
#include "api/Templates.h"
#include "console/Responses.h"
#include "console/pages/Pages.h"
#include "console/pages/Personalization.h"
#include "console/pages/RelationLists.h"

namespace console {
namespace {

// In the order of QvOutputFormat and of QvProfileResolutionType.
constexpr Message<> FORMATS[] = {MSG_CONSOLE_FORMAT_FULL_CLIENT, MSG_CONSOLE_FORMAT_PDF, MSG_CONSOLE_FORMAT_HTML,
                                 MSG_CONSOLE_FORMAT_XLS};
constexpr Message<> RESOLUTION_TYPES[] = {MSG_CONSOLE_TREE_WALK, MSG_CONSOLE_WALK_MERGE};
/// The key of the card above the lists, as the lists and the targets have theirs.
constexpr wchar_t GENERAL_CARD[] = L"general";

// The option's value is the label's index, so the labels must stand in the enumeration's order
// from 0. A setting that was never stored arrives from Show as 0 and selects the first label; a
// value beyond the labels selects none.
Markup Options(std::span<const Message<>> labels, LONG chosen)
{
    Markup options;
    for (LONG value = 0; const Message<> label : labels) {
        options += FillTemplate(HTML_OPTION_ROW, value, Html(label), Mark(value == chosen, L"selected"));
        ++value;
    }
    return options;
}

LONG ChosenOption(const Values& form, std::wstring_view field, std::span<const Message<>> labels)
{
    const LONG value = form.Number(field);
    // With the four FORMATS, 0 to 3 pass, while -1 and 4 are refused. This has to precede the
    // casts in ApplyGeneralFields, which would accept any number.
    if (value < 0 || value >= std::ssize(labels))
        throw ComError(E_INVALIDARG, LoadMessage(MSG_INVALID_PARAMETER, field));
    return value;
}

Response Show(const Visit& visit, ISPublication* publication)
{
    const LONG id = IdOf(publication);
    // Decides which of two words the template receives: "hidden" when the user may edit,
    // "disabled" when not.
    const bool editable = HasRight(visit, id, RIGHT_EDIT);
    Markup lists;
    for (const RelationList* list : {&PRINCIPALS, &EXCLUDED_PRINCIPALS, &DOCUMENTS, &PROFILES})
        lists += ListCard(visit, publication, *list);

    return Page(
        FillTemplate(HTML_CONSOLE_PROPERTIES, id, Mark(editable, L"hidden"), Mark(!editable, L"disabled"),
                     Html(TitleOf(publication)), Html(TextProperty(publication, WP_PX_DESCRIPTION_W)),
                     Options(FORMATS, OrUnset(Get(publication, &ISPublication::get_OutputFormat))),
                     Options(RESOLUTION_TYPES, OrUnset(Get(publication, &ISPublication::get_ProfileResolutionType))),
                     lists, TargetsCard(visit, publication), ScopesCard(id), SavedNote(visit, GENERAL_CARD)));
}

void ApplyGeneralFields(const Values& form, ISPublication* publication)
{
    // All three required fields are checked before the first put_ call, so a refused form leaves
    // the object untouched.
    const std::wstring_view title = Trim(form.Text(L"title"));
    if (title.empty())
        throw ComError(E_INVALIDARG, LoadMessage(MSG_CONSOLE_TITLE_NEEDED));
    const auto format = static_cast<QvOutputFormat>(ChosenOption(form, L"format", FORMATS));
    const auto resolution = static_cast<QvProfileResolutionType>(ChosenOption(form, L"resolution", RESOLUTION_TYPES));

    ThrowIfFailed(publication->put_Title(CComBSTR(title)));
    // A form without this field keeps the stored description, whereas an empty field clears it.
    // Browsers send line breaks in form text as CR LF, which are stored here as LF.
    if (const std::optional<std::wstring_view> description = form.Find(L"description"))
        ThrowIfFailed(publication->put_Description(CComBSTR(ReplaceAll(*description, L"\r\n", L"\n"))));
    ThrowIfFailed(publication->put_OutputFormat(format));
    ThrowIfFailed(publication->put_ProfileResolutionType(resolution));
}

/// The tab is one form, so that a change to a list also saves what has been typed above it.
Response Save(const Visit& visit, ISPublication* publication)
{
    ApplyGeneralFields(visit.request.form, publication);
    // Becomes the key of the card to which the user returns. A target change takes precedence over
    // a list change, and a form with neither leads to the general card.
    std::wstring_view card = ApplyListChange(visit, publication);
    if (ApplyTargetChange(visit, publication))
        card = TARGETS_CARD;
    if (card.empty())
        card = GENERAL_CARD;

    // Built before the commit, so that anything that throws here does so while nothing has been
    // saved. The key goes in twice: as "saved", which SavedNote compares with its card, and
    // through At.
    Response shownAgain = Redirect(CommandUrl(IdOf(publication), L"prop", UrlQuery().With(L"saved", card)).At(card));
    const HRESULT hr = publication->Save();
    if (hr == E_COMMIT_SPECIAL)
        throw ComError(hr, LoadMessage(MSG_CONSOLE_READ_ONLY));
    ThrowIfFailed(hr);
    return shownAgain;
}

} // namespace

Response ServeProperties(const Visit& visit)
{
    const CComPtr<ISPublication> publication = OpenPublication(visit);
    // OpenPublication takes the "id" from the address for a POST as well, so the form has to be
    // sent to an address that carries it.
    return visit.request.method == Method::Post ? Save(visit, publication) : Show(visit, publication);
}

} // namespace console
