/*
 * Decides what a user may do by matching stored grants against the user's principals, which are
 * the user and the groups found by walking memberships upwards. The constructor takes the
 * principals from the transaction's memory or works them out, and the other methods build on them.
 * Answers of the two-argument Allows are remembered under keys that Recalled builds again to look
 * them up without a transaction.
 */
#include "repository/store/Rights.h"

#include "vklib/Strings.h"

#include <algorithm>

namespace repository {
namespace {

std::wstring PrincipalsKey(LONG user)
{
    return L"principals of " + SWCharStringConv::ToString(user);
}

std::wstring AllowedKey(LONG user, LONG right, LONG object)
{
    return L"allows " + SWCharStringConv::ToString(right) + L" on " + SWCharStringConv::ToString(object) + L" to " +
           SWCharStringConv::ToString(user);
}

bool IsAdministratorAmong(LONG user, const Ids& principals)
{
    // The binary search needs sorted principals, which PrincipalsOf sees to.
    return user == SEC_ID_ADMINISTRATOR || std::ranges::binary_search(principals, SEC_ID_ADMINISTRATORS);
}

IdsPtr PrincipalsOf(Transaction& transaction, LONG user)
{
    return transaction.Remembered(Basis::Directory, PrincipalsKey(user), [&] {
        Ids principals = Walk(transaction.Data(), RELATION_GROUP_MEMBER, {user}, Direction::Up, true);
        principals.push_back(user);
        SortIds(principals);
        return principals;
    });
}

} // namespace

// The administrator flag is worked out from the principals, so the class must keep declaring
// m_principals first.
Rights::Rights(Transaction& transaction, LONG user)
    : m_transaction(transaction), m_user(user), m_principals(PrincipalsOf(transaction, user)),
      m_administrator(IsAdministratorAmong(user, *m_principals))
{
}

std::optional<bool> Rights::Recalled(Store& store, LONG user, LONG right, LONG object)
{
    // Allows remembers nothing for administrators, so they have to be recognised here by their
    // principals.
    if (const IdsPtr principals = store.Recall(Basis::Directory, PrincipalsKey(user));
        principals && IsAdministratorAmong(user, *principals))
        return true;
    const IdsPtr allowed = store.Recall(Basis::AllObjects, AllowedKey(user, right, object));
    // An empty result means that no answer is known, not that the right is refused.
    return allowed ? std::optional(allowed->at(0) != 0) : std::nullopt;
}

bool Rights::Holds(LONG right, LONG object) const
{
    Database& database = m_transaction.Data();
    return m_administrator || std::ranges::any_of(ReadAncestors(database, object), [&](const Identity& holder) {
               return database
                   .Select("SELECT 1 FROM grants WHERE object = ? AND access = ? AND in_ids(?, principal)", holder.id,
                           right, m_principals)
                   .Step();
           });
}

bool Rights::Allows(LONG right, LONG object, LONG owner) const
{
    // The owner form is the same number with RIGHT_OWNER_FORM set, and it too must be granted to
    // one of the principals.
    return Holds(right, object) || (owner == m_user && Holds(right | RIGHT_OWNER_FORM, object));
}

bool Rights::Allows(LONG right, LONG object) const
{
    if (m_administrator)
        return true;
    return m_transaction
               .Remembered(Basis::AllObjects, AllowedKey(m_user, right, object),
                           [&] {
                               const LONG owner =
                                   ReadIdentity(m_transaction.Data(), ParentObject(object)).value_or(Identity()).owner;
                               // The memory holds only lists of IDs, so the answer becomes a list
                               // of one number, 1 or 0.
                               return Ids{Allows(right, object, owner)};
                           })
               ->at(0) != 0;
}

IdsPtr Rights::ObjectsWith(LONG right) const
{
    const std::wstring key =
        L"right " + SWCharStringConv::ToString(right) + L" of " + SWCharStringConv::ToString(m_user);
    return m_transaction.Remembered(Basis::AllObjects, key, [&] {
        Database& database = m_transaction.Data();
        // SQLite keeps the order of a CROSS JOIN, so each principal is looked up through the index
        // on principal and access.
        constexpr char sql[] =
            "SELECT g.object FROM json_each(?) i CROSS JOIN grants g ON g.principal = i.value AND g.access = ?";
        Ids objects = database.Select(sql, IdTable(*m_principals), right).Column();
        const Ids below = Descendants(database, objects);
        objects.insert(objects.end(), below.begin(), below.end());
        SortIds(objects);
        return objects;
    });
}

} // namespace repository
