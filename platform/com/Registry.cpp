/*
 * Keeps a tree of keys in memory behind one reader-writer lock. Paths are walked one level at a
 * time with TakeLevel: Find gives up at a missing level, while Create adds it. Both rely on the
 * caller to hold treeMutex, exclusively in the case of Create. Writers also advance the revision,
 * which is read without the lock.
 */
#include "com/Registry.h"

#include "com/Unicode.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>

namespace {

constexpr wchar_t SEPARATOR = L'\\';

// Names that differ only in case share one entry, which keeps the spelling it was first given.
struct Key {
    std::map<std::wstring, std::wstring, unicode::FoldedOrder> values;
    std::map<std::wstring, std::unique_ptr<Key>, unicode::FoldedOrder> subKeys;
};

std::shared_mutex treeMutex;
Key root;
std::atomic<std::uint64_t> revision = 0;

// Cuts the first level off the path: "A\B" gives "A" and leaves "B". The min covers the last
// level, which has no separator after it. A single trailing separator therefore adds no level.
std::wstring_view TakeLevel(std::wstring_view& path) noexcept
{
    const std::wstring_view level = path.substr(0, path.find(SEPARATOR));
    path.remove_prefix(std::min(path.size(), level.size() + 1));
    return level;
}

Key* Find(std::wstring_view path) noexcept
{
    Key* key = &root;
    while (key && !path.empty()) {
        const auto found = key->subKeys.find(TakeLevel(path));
        key = found == key->subKeys.end() ? nullptr : found->second.get();
    }
    return key;
}

Key& Create(std::wstring_view path)
{
    // The number advances even when the key turns out to exist already.
    ++revision;
    Key* key = &root;
    while (!path.empty())
        key = key->subKeys.try_emplace(std::wstring(TakeLevel(path)), std::make_unique<Key>()).first->second.get();
    return *key;
}

} // namespace

std::wstring RegPath(std::initializer_list<std::wstring_view> levels)
{
    std::wstring path;
    for (const std::wstring_view level : levels) {
        if (!path.empty())
            path += SEPARATOR;
        path += level;
    }
    return path;
}

void RegCreateKey(std::wstring_view key)
{
    const std::scoped_lock lock(treeMutex);
    Create(key);
}

void RegSetValue(std::wstring_view key, std::wstring_view name, std::wstring_view value)
{
    const std::scoped_lock lock(treeMutex);
    Create(key).values.insert_or_assign(std::wstring(name), std::wstring(value));
}

bool RegDeleteTree(std::wstring_view key)
{
    // For "A\B\C" this is 4: the name is "C" and the parent path "A\B\". Without a separator, npos
    // + 1 wraps to 0, so the whole text is the name and the parent is the root.
    const std::size_t nameStart = key.rfind(SEPARATOR) + 1;
    const std::wstring name(key.substr(nameStart));
    const std::scoped_lock lock(treeMutex);
    ++revision;
    Key* parent = Find(key.substr(0, nameStart));
    return parent && parent->subKeys.erase(name) != 0;
}

bool RegKeyExists(std::wstring_view key) noexcept
{
    const std::shared_lock lock(treeMutex);
    return Find(key) != nullptr;
}

std::optional<std::wstring> RegQueryValue(std::wstring_view key, std::wstring_view name)
{
    const std::shared_lock lock(treeMutex);
    if (const Key* found = Find(key)) {
        if (const auto value = found->values.find(name); value != found->values.end())
            return value->second;
    }
    return std::nullopt;
}

std::vector<std::wstring> RegSubKeys(std::wstring_view key)
{
    std::vector<std::wstring> names;
    const std::shared_lock lock(treeMutex);
    if (const Key* found = Find(key)) {
        for (const auto& [name, subKey] : found->subKeys)
            names.push_back(name);
    }
    return names;
}

// Read this before the data it is to vouch for: a change that comes in between then shows up as a
// different number.
std::uint64_t RegRevision() noexcept
{
    return revision;
}
