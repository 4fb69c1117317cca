#include "GeneratedDirectory.h"

#include <map>
#include <random>

namespace {

constexpr LONG BATCH_SIZE = 10'000;
constexpr LONG USERS_PER_GROUP = 100;
constexpr LONG FAN_OUT = 10;

enum Profile : std::size_t { REGION, DEPARTMENT, LANGUAGE };

LONG IDOf(ISInfoObject* object)
{
    return Get(object, &ISInfoObject::get_ID).OrThrow();
}

std::wstring Numbered(const wchar_t* name, LONG number)
{
    return name + (L' ' + std::to_wstring(number));
}

} // namespace

GeneratedDirectory& GeneratedDirectory::Of(const DirectoryShape& shape)
{
    static std::map<DirectoryShape, GeneratedDirectory> directories;
    return directories.try_emplace(shape, shape).first->second;
}

GeneratedDirectory::GeneratedDirectory(const DirectoryShape& shape)
{
    for (const wchar_t* name : {L"Region", L"Department", L"Language"})
        m_profiles.push_back(IDOf(Add(PROGID_PROFILE_W, name)));
    if (shape.diamonds > 0)
        AddDiamonds(shape.diamonds);
    else if (shape.tangle > 0)
        AddTangle(shape.tangle);
    else if (shape.ring > 0)
        AddRing(shape.ring);
    else
        AddGroupTree(shape.users / USERS_PER_GROUP);
    for (LONG spare = 0; spare < shape.spareGroups; ++spare)
        Add(PROGID_USER_GROUP_W, Numbered(L"Spare", spare));
    AddUsers(shape);
    AddPublication();
    Commit();
}

// Ten regions below the top, eight departments below those, and four languages spread over all groups: the number of
// combinations does not grow with the directory.
void GeneratedDirectory::AddGroupTree(LONG count)
{
    AddGroup({});
    for (LONG index = 1; index < count; ++index) {
        const LONG parent = (index - 1) / FAN_OUT;
        const auto values = AddGroup({m_groups[static_cast<std::size_t>(parent)]});
        if (parent == 0)
            ThrowIfFailed(values->Add(m_profiles[REGION], CComBSTR(Numbered(L"Region", index))));
        else if (parent <= FAN_OUT)
            ThrowIfFailed(values->Add(m_profiles[DEPARTMENT], CComBSTR(Numbered(L"Department", index % 8))));
        ThrowIfFailed(values->Add(m_profiles[LANGUAGE], CComBSTR(Numbered(L"Language", index % 4))));
    }
}

void GeneratedDirectory::AddDiamonds(LONG count)
{
    ThrowIfFailed(AddGroup({})->Add(m_profiles[REGION], CComBSTR(L"Everywhere")));
    for (LONG diamond = 0; diamond < count; ++diamond) {
        const LONG top = m_groups.back();
        AddGroup({top});
        AddGroup({top});
        AddGroup({m_groups.end() - 2, m_groups.end()});
    }
}

// The groups come first, so that each can name the others.
std::vector<CComPtr<ISUserGroupObject>>
GeneratedDirectory::AddLinkedGroups(LONG count, FunctionRef<bool(std::size_t member, std::size_t parent)> isParent)
{
    std::vector<CComPtr<ISUserGroupObject>> groups;
    for (LONG index = 0; index < count; ++index) {
        const auto object = Add(PROGID_USER_GROUP_W, Numbered(L"Group", index));
        groups.push_back(GetInterface<ISUserGroupObject>(object).OrThrow());
        m_groups.push_back(IDOf(object));
    }
    for (std::size_t member = 0; member < groups.size(); ++member) {
        const auto parents = Get(groups[member], &ISUserGroupObject::get_ParentGroups).OrThrow();
        for (std::size_t parent = 0; parent < groups.size(); ++parent) {
            if (isParent(member, parent))
                ThrowIfFailed(parents->Add(m_groups[parent]));
        }
    }
    return groups;
}

void GeneratedDirectory::AddTangle(LONG count)
{
    const auto groups = AddLinkedGroups(count, [](std::size_t member, std::size_t parent) { return parent != member; });
    for (LONG index = 1; index < count; ++index) {
        const auto values =
            Get(groups[static_cast<std::size_t>(index)], &ISUserGroupObject::get_ProfileValues).OrThrow();
        ThrowIfFailed(values->Add(m_profiles[REGION], CComBSTR(Numbered(L"Region", index))));
    }
}

