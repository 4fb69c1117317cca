// Which rights the parts of a commit need. A check that fails throws E_COMMIT_SPECIAL. It must not outlive its
// transaction.
#pragma once

#include "repository/store/Change.h"
#include "repository/store/Rights.h"

namespace repository {

class Authorization {
public:
    Authorization(Transaction& transaction, LONG user) : m_transaction(transaction), m_rights(transaction, user) {}

    /// Announces a new object of the commit by the ID that the repository gave it. Whoever may add it may also put
    /// objects into it.
    void ExpectNew(LONG id);

    void CheckChange(const Change& change) const;
    void CheckScheduling(const Change& source, const Change& instance) const;
    void CheckDeletion(LONG id) const;
    /// Whether a scheduling commit stores the object besides making its instance.
    bool StoresWhenScheduled(const Change& change) const;

private:
    void CheckPlacement(const Change& change) const;
    void CheckDestinations(const Change& change, const Property* schedule) const;
    void CheckLinks(const Change& change) const;

    Transaction& m_transaction;
    const Rights m_rights;
    std::unordered_set<LONG> m_newObjects;
};

} // namespace repository
