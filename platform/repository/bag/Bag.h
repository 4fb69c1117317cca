// The content of a property bag, apart from the interfaces that show it. Threads may share a bag; each call is atomic.
#pragma once

#include "api/PropertyBag.h"
#include "api/PropertyNames.h"

#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace repository {

class Bag;
using BagPtr = std::shared_ptr<Bag>;

/// A named value or, when `bag` is set, a named nested bag. Copies of a Property share that bag.
struct Property {
    std::wstring name;
    CComVariant value;
    BagPtr bag;
    QvPropFlags flags = qvPropFlagNone;

    /// Use it when making the bag can throw: g++ 12 poisons a half-built temporary for the address sanitizer before
    /// it destroys the members.
    static Property OfBag(std::wstring_view name, BagPtr bag) { return {std::wstring(name), {}, std::move(bag)}; }

    /// A copy that shares nothing.
    Property Clone() const;
    bool IsTransient() const noexcept { return (flags & qvPropFlagTransient) != 0; }
};

/// How a bag that is used as a list names its count and its items.
struct ListNames {
    std::wstring_view count = WP_PX_TOTAL_W;
    std::wstring_view prefix;
};

class Bag {
public:
    /// Stands for one property, also after that was renumbered or removed. Only its bag may look inside.
    using Handle = std::shared_ptr<Property>;

    static BagPtr New() { return std::make_shared<Bag>(); }
    /// A bag of properties whose names all differ, in that order: as if each were put, without a search for each.
    static BagPtr Of(std::vector<Property> properties);
    BagPtr Clone() const;

    /// Keeps other threads out of this bag, though not out of those inside it, as long as the result lives.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> Hold() const { return std::unique_lock(m_mutex); }

    LONG Size() const;
    std::vector<Property> Properties() const;
    /// What the bag takes in memory, roughly, with the bags inside it.
    std::size_t RoughBytes() const;
    bool Has(std::wstring_view name) const { return HandleOf(name) != nullptr; }
    std::optional<Property> Find(std::wstring_view name) const;
    /// The property's value; VT_EMPTY when there is none.
    CComVariant Value(std::wstring_view name) const;
    /// Nothing when the property is missing or does not convert.
    std::optional<LONG> Long(std::wstring_view name) const;
    std::optional<std::wstring> Text(std::wstring_view name) const;
    /// Null when the property is missing or holds no bag.
    BagPtr Nested(std::wstring_view name) const;

    /// Adds the property, or replaces the content and flags of the one of that name. A nested bag is not copied.
    Handle Put(Property property);
    void Set(std::wstring_view name, CComVariant value, QvPropFlags flags = qvPropFlagNone);
    /// The nested bag of that name, added when there is none.
    BagPtr MakeNested(std::wstring_view name);
    /// False when there is no such property.
    bool Remove(std::wstring_view name);
    bool ChangeFlags(std::wstring_view name, QvPropFlags set, QvPropFlags clear);

    /// Null when there is no such property. Positions count from 1.
    Handle HandleOf(std::wstring_view name) const;
    Handle HandleAt(LONG position) const;
    Property Read(const Handle& handle) const;
    /// Replaces the content; the name and the flags stay.
    void Write(const Handle& handle, Property content);
    bool Remove(const Handle& handle);

    // The bag as a list. Positions count from 1.
    LONG ListSize(ListNames names = {}) const;
    std::optional<Property> ListItem(LONG position, ListNames names = {}) const;
    std::vector<Property> ListItems(ListNames names = {}) const;
    /// The position of the first item whose value reads as the text.
    std::optional<LONG> ListFind(std::wstring_view text, ListNames names = {}) const;
    /// Gives the item its name. False, and no change, for an integer that the list holds already.
    bool ListAppend(Property item, ListNames names = {});
    bool ListAppend(CComVariant value) { return ListAppend(Property{{}, std::move(value)}); }
    /// Later items move up. False when there is no such item.
    bool ListRemove(LONG position, ListNames names = {});
    bool ListRemove(std::wstring_view text, ListNames names = {});
    void ListClear(ListNames names = {});

private:
    /// The integers among a list's items, so that appending need not search.
    struct ListSummary {
        std::wstring count;
        std::wstring prefix;
        std::unordered_set<LONG> integers;
        bool onlyIntegers = true;
    };

    std::vector<Handle> Items(ListNames names) const;
    ListSummary& Summary(ListNames names) const;
    void DropLookups() noexcept;

    mutable std::recursive_mutex m_mutex;
    std::vector<Handle> m_properties;
    /// By folded name. Both lookups are built on demand, this one only for a large bag.
    mutable std::unordered_map<std::wstring, Handle> m_byName;
    mutable std::unique_ptr<ListSummary> m_summary;
};

/// A rough measure of what the property or the bag takes in memory, nested bags included: enough to keep what is kept
/// within a budget.
std::size_t RoughBytes(const Property& property);
std::size_t RoughBytes(const BagPtr& bag);

/// Whether storing either would come to the same: order, transient properties and empty nested bags do not count,
/// and null is like an empty bag.
bool SameContent(const BagPtr& left, const BagPtr& right);
bool SameContent(const Property& left, const Property& right);

/// Where a nested bag is or will be. Reading through a path adds nothing; the first change adds the missing bags.
class BagPath {
public:
    BagPath(BagPtr root) noexcept : m_root(std::move(root)) {}

    /// The path of a bag inside this one.
    BagPath operator/(std::wstring_view name) const;

    /// Null while the bag is missing.
    BagPtr Find() const;
    /// The bag, or an empty one that belongs nowhere.
    std::shared_ptr<const Bag> Read() const;
    BagPtr Make() const;

private:
    BagPtr m_root;
    std::vector<std::wstring> m_names;
};

} // namespace repository
