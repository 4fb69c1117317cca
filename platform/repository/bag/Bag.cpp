/*
 * Keeps named properties in order behind shared handles, and lays numbered lists over them: a
 * count property, and items named by a prefix and a position from 1. Lookups go through HandleOf,
 * which scans a small bag and indexes a larger one; ListFind and ListAppend also use a summary of
 * one list's integers. Index and summary are caches that each change must update or drop. Methods
 * call one another with m_mutex held, so it must be recursive; Items, Summary and DropLookups rely
 * on their caller's lock. The functions at the end compare bags by content and follow paths of
 * nested ones.
 */
#include "repository/bag/Bag.h"

#include "vklib/Strings.h"

#include <algorithm>

namespace repository {
namespace {

// Up to 24 properties are compared one by one; from the 25th on, HandleOf builds and uses the
// index by folded name.
constexpr std::size_t LARGEST_SEARCHED_BAG = 24;

std::wstring ItemName(ListNames names, LONG position)
{
    return Concat({names.prefix, SWCharStringConv::ToString(position)});
}

// The bag bit follows from whether there is a bag, whatever the caller passed for it.
QvPropFlags FlagsFor(const BagPtr& bag, QvPropFlags flags) noexcept
{
    return bag ? flags | qvPropFlagBag : flags & ~qvPropFlagBag;
}

// Goes by the stored type alone: a text such as "5" is no integer here, so it also clears a
// summary's onlyIntegers.
std::optional<LONG> IntegerOf(const Property& property) noexcept
{
    if (property.value.vt == VT_I4)
        return property.value.lVal;
    return property.value.vt == VT_I2 ? std::optional<LONG>(property.value.iVal) : std::nullopt;
}

/// The properties that make a difference to what is stored.
std::vector<Property> Substance(const BagPtr& bag)
{
    std::vector<Property> properties = bag ? bag->Properties() : std::vector<Property>();
    // A count of zero says no more than a missing one, so a bag with an emptied list equals a bag
    // that never had it. A count that is not an integer gives no value, which differs from 0, and
    // stays.
    std::erase_if(properties, [](const Property& property) {
        const bool zeroCount = IntegerOf(property) == 0 && EqualsNoCase(property.name, WP_PX_TOTAL_W);
        return property.IsTransient() || zeroCount;
    });
    // A list's empty item counts all the same, through the list's count.
    std::erase_if(properties, [](const Property& property) { return property.bag && Substance(property.bag).empty(); });
    return properties;
}

} // namespace

std::size_t RoughBytes(const Property& property)
{
    // The flat 64 stands for the property itself and any value of fixed size; only names, texts
    // and nested bags add to it.
    std::size_t bytes = 64 + property.name.size() * sizeof(wchar_t);
    if (property.value.vt == VT_BSTR)
        bytes += SysStringLen(property.value.bstrVal) * sizeof(wchar_t);
    return bytes + (property.bag ? RoughBytes(property.bag) : 0);
}

std::size_t RoughBytes(const BagPtr& bag)
{
    return bag ? bag->RoughBytes() : 64;
}

std::size_t Bag::RoughBytes() const
{
    std::size_t bytes = 64;
    const std::lock_guard lock(m_mutex);
    // Nested bags are locked while this one is, from the outside in; Clone takes the locks in the
    // same order.
    for (const Handle& property : m_properties)
        bytes += repository::RoughBytes(*property);
    return bytes;
}

// A plain copy of a Property shares its nested bag; this one copies the bag as well, to any depth.
Property Property::Clone() const
{
    return {name, value, bag ? bag->Clone() : nullptr, flags};
}

BagPtr Bag::Clone() const
{
    BagPtr copy = New();
    const std::lock_guard lock(m_mutex);
    copy->m_properties.reserve(m_properties.size());
    for (const Handle& property : m_properties)
        copy->m_properties.push_back(std::make_shared<Property>(property->Clone()));
    return copy;
}

// Names are not compared with each other. Of two equal ones both stay, and HandleOf finds the
// first, by scan or by index, so callers should pass distinct names.
BagPtr Bag::Of(std::vector<Property> properties)
{
    BagPtr bag = New();
    bag->m_properties.reserve(properties.size());
    for (Property& property : properties) {
        property.flags = FlagsFor(property.bag, property.flags);
        bag->m_properties.push_back(std::make_shared<Property>(std::move(property)));
    }
    return bag;
}

LONG Bag::Size() const
{
    const std::lock_guard lock(m_mutex);
    return static_cast<LONG>(m_properties.size());
}

// The copies let the caller go through them without the lock, but nested bags are still shared
// with this bag.
std::vector<Property> Bag::Properties() const
{
    const std::lock_guard lock(m_mutex);
    std::vector<Property> properties;
    properties.reserve(m_properties.size());
    for (const Handle& property : m_properties)
        properties.push_back(*property);
    return properties;
}

std::optional<Property> Bag::Find(std::wstring_view name) const
{
    const std::lock_guard lock(m_mutex);
    const Handle property = HandleOf(name);
    return property ? std::optional(*property) : std::nullopt;
}

CComVariant Bag::Value(std::wstring_view name) const
{
    const std::lock_guard lock(m_mutex);
    const Handle property = HandleOf(name);
    return property ? property->value : CComVariant();
}

std::optional<LONG> Bag::Long(std::wstring_view name) const
{
    // A missing property and one with an empty value both give no number, before any conversion is
    // tried.
    const CComVariant value = Value(name);
    return value.vt == VT_EMPTY ? std::nullopt : AsLong(value);
}

std::optional<std::wstring> Bag::Text(std::wstring_view name) const
{
    const CComVariant value = Value(name);
    return value.vt == VT_EMPTY ? std::nullopt : AsText(value);
}

BagPtr Bag::Nested(std::wstring_view name) const
{
    const std::lock_guard lock(m_mutex);
    const Handle property = HandleOf(name);
    return property ? property->bag : nullptr;
}

Bag::Handle Bag::Put(Property property)
{
    property.flags = FlagsFor(property.bag, property.flags);
    const std::lock_guard lock(m_mutex);
    m_summary.reset();
    if (Handle existing = HandleOf(property.name)) {
        // Set here because Write leaves a property's flags alone but for the bag bit. The name
        // keeps its first spelling.
        existing->flags = property.flags;
        Write(existing, std::move(property));
        return existing;
    }

    Handle added = std::make_shared<Property>(std::move(property));
    m_properties.push_back(added);
    try {
        // An empty index is one not built yet, which HandleOf fills when it needs it. If adding to
        // a built one fails, the property is taken out again, so that the two agree.
        if (!m_byName.empty())
            m_byName.emplace(FoldCase(added->name), added);
    } catch (...) {
        m_properties.pop_back();
        throw;
    }
    return added;
}

void Bag::Set(std::wstring_view name, CComVariant value, QvPropFlags flags)
{
    Put({std::wstring(name), std::move(value), nullptr, flags});
}

BagPtr Bag::MakeNested(std::wstring_view name)
{
    const std::lock_guard lock(m_mutex);
    // A property with a plain value counts as no bag here, and Put replaces that value. The lock
    // spans both steps, so two threads get the same new bag.
    if (BagPtr nested = Nested(name))
        return nested;
    return Put(Property::OfBag(name, New()))->bag;
}

bool Bag::Remove(std::wstring_view name)
{
    const std::lock_guard lock(m_mutex);
    return Remove(HandleOf(name));
}

bool Bag::ChangeFlags(std::wstring_view name, QvPropFlags set, QvPropFlags clear)
{
    const std::lock_guard lock(m_mutex);
    const Handle property = HandleOf(name);
    // A bit in both `set` and `clear` ends up cleared, and the bag bit cannot be changed this way.
    // The summary stays, since it does not depend on flags.
    if (property)
        property->flags = FlagsFor(property->bag, (property->flags | set) & ~clear);
    return property != nullptr;
}

Bag::Handle Bag::HandleOf(std::wstring_view name) const
{
    const std::lock_guard lock(m_mutex);
    if (m_properties.size() <= LARGEST_SEARCHED_BAG) {
        const auto found = std::ranges::find_if(
            m_properties, [&](const Handle& property) { return EqualsNoCase(property->name, name); });
        return found == m_properties.end() ? nullptr : *found;
    }

    // Built aside and swapped in, so that a failure halfway leaves no partial index that would
    // hide properties.
    if (m_byName.empty()) {
        std::unordered_map<std::wstring, Handle> byName(m_properties.size());
        for (const Handle& property : m_properties)
            byName.emplace(FoldCase(property->name), property);
        m_byName.swap(byName);
    }
    const auto found = m_byName.find(FoldCase(name));
    return found == m_byName.end() ? nullptr : found->second;
}

Bag::Handle Bag::HandleAt(LONG position) const
{
    const std::lock_guard lock(m_mutex);
    // Positions start at 1: in a bag of three, 1 to 3 give the elements 0 to 2, and 0 or 4 gives
    // null.
    return position >= 1 && position <= Size() ? m_properties[static_cast<std::size_t>(position - 1)] : nullptr;
}

// The handle must not be null. It may be of a property removed since, which lives as long as a
// handle to it does.
Property Bag::Read(const Handle& handle) const
{
    const std::lock_guard lock(m_mutex);
    return *handle;
}

// The name and the flags in `content` are ignored, so callers may leave them out, as ListAppend
// does for the count.
void Bag::Write(const Handle& handle, Property content)
{
    const std::lock_guard lock(m_mutex);
    m_summary.reset();
    handle->value = std::move(content.value);
    handle->bag = std::move(content.bag);
    handle->flags = FlagsFor(handle->bag, handle->flags);
}

bool Bag::Remove(const Handle& handle)
{
    const std::lock_guard lock(m_mutex);
    // Compares handles, not names. Null, which an unknown name gives, and a handle removed before
    // match nothing and answer false.
    if (std::erase(m_properties, handle) == 0)
        return false;
    DropLookups();
    return true;
}

LONG Bag::ListSize(ListNames names) const
{
    // No list is longer than its bag, whatever was written into its count.
    const std::lock_guard lock(m_mutex);
    // A count of 1000 in a bag of three properties gives 3, and a negative or missing one 0, which
    // keeps the loops over positions short.
    return std::clamp(Long(names.count).value_or(0), 0, Size());
}

std::optional<Property> Bag::ListItem(LONG position, ListNames names) const
{
    const std::lock_guard lock(m_mutex);
    return position >= 1 && position <= ListSize(names) ? Find(ItemName(names, position)) : std::nullopt;
}

std::vector<Property> Bag::ListItems(ListNames names) const
{
    const std::lock_guard lock(m_mutex);
    std::vector<Property> items;
    // Missing items are left out, so an item's index here need not be its position less one.
    for (const Handle& item : Items(names)) {
        if (item)
            items.push_back(*item);
    }
    return items;
}

std::optional<LONG> Bag::ListFind(std::wstring_view text, ListNames names) const
{
    const std::lock_guard lock(m_mutex);
    const ListSummary& summary = Summary(names);
    const std::optional<LONG> integer = SWCharStringConv::FromString(text);
    // In a list of 10 and 20, "30" and "abc" are answered here without a walk, while "20" goes on
    // to find its position. One item that is missing or no integer turns the shortcut off for the
    // list.
    if (summary.onlyIntegers && !(integer && summary.integers.contains(*integer)))
        return std::nullopt;

    const LONG size = ListSize(names);
    for (LONG position = 1; position <= size; ++position) {
        const Handle item = HandleOf(ItemName(names, position));
        if (item && !item->bag && AsText(item->value) == text)
            return position;
    }
    return std::nullopt;
}

bool Bag::ListAppend(Property item, ListNames names)
{
    const std::lock_guard lock(m_mutex);
    const std::optional<LONG> integer = IntegerOf(item);
    // Only integers are kept unique; texts and bags are appended even when the list has an equal
    // one.
    if (integer && Summary(names).integers.contains(*integer))
        return false;

    // Kept aside meanwhile: the writes below would drop it, and a failure must.
    std::unique_ptr<ListSummary> summary = std::move(m_summary);
    // Not null here, since the call of Summary above has just found or built it for this list.
    if (integer)
        summary->integers.insert(*integer);

    const LONG size = ListSize(names);
    Handle count = HandleOf(names.count);
    if (!count)
        count = Put({std::wstring(names.count), CComVariant(size)});
    // The item goes in before the count is raised, so a failure leaves the list at its old size.
    // With two items this writes number 3, replacing a leftover property of that name, and then
    // the count becomes 3.
    item.name = ItemName(names, size + 1);
    Put(std::move(item));
    Write(count, {{}, CComVariant(size + 1)});
    // After any other item the summary stays dropped, because its onlyIntegers may no longer hold.
    if (integer)
        m_summary = std::move(summary);
    return true;
}

bool Bag::ListRemove(LONG position, ListNames names)
{
    const std::lock_guard lock(m_mutex);
    const LONG size = ListSize(names);
    if (position < 1 || position > size)
        return false;

    // Not null, since a size above 0 can only come from a count that is there. `removed` may be
    // null for a missing item; the later ones move down all the same.
    const Handle count = HandleOf(names.count);
    const Handle removed = HandleOf(ItemName(names, position));
    // The new names are made before anything changes. Removing position 2 of 4 renames items 3 and
    // 4 to 2 and 3 and sets the count to 3; the properties keep their order in the bag.
    std::vector<std::pair<Handle, std::wstring>> renumbered;
    for (LONG later = position + 1; later <= size; ++later) {
        if (Handle item = HandleOf(ItemName(names, later)))
            renumbered.emplace_back(std::move(item), ItemName(names, later - 1));
    }

    // Nothing can fail from here on.
    std::erase(m_properties, removed);
    for (auto& [item, name] : renumbered)
        item->name.swap(name);
    count->value = CComVariant(size - 1);
    DropLookups();
    return true;
}

bool Bag::ListRemove(std::wstring_view text, ListNames names)
{
    const std::lock_guard lock(m_mutex);
    // Without a match the position is 0, which the other overload refuses with false.
    return ListRemove(ListFind(text, names).value_or(0), names);
}

void Bag::ListClear(ListNames names)
{
    const std::lock_guard lock(m_mutex);
    // Collected before the count becomes 0, since Items goes by the count. Sorting the handles
    // allows a binary search for each property; nulls for missing items match none.
    std::vector<Handle> items = Items(names);
    std::ranges::sort(items);
    Set(names.count, CComVariant(LONG{0}));
    std::erase_if(m_properties, [&](const Handle& property) { return std::ranges::binary_search(items, property); });
    DropLookups();
}

/// By position; null where an item is missing.
std::vector<Bag::Handle> Bag::Items(ListNames names) const
{
    std::vector<Handle> items;
    const LONG size = ListSize(names);
    for (LONG position = 1; position <= size; ++position)
        items.push_back(HandleOf(ItemName(names, position)));
    return items;
}

Bag::ListSummary& Bag::Summary(ListNames names) const
{
    // There is room for one list's summary, so asking for another list replaces it. The reference
    // holds only until then, or until the next change that drops it.
    if (m_summary && m_summary->count == names.count && m_summary->prefix == names.prefix)
        return *m_summary;

    auto summary = std::make_unique<ListSummary>(ListSummary{std::wstring(names.count), std::wstring(names.prefix)});
    for (const Handle& item : Items(names)) {
        if (const std::optional<LONG> integer = item ? IntegerOf(*item) : std::nullopt)
            summary->integers.insert(*integer);
        else
            summary->onlyIntegers = false;
    }
    m_summary = std::move(summary);
    return *m_summary;
}

void Bag::DropLookups() noexcept
{
    // The index shares ownership of its properties and keeps their old names as keys, so without
    // this a removed or renumbered item would still be found.
    m_byName.clear();
    m_summary.reset();
}

bool SameContent(const BagPtr& left, const BagPtr& right)
{
    const std::vector<Property> properties = Substance(left);
    // With equal numbers and distinct names, finding each left property on the right is enough, in
    // whatever order they stand. A null bag counts as empty: if `right` is null, the sizes agree
    // only when there is nothing to look up in it.
    return properties.size() == Substance(right).size() && std::ranges::all_of(properties, [&](const Property& own) {
               const std::optional<Property> other = right->Find(own.name);
               return other && !other->IsTransient() && SameContent(own, *other);
           });
}

bool SameContent(const Property& left, const Property& right)
{
    // Setting the transient bit on both sides takes it out of the comparison; all other flags must
    // agree.
    return (left.flags | qvPropFlagTransient) == (right.flags | qvPropFlagTransient) &&
           SameValue(left.value, right.value) && SameContent(left.bag, right.bag);
}

BagPath BagPath::operator/(std::wstring_view name) const
{
    BagPath path = *this;
    path.m_names.emplace_back(name);
    return path;
}

// Looks the names up anew on each call, so a path also finds a nested bag that was made or
// replaced later. Null as soon as one step is missing.
BagPtr BagPath::Find() const
{
    BagPtr bag = m_root;
    for (const std::wstring& name : m_names)
        bag = bag ? bag->Nested(name) : nullptr;
    return bag;
}

std::shared_ptr<const Bag> BagPath::Read() const
{
    BagPtr bag = Find();
    // The empty bag for a missing path is not attached to the root, so reading creates nothing
    // there.
    return bag ? bag : Bag::New();
}

// Creates whatever steps are missing, and turns a plain value on the way into a bag. The root must
// not be null when the path has names.
BagPtr BagPath::Make() const
{
    BagPtr bag = m_root;
    for (const std::wstring& name : m_names)
        bag = bag->MakeNested(name);
    return bag;
}

} // namespace repository
