// What one user may do, as a transaction sees the store. It must not outlive the transaction.
#pragma once

#include "repository/store/Page.h"

namespace repository {

class Rights {
public:
    Rights(Transaction& transaction, LONG user);

    LONG User() const noexcept { return m_user; }
    bool IsAdministrator() const noexcept { return m_administrator; }

    /// Whether exactly this right is granted on the object or above it, to the user or to a group above the user.
    bool Holds(LONG right, LONG object) const;
    /// Whether the user holds the right, or holds its owner form and is `owner`.
    bool Allows(LONG right, LONG object, LONG owner) const;
    /// The same, with the stored owner. The answer is remembered for Recalled until a commit.
    bool Allows(LONG right, LONG object) const;
    /// What Allows answered in the last version of the store that this process has seen, or that the user is an
    /// administrator there; nothing where neither is remembered.
    static std::optional<bool> Recalled(Store& store, LONG user, LONG right, LONG object);

    /// The objects on which the user holds exactly this right. It takes no notice of administrators.
    IdsPtr ObjectsWith(LONG right) const;

private:
    Transaction& m_transaction;
    LONG m_user;
    /// The user and the groups above.
    IdsPtr m_principals;
    bool m_administrator;
};

} // namespace repository
