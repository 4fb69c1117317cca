// Writes changes into the store, without asking who may. Whatever is refused throws ComError with a description.
// A writer must not outlive its transaction.
#pragma once

#include "repository/store/Change.h"
#include "repository/store/Page.h"

#include <deque>

namespace repository {

/// What a change does to the links of its object.
struct LinkEdit {
    /// The list properties that may be meant; the kind of the other end decides.
    std::vector<const LinkProperty*> properties;
    std::vector<Link> added;
    Ids removed;
};

std::vector<LinkEdit> LinkEditsOf(const Change& change);

/// An object to delete, and what its deleter had seen of it: it is deleted only as it was then.
struct Deletion {
    LONG id;
    Seen seen;
};

/// The stored property of an object, unless that is a link or a part of its identity.
std::optional<Property> ReadStoredProperty(Transaction& transaction, LONG id, std::wstring_view name);

class Writer {
public:
    /// A new object that names no owner belongs to `user`.
    Writer(Transaction& transaction, LONG user) : m_transaction(transaction), m_data(transaction.Data()), m_user(user)
    {
    }

    /// A change may refer to objects that are written after it.
    void Write(const Change& change);
    /// Completes the changes, deletes the objects with their descendants, and commits unless there was nothing to do,
    /// which it answers with false. An object that another commit changed or deleted after its deleter saw it is
    /// refused with E_OBJECT_CHANGED.
    bool Commit(const std::vector<Deletion>& deletions);

private:
    /// What has to wait until all objects are there.
    struct References {
        LONG id;
        bool placed;
        std::vector<LinkEdit> links;
        std::vector<Grant> grants;
    };

    struct Place {
        const Kind* kind = nullptr;
        LONG parent = NO_PARENT;
        /// Its parents are known to lead to one of the platform's topmost folders.
        bool rooted = false;
    };

    /// The change as it meets what other commits stored since its page was shown: only what the save changed, merged
    /// into what is stored now. Throws E_OBJECT_CHANGED where both changed one thing.
    Change MergedWithStored(const Change& change);
    void WriteIdentity(const Change& change);
    void WriteProperty(LONG id, const Property& property);
    void WriteReferences(const References& references);
    void WriteLinks(LONG id, const LinkEdit& edit);
    void Delete(Ids ids);
    Place& PlaceOf(LONG id, LONG referrer);
    void CheckPlace(LONG id);

    Transaction& m_transaction;
    Database& m_data;
    const LONG m_user;
    /// What this commit leaves on what it writes.
    const LONG m_stamp = m_transaction.WriteStamp();
    DirectoryChange m_directory;
    std::deque<References> m_references;
    std::unordered_map<LONG, Place> m_places;
};

} // namespace repository