void GeneratedDirectory::AddRing(LONG count)
{
    const auto size = static_cast<std::size_t>(count);
    const auto groups =
        AddLinkedGroups(count, [&](std::size_t member, std::size_t parent) { return parent == (member + 1) % size; });
    const auto values = Get(groups[size / 2], &ISUserGroupObject::get_ProfileValues).OrThrow();
    ThrowIfFailed(values->Add(m_profiles[REGION], CComBSTR(L"Everywhere")));
}

void GeneratedDirectory::AddUsers(const DirectoryShape& shape)
{
    std::mt19937 random;
    for (LONG index = 0; index < shape.users; ++index) {
        const auto user = GetInterface<ISUserObject>(Add(PROGID_USER_W, Numbered(L"User", index))).OrThrow();
        const auto groups = Get(user, &ISUserObject::get_Groups).OrThrow();
        if (shape.diamonds > 0) {
            ThrowIfFailed(groups->Add(m_groups.back()));
        } else if (shape.tangle > 0) {
            ThrowIfFailed(groups->Add(m_groups.front()));
        } else if (shape.ring > 0) {
            ThrowIfFailed(groups->Add(m_groups[static_cast<std::size_t>(index % shape.ring)]));
        } else {
            const std::size_t home = static_cast<std::size_t>(index / USERS_PER_GROUP);
            const std::size_t reach = shape.scattered ? m_groups.size() - 1 : FAN_OUT;
            const std::size_t other = (home + 1 + random() % reach) % m_groups.size();
            ThrowIfFailed(groups->Add(m_groups[home]));
            ThrowIfFailed(groups->Add(m_groups[other]));
        }
        if (shape.ownValues) {
            const auto values = Get(user, &ISUserObject::get_ProfileValues).OrThrow();
            ThrowIfFailed(values->Add(m_profiles[LANGUAGE], CComBSTR(Numbered(L"Dialect", index))));
        }
    }
}

void GeneratedDirectory::AddPublication()
{
    const auto publication = GetInterface<ISPublication>(Add(PROGID_PUBLICATION_T, L"To everyone")).OrThrow();
    m_publication = IDOf(publication);
    ThrowIfFailed(Get(publication, &ISPublication::get_Principals).OrThrow()->Add(TopGroup()));
    const auto targets = Get(publication, &ISPublication::get_ProfileTargets).OrThrow();
    for (const LONG profile : m_profiles) {
        ThrowIfFailed(Get(publication, &ISPublication::get_Profiles).OrThrow()->Add(profile));
        ThrowIfFailed(Get(targets, &ISPublicationProfileTargets::Add).OrThrow()->put_ProfileID(profile));
    }
}

CComPtr<ISInfoObject> GeneratedDirectory::Add(std::wstring_view progId, const std::wstring& title)
{
    if (m_batch && GetCount(m_batch).OrThrow() == BATCH_SIZE)
        Commit();
    if (!m_batch)
        m_batch = Get(m_platform.InfoStore(), &ISObjectRepository::NewCollection).OrThrow();
    auto object = AddNewObject(m_batch, progId).OrThrow();
    ThrowIfFailed(object->put_Title(CComBSTR(title)));
    return object;
}

CComPtr<ISPrincipalProfileValues> GeneratedDirectory::AddGroup(const std::vector<LONG>& parents)
{
    const auto object = Add(PROGID_USER_GROUP_W, Numbered(L"Group", static_cast<LONG>(m_groups.size())));
    const auto group = GetInterface<ISUserGroupObject>(object).OrThrow();
    for (const LONG parent : parents)
        ThrowIfFailed(Get(group, &ISUserGroupObject::get_ParentGroups).OrThrow()->Add(parent));
    m_groups.push_back(IDOf(object));
    return Get(group, &ISUserGroupObject::get_ProfileValues).OrThrow();
}

void GeneratedDirectory::Commit()
{
    ThrowIfFailed(Get(m_batch, &ISObjectCollection::get_InfoStore).OrThrow()->Commit(m_batch));
    m_batch.Reset();
}
