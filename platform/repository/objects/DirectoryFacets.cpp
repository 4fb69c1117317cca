/*
 * Gives users, user groups, profiles and categories their extra interfaces, each as a facet over
 * the object's own property bag. A getter makes a new view at each call, and the views hold a
 * reference to the object rather than to the facet. Views of link lists start on the object's page
 * row and move to the bag once anything has had that bag built, so a write through one view shows
 * in another. Writes change only the object in memory; they reach the store with its next commit.
 * The constants at the end offer the facets to the table of kinds, whose `make` runs when an
 * object is queried for the facet's interface.
 */
#include "repository/objects/DirectoryFacets.h"

#include "api/Directory.h"
#include "repository/bag/BagView.h"
#include "repository/bag/Lists.h"
#include "repository/objects/Facet.h"

namespace repository {
namespace {

/// A view of a list of links. It reads the object's row for as long as the object has no bag, which is what makes
/// reading a whole directory cheap.
template <class Interface, class Element>
class LinkListView : public ListView<Interface, Element> {
public:
    /// `name` is a constant.
    LinkListView(InfoObject& object, std::wstring_view name)
        : m_object(&object), m_name(name), m_stored(object.UntouchedLinks(name))
    {
        // A row that cannot answer leaves `m_stored` empty. ContentWith then either builds the
        // bag, after which the object no longer counts as untouched, or throws because the query
        // did not select the list. So an untouched object here always has `m_stored`, which Size()
        // and LinkAt() rely on when they read it unchecked.
        if (!m_stored)
            object.ContentWith(name);
    }

protected:
    LONG Size() final
    {
        // Decided anew at each call, since another view or thread may have had the bag built since
        // the last one.
        return m_object->IsUntouched() ? static_cast<LONG>(m_stored->size()) : Path().Read()->ListSize();
    }

    // Positions count from 1 and must not exceed Size(): position 1 is element 0 of the span.
    Link LinkAt(LONG position) const
    {
        if (m_object->IsUntouched())
            return (*m_stored)[static_cast<std::size_t>(position - 1)];
        return LinkOf(Required(Path().Read()->ListItem(position)));
    }

    // Searches from the front and answers the first match: among the IDs 7, 9, 9 a search for 9
    // gives position 2. An empty `id` equals no link's ID, so it finds nothing.
    std::optional<LONG> PositionOfLink(std::optional<LONG> id)
    {
        for (LONG position = 1, size = Size(); position <= size; ++position) {
            if (LinkAt(position).id == id)
                return position;
        }
        return std::nullopt;
    }

    // Asking for the path builds the bag, which ends the cheap reading from the row for this
    // object. Readers therefore come here only once the object is touched.
    BagPath Path() const { return BagPath(m_object->Content()) / m_name; }

private:
    const CComPtr<InfoObject> m_object;
    const std::wstring_view m_name;
    // Points into the page, which `m_object` keeps alive. It is not updated by edits, so it counts
    // only while the object is untouched.
    const std::optional<std::span<const Link>> m_stored;
};

class LinkedIds : public LinkListView<ISIdList, LONG> {
public:
    using LinkListView::LinkListView;

    HRESULT Add(LONG id) noexcept override
    {
        // S_FALSE passes on that ListAppend answered false; it is still a success code to the
        // caller.
        return PlatformCall([&] { return Path().Make()->ListAppend(CComVariant(id)) ? S_OK : S_FALSE; });
    }

    HRESULT Delete(VARIANT index) noexcept override
    {
        return CatchAll([&] { return MakeIdList(Path())->Delete(index); });
    }

private:
    LONG At(LONG position) override { return LinkAt(position).id; }
    std::optional<LONG> Locate(const ListIndex& index) override { return PositionOfLink(index.Id()); }
};

// Holds its own copy of the link, so a later Add for the same profile does not show in a value
// that was handed out before.
class ProfileValue : public Implements<ISPrincipalProfileValue> {
public:
    explicit ProfileValue(Link link) noexcept : m_link(std::move(link)) {}

    HRESULT get_ProfileID(LONG* id) noexcept override
    {
        return Answer(id, [&] { return m_link.id; });
    }

    HRESULT get_Formula(BSTR* text) noexcept override
    {
        return Answer(text, [&] { return std::wstring_view(m_link.value); });
    }

private:
    const Link m_link;
};

class ProfileValues : public LinkListView<ISPrincipalProfileValues, ISPrincipalProfileValue*> {
public:
    explicit ProfileValues(InfoObject& object) : LinkListView(object, WP_PX_PROFILE_VALUES_W) {}

