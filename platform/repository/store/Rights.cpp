#include "repository/store/Rights.h"

#include <algorithm>

namespace repository {
namespace {

IdsPtr PrincipalsOf(Transaction& transaction, LONG user)
{
    return transaction.Remembered(Basis::Directory, L"principals of " + std::to_wstring(user), [&] {
        Ids principals = Walk(transaction.Data(), RELATION_GROUP_MEMBER, {user}, Direction::Up, true);
        principals.push_back(user);
        SortIds(principals);
        return principals;
    });
}

} // namespace

Rights::Rights(Transaction& transaction, LONG user)
    : m_transaction(transaction), m_user(user), m_principals(PrincipalsOf(transaction, user)),
      m_administrator(user == SEC_ID_ADMINISTRATOR || std::ranges::binary_search(*m_principals, SEC_ID_ADMINISTRATORS))
{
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
    return Holds(right, object) || (owner == m_user && Holds(right | RIGHT_OWNER_FORM, object));
}

bool Rights::Allows(LONG right, LONG object) const
{
    return m_administrator ||
           Allows(right, object, ReadIdentity(m_transaction.Data(), ParentObject(object)).value_or(Identity()).owner);
}

IdsPtr Rights::ObjectsWith(LONG right) const
{
    const std::wstring key = L"right " + std::to_wstring(right) + L" of " + std::to_wstring(m_user);
    return m_transaction.Remembered(Basis::AllObjects, key, [&] {
        Database& database = m_transaction.Data();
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
