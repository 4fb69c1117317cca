// What a commit does to one object. A change shares nothing with the object's bag, and is for one thread.
#pragma once

#include "repository/store/Relations.h"

namespace repository {

/// The pending additions to one list, and the pending removals from it.
struct ListEdit {
    std::wstring name;
    std::vector<Property> added;
    std::vector<Property> removed;

    /// The list, which may be null, with the removals and then the additions made.
    BagPtr AppliedTo(const BagPtr& list) const;
};

struct Grant {
    LONG principal;
    LONG right;
};

/// What a stored object had seen of the store when it was read, so that a commit can tell what changed after.
struct Seen {
    /// The stamp of the last commit that the object's reader was shown. A form carries it from the page that showed
    /// the object, so it may be older than the read.
    LONG stamp = 0;
    /// The stamps of the object's own commits since, which it has seen too.
    std::vector<LONG> own;
    /// The stamp of the last commit when the object was read: later than `stamp` when the page is older than the read.
    LONG read = 0;

    /// Whether a commit with that stamp came after what was seen.
    bool IsNewer(LONG commit) const noexcept;
};

struct Change {
    /// Compares an object's properties with those that it was read or made with, which are null for a blank object.
    /// Neither bag may change afterwards.
    Change(const Kind& objectKind, LONG objectId, bool isNewObject, BagPtr before, const Bag& now);

    bool IsEmpty() const noexcept;
    /// Null when the property is not written.
    const Property* Written(std::wstring_view name) const noexcept;
    /// Nothing when the property is not written. Throws DISP_E_TYPEMISMATCH when it is no integer.
    std::optional<LONG> WrittenLong(std::wstring_view name) const;
    bool Removes(std::wstring_view name) const noexcept;
    /// Makes the change to a bag that holds all of the object's properties.
    void ApplyTo(Bag& content) const;

    const Kind* kind;
    LONG id;
    bool isNew;
    BagPtr baseline;
    /// All that a new object has; of a stored one, what differs from the baseline.
    std::vector<Property> written;
    std::vector<std::wstring> removed;
    std::vector<ListEdit> lists;
    /// Of what a stored object writes or removes, the properties that it had read. Lists that are edited through
    /// their pending lists are not among them, since their edits merge.
    std::vector<std::wstring> read;
    /// Nothing for a new object.
    std::optional<Seen> seen;
    /// The object as the page that the save came from showed it; null when that is not known, and then the baseline
    /// stands for it.
    BagPtr shown;
    std::vector<Grant> grants;
    std::optional<std::string> passwordHash;
    /// The object as its plug-in upgraded it from the stored layout when it was handed out; null when it was not.
    BagPtr upgraded;
};

/// Whether the name is that of a pending-add or a pending-delete list.
bool IsPendingList(std::wstring_view name) noexcept;

} // namespace repository
