// The publication's four lists of IDs as the Properties tab shows and edits them. Whatever fails throws ComError.
#pragma once

#include "console/pages/Parts.h"

namespace console {

struct RelationList {
    /// Names the list in URLs and in the form.
    std::wstring_view key;
    HRESULT (ISPublication::*getter)(ISObjectRelativeIDs**) noexcept;
    /// The objects that the list may hold.
    std::wstring_view table;
    std::wstring_view filter;
    Message<> heading;
    Message<> searchLabel;
    Message<> whenEmpty;
    /// A new entry takes the place of the old one.
    bool single = false;
};

extern const RelationList DOCUMENTS;
extern const RelationList PROFILES;
extern const RelationList PRINCIPALS;
extern const RelationList EXCLUDED_PRINCIPALS;

/// The first entries of a list, however long it is.
struct ListStart {
    std::vector<LONG> ids;
    /// How many entries follow them.
    LONG omitted = 0;
};

template <class List>
ListStart ReadStart(const List& list, LONG limit)
{
    const LONG count = GetCount(list).OrThrow();
    ListStart start{{}, std::max(count - limit, 0)};
    for (LONG position = 1; position <= count - start.omitted; ++position)
        start.ids.push_back(GetItemAt(list, position).OrThrow());
    return start;
}

/// Whether the list holds the ID, however long it is.
bool Holds(ISObjectRelativeIDs* ids, LONG id);

/// As much of the list as its card shows.
ListStart ReadStart(ISPublication* publication, const RelationList& list);

/// The list's first entries and its search box, through which the others can be reached.
Markup ListCard(const Visit& visit, ISPublication* publication, const RelationList& list);

/// Carries out the form's "add_…" or "remove_…" field, and answers the key of its list; empty when there is none.
std::wstring_view ApplyListChange(const Visit& visit, ISPublication* publication);

} // namespace console
