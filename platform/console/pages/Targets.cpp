/*
 * Shows a publication's profile targets as a card of the console and applies what that card's form
 * sends back. Both ways go through plain copies of the targets, read afresh from the publication
 * for each request. A row carries the key of its target, and a removal sends that key back, to be
 * matched against the targets as they stand at that moment. An addition takes only the profile and
 * the variable from the form, and the document from the publication itself. The changes are made
 * on the publication object passed in; nothing here commits them.
 */
#include "api/Messages.h"
#include "api/Templates.h"
#include "console/pages/Personalization.h"
#include "console/pages/RelationLists.h"

#include <algorithm>

namespace console {
namespace {

using SWCharStringConv::ToString;

struct Target {
    LONG profile;
    LONG document;
    SWCharString variable;

    /// Names the target in the form. A position could mean another target by the time the form is sent.
    SWCharString Key() const
    {
        // Profile 12, document 34 and the variable Region give 12/34/Region. The numbers hold no
        // slash, so the first two slashes always part the three values, whatever the variable is.
        return Concat({ToString(profile), L"/", ToString(document), L"/", SWebEncode::URLEncodeSimple(variable)});
    }
};

std::vector<Target> ReadTargets(ISPublicationProfileTargets* targets)
{
    std::vector<Target> read;
    for (const auto& target : GetItems(targets).OrThrow()) {
        // The copies keep the order of the collection, since PositionOf turns an index in this
        // vector back into a position there.
        read.push_back({OrUnset(Get(target, &ISPublicationProfileTarget::get_ProfileID)),
                        OrUnset(Get(target, &ISPublicationProfileTarget::get_TargetID)),
                        OrUnset(Get(target, &ISPublicationProfileTarget::get_Variable))});
    }
    return read;
}

/// From 1; nothing when no target has that key.
std::optional<LONG> PositionOf(ISPublicationProfileTargets* targets, std::wstring_view key)
{
    const std::vector<Target> read = ReadTargets(targets);
    // Builds the key of one target after another until one equals the key sought. Of two targets
    // with equal keys, the first is found.
    const auto found = std::ranges::find(read, key, &Target::Key);
    if (found == read.end())
        return std::nullopt;
    // The vector counts from 0 and the collection from 1, so the third target is found at index 2
    // and answered as 3.
    return static_cast<LONG>(found - read.begin()) + 1;
}

Target TargetFromForm(const Values& form, ISPublication* publication)
{
    // The form names no document; the target gets the first one that the publication holds now.
    const std::vector<LONG> documents = ReadStart(publication, DOCUMENTS).ids;
    const LONG profile = form.Number(L"profile");
    const std::wstring_view variable = Trim(form.Text(L"variable"));
    // The profile is checked against the present list, which may have changed since the form was
    // shown. The test for documents also guards the call of front() below, which needs at least
    // one.
    if (!Holds(Get(publication, PROFILES.getter).OrThrow(), profile) || documents.empty() || variable.empty())
        throw ComError(E_INVALIDARG, LoadMessage(MSG_CONSOLE_INCOMPLETE_TARGET));
    return {profile, documents.front(), SWCharString(variable)};
}

/// The publication's lists that a target refers to.
struct Held {
    CComPtr<ISObjectRelativeIDs> profiles;
    CComPtr<ISObjectRelativeIDs> documents;
};

/// What the card says beside a profile or a document of a target that the publication no longer holds. Such a target
/// filters nothing and is easily overlooked: choosing another document replaces the publication's one, and removing a
/// profile does not remove its targets.
Markup GoneNote(ISObjectRelativeIDs* held, LONG id, Message<> note)
{
    // An ID of 0 means that the target names no such object, so there is nothing that could be
    // gone.
    return Mark(id != 0 && !Holds(held, id), FillTemplate(HTML_CONSOLE_STALE_TARGET, Html(note)));
}

Markup Table(const Visit& visit, const std::vector<Target>& targets, const Held& held)
{
    // One list of both sorts of ID serves both lookups below, which differ only in the table they
    // ask.
    std::vector<LONG> ids;
    for (const Target& target : targets)
        ids.insert(ids.end(), {target.profile, target.document});
    const Titles profiles(visit, SYSTEM_OBJECTS, ids);
    const Titles documents(visit, INFO_OBJECTS, ids);

    Markup rows;
    for (const Target& target : targets) {
        // A target without a document gets no title in that column, rather than the title of an
        // object with the ID 0.
        rows += FillTemplate(HTML_CONSOLE_TARGET_ROW, Html(profiles.Of(target.profile)),
                             Mark(target.document != 0, Html(documents.Of(target.document))), Html(target.variable),
                             Html(target.Key()), GoneNote(held.profiles, target.profile, MSG_CONSOLE_STALE_PROFILE),
                             GoneNote(held.documents, target.document, MSG_CONSOLE_STALE_DOCUMENT));
    }
    return FillTemplate(HTML_CONSOLE_TARGET_TABLE, rows);
}

} // namespace

Markup TargetsCard(const Visit& visit, ISPublication* publication)
{
    const std::vector<LONG> profiles = ReadStart(publication, PROFILES).ids;
    const Titles titles(visit, SYSTEM_OBJECTS, profiles);
    Markup options;
    for (const LONG id : profiles)
        options += FillTemplate(HTML_OPTION_ROW, id, Html(titles.Of(id)), Markup());

    // The same conditions that TargetFromForm insists on. The two marks below are opposites, so
    // one of the two parts of the card is hidden and the other shown.
    const bool canAdd = !profiles.empty() && !ReadStart(publication, DOCUMENTS).ids.empty();
    const std::vector<Target> targets = ReadTargets(Get(publication, &ISPublication::get_ProfileTargets).OrThrow());
    const Held held{Get(publication, PROFILES.getter).OrThrow(), Get(publication, DOCUMENTS.getter).OrThrow()};
    return FillTemplate(HTML_CONSOLE_TARGETS_CARD, targets.empty() ? Markup() : Table(visit, targets, held),
                        Mark(!canAdd, L"hidden"), options, Mark(canAdd, L"hidden"), SavedNote(visit, TARGETS_CARD));
}

// The answer tells whether the form was meant for this card, not whether something changed: a
// removal that finds nothing and an addition that exists already both give true.
bool ApplyTargetChange(const Visit& visit, ISPublication* publication)
{
    const Values& form = visit.request.form;
    if (!form.Has(L"add_target") && !form.Has(L"remove_target"))
        return false;

    const auto targets = Get(publication, &ISPublication::get_ProfileTargets).OrThrow();
    // A form with both fields counts as a removal, and its addition is ignored.
    if (const std::optional<std::wstring_view> removed = form.Find(L"remove_target")) {
        // A key that is no longer found means that the target has gone already, for instance
        // through a second window, so the wish is fulfilled and no error.
        if (const std::optional<LONG> position = PositionOf(targets, *removed))
            ThrowIfFailed(targets->Delete(CComVariant(*position)));
        return true;
    }

    const Target wanted = TargetFromForm(form, publication);
    // Sending the same addition twice leaves one target, because the second time its key is found.
    if (!PositionOf(targets, wanted.Key())) {
        const auto target = Get(targets, &ISPublicationProfileTargets::Add).OrThrow();
        ThrowIfFailed(target->put_ProfileID(wanted.profile));
        ThrowIfFailed(target->put_TargetID(wanted.document));
        ThrowIfFailed(target->put_Variable(CComBSTR(wanted.variable)));
    }
    return true;
}

} // namespace console
