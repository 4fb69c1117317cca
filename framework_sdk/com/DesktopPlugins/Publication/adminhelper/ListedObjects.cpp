#include "adminhelper/ListedObjects.h"

#include "api/Scheduling.h"
#include "common/QueryPager.h"

#include <set>

namespace {

/// The filter that keeps the system objects of `kind`, as the form's own list selects them.
SWCharString FilterOf(Listed kind)
{
    const auto progId = [](std::wstring_view name) { return Concat({L"PX_PROGID = '", name, L"'"}); };
    const auto ofKind = [](std::wstring_view name) { return Concat({L"PX_KIND = '", name, L"'"}); };
    switch (kind) {
    case Listed::ServerGroups:
        return progId(PROGID_SERVER_GROUP_W);
    case Listed::Users:
        return ofKind(KIND_USER);
    case Listed::Groups:
        return ofKind(KIND_USER_GROUP);
    }
    return L"PX_ID < 0";
}

} // namespace

void RequireListed(const PageContext& page, ISObjectRepository* repository, Listed kind, std::wstring_view field,
                   const std::vector<LONG>& ids)
{
    const std::set<LONG> wanted(ids.begin(), ids.end());
    if (wanted.empty())
        return;
    const auto found = page.Require(RunQuery(repository, Concat({L"SELECT TOP ", std::to_wstring(wanted.size()),
                                                                 L" PX_ID FROM DX_SYSTEMOBJECTS WHERE PX_ID IN (",
                                                                 JoinIDs(wanted), L") AND ", FilterOf(kind)})));
    if (page.Require(GetCount(found)) != static_cast<LONG>(wanted.size()))
        page.FailInvalidValue(LoadMessage(MSG_UNLISTED_ID, field));
}