    // Sets the formula of a profile: a profile that is in the list already has its item replaced,
    // any other is appended. With profiles 4 and 6 in the list, adding 6 replaces the item at
    // position 2, and adding 8 appends a third.
    HRESULT Add(LONG profileId, BSTR formula) noexcept override
    {
        return PlatformCall([&] {
            Property item = ItemOfLink({profileId, std::wstring(BstrView(formula))}, true);
            // Search and write form one step under the lock. Otherwise two callers of this view
            // could both miss a new profile and both append it.
            const std::lock_guard lock(m_mutex);
            // Comes before the search, since it has the bag built: the position found below then
            // refers to this list and not to the page's row.
            const BagPtr list = Path().Make();
            if (const std::optional<LONG> position = PositionOfLink(profileId)) {
                // The item takes over the name of the one it replaces, because Put goes by name.
                item.name = Required(list->ListItem(*position)).name;
                list->Put(std::move(item));
            } else {
                list->ListAppend(std::move(item));
            }
        });
    }

private:
    CComPtr<ISPrincipalProfileValue> At(LONG position) override { return MakeObject<ProfileValue>(LinkAt(position)); }
};

class User final : public Facet<ISUserObject> {
public:
    using Facet::Facet;

    HRESULT get_Groups(ISIdList** groups) noexcept override
    {
        return Answer(groups, [&] { return MakeObject<LinkedIds>(Object(), WP_PX_USERGROUPS_W); });
    }

    HRESULT get_ProfileValues(ISPrincipalProfileValues** values) noexcept override
    {
        return Answer(values, [&] { return MakeObject<ProfileValues>(Object()); });
    }

    HRESULT put_NewPassword(BSTR password) noexcept override
    {
        // Only the hash is handed to the object, which keeps it until a commit has stored it.
        return PlatformCall([&] { Object().SetPasswordHash(HashPassword(BstrView(password))); });
    }
};

class UserGroup final : public Facet<ISUserGroupObject> {
public:
    using Facet::Facet;

    HRESULT get_Users(ISIdList** users) noexcept override
    {
        return Answer(users, [&] { return MakeObject<LinkedIds>(Object(), WP_PX_GROUP_MEMBERS_W); });
    }

    HRESULT get_ParentGroups(ISIdList** groups) noexcept override
    {
        // The same property as a user's groups: a group lists its parents where a user lists its
        // memberships.
        return Answer(groups, [&] { return MakeObject<LinkedIds>(Object(), WP_PX_USERGROUPS_W); });
    }

    HRESULT get_ProfileValues(ISPrincipalProfileValues** values) noexcept override
    {
        return Answer(values, [&] { return MakeObject<ProfileValues>(Object()); });
    }
};

class Profile final : public Facet<ISProfileObject> {
public:
    using Facet::Facet;

    HRESULT get_ProfileTargets(ISPropertyList** targets) noexcept override
    {
        // Even reading the targets builds the object's bag, and fails when the query did not
        // select them.
        return Answer(targets, [&] { return MakeBoundList(PathOf(WP_PX_PROFILE_TARGETS_W).Make()); });
    }
};

// One body serves both category interfaces, which differ in their IID. The base depends on the
// template parameter, so its members have to be reached through `this->`.
template <class Interface>
class Category final : public Facet<Interface> {
public:
    using Facet<Interface>::Facet;

    HRESULT get_Documents(ISObjectRelativeIDs** documents) noexcept override
    {
        return Answer(documents, [&] { return MakeRelativeIDs(this->PathOf(WP_PX_DOCUMENTS_W)); });
    }
};

} // namespace

// A constexpr variable would be local to this file by default. The extern declarations in the
// included header come first and make these five visible to others. Being constants, they are
// ready before any dynamic initialisation runs.
constexpr FacetMaker USER_FACET = MakerOf<User>();
constexpr FacetMaker USER_GROUP_FACET = MakerOf<UserGroup>();
constexpr FacetMaker PROFILE_FACET = MakerOf<Profile>();
constexpr FacetMaker CATEGORY_FACET = MakerOf<Category<ISCategoryObject>>();
constexpr FacetMaker PERSONAL_CATEGORY_FACET = MakerOf<Category<ISPersonalCategoryObject>>();

} // namespace repository
