// What the pages that carry a form showed of the objects that they read, kept under the form's key, so that a save
// from that form can tell the user's changes from other people's. It lives in memory and is bounded: a form that it
// no longer knows is judged by the stamps of what its page showed. Threads may share it.
#pragma once

#include "repository/bag/Bag.h"

#include <list>
#include <map>
#include <mutex>
#include <optional>

namespace repository {

class Page;

class ShownForms {
public:
    /// An object as a page showed it: a row of the page, whose bag is made when it is asked for, or the bag that a
    /// save left.
    struct Shown {
        std::shared_ptr<const Page> page;
        std::size_t row = 0;
        BagPtr bag;
    };
    /// By ID.
    using Objects = std::map<LONG, Shown>;

    /// Keeps what the page of a form showed, for the user who was shown it. The bags may not change afterwards.
    void Keep(const std::wstring& key, LONG user, Objects objects);
    /// The object as the form's page showed it, or as the form's own last save left it; null when that is not known,
    /// or the form is another user's.
    BagPtr ShownOf(const std::wstring& key, LONG user, LONG id) const;
    /// A save from the form stored the object so: an earlier save from the same page is not someone else's.
    void Stored(const std::wstring& key, LONG user, LONG id, BagPtr content);

    /// What it may keep in all, roughly, in bytes.
    static constexpr std::size_t BUDGET = std::size_t{32} << 20;

private:
    struct Form {
        std::wstring key;
        LONG user;
        Objects objects;
        std::size_t bytes;
    };

    void Forget();
    std::optional<Shown> Find(const std::wstring& key, LONG user, LONG id) const;

    mutable std::mutex m_mutex;
    /// The most recently used first.
    std::list<Form> m_forms;
    std::map<std::wstring, std::list<Form>::iterator, std::less<>> m_byKey;
    std::size_t m_bytes = 0;
};

} // namespace repository
