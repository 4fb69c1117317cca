// The library's array, map and set. They own their elements, take no lock, and throw what the standard containers do.
#pragma once

#include "com/Types.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <list>
#include <map>
#include <set>
#include <string_view>
#include <vector>

inline namespace VKLib301 {

/// Gives the containers their virtual destructor without costing them their moves.
class PXContainer {
public:
    virtual ~PXContainer() = default;

protected:
    PXContainer() = default;
    PXContainer(const PXContainer&) = default;
    PXContainer& operator=(const PXContainer&) = default;
};

template <class T>
class PXArray : public PXContainer {
public:
    PXArray() = default;
    PXArray(std::initializer_list<T> elements) : m_elements(elements) {}

    std::size_t GetCount() const noexcept { return m_elements.size(); }
    std::size_t GetCapacity() const noexcept { return m_elements.capacity(); }
    bool IsEmpty() const noexcept { return m_elements.empty(); }
    T& operator[](std::size_t index) noexcept { return m_elements[index]; }
    const T& operator[](std::size_t index) const noexcept { return m_elements[index]; }
    auto begin() noexcept { return m_elements.begin(); }
    auto end() noexcept { return m_elements.end(); }
    auto begin() const noexcept { return m_elements.begin(); }
    auto end() const noexcept { return m_elements.end(); }

    /// Answers the new element's index.
    std::size_t Add(T element)
    {
        m_elements.push_back(std::move(element));
        return m_elements.size() - 1;
    }

    void RemoveAt(std::size_t index) { m_elements.erase(begin() + static_cast<std::ptrdiff_t>(index)); }
    void RemoveAll() noexcept { m_elements.clear(); }

    /// Storage is never given back. It grows by at least `growBy` elements; -1 stands for an eighth of the count,
    /// but no fewer than 4 and no more than 1024.
    void SetSize(std::size_t newSize, LONG growBy = -1)
    {
        if (!IsEmpty() && newSize > GetCapacity()) {
            const std::size_t step =
                growBy < 0 ? std::clamp<std::size_t>(GetCount() / 8, 4, 1024) : static_cast<std::size_t>(growBy);
            m_elements.reserve(std::max(newSize, GetCapacity() + step));
        }
        m_elements.resize(newSize);
    }

    friend bool operator==(const PXArray& left, const PXArray& right) { return left.m_elements == right.m_elements; }

private:
    std::vector<T> m_elements;
};

/// Iterates in ascending key order.
template <class Key, class Value>
class PXMap : public PXContainer {
public:
    std::size_t GetCount() const noexcept { return m_pairs.size(); }
    bool IsEmpty() const noexcept { return m_pairs.empty(); }
    auto begin() noexcept { return m_pairs.begin(); }
    auto end() noexcept { return m_pairs.end(); }
    auto begin() const noexcept { return m_pairs.begin(); }
    auto end() const noexcept { return m_pairs.end(); }

    /// Inserts the pair, or replaces the value of a key that is present.
    void SetAt(Key key, Value value) { m_pairs.insert_or_assign(std::move(key), std::move(value)); }

    /// The key's value, or null.
    const Value* Find(const Key& key) const
    {
        const auto found = m_pairs.find(key);
        return found == m_pairs.end() ? nullptr : &found->second;
    }

    /// Copies the key's value; leaves `value` alone when the key is absent.
    bool Lookup(const Key& key, Value& value) const
    {
        const Value* found = Find(key);
        if (found)
            value = *found;
        return found != nullptr;
    }

    bool Remove(const Key& key) { return m_pairs.erase(key) != 0; }
    void RemoveAll() noexcept { m_pairs.clear(); }

private:
    std::map<Key, Value> m_pairs;
};

/// A second order over the elements of a PXSet. Of elements that the order cannot tell apart it holds the first.
template <class T>
class PXSetIndex {
public:
    /// Answers more than 0 when its first argument goes before its second.
    using Comparison = int (*)(const T&, const T&);

    explicit PXSetIndex(Comparison comparison) : m_references(Order{comparison}) {}

    auto begin() const noexcept { return m_references.begin(); }
    auto end() const noexcept { return m_references.end(); }

    void Add(const T& element) { m_references.insert(&element); }

    void Remove(const T& element)
    {
        if (const auto found = m_references.find(&element); found != m_references.end() && *found == &element)
            m_references.erase(found);
    }

private:
    struct Order {
        Comparison comparison;

        bool operator()(const T* left, const T* right) const { return comparison(*left, *right) > 0; }
    };

    std::set<const T*, Order> m_references;
};

/// Iterates in ascending order. Adding in ascending order takes constant time.
template <class T>
class PXSet : public PXContainer {
public:
    PXSet() = default;
    PXSet(std::initializer_list<T> elements) : m_elements(elements) {}
    /// A copy has the elements but none of the indexes.
    PXSet(const PXSet& other) : PXContainer(other), m_elements(other.m_elements) {}
    PXSet(PXSet&&) noexcept = default;
    PXSet& operator=(const PXSet&) = delete;
    PXSet& operator=(PXSet&&) noexcept = default;
    ~PXSet() override = default;

    std::size_t GetCount() const noexcept { return m_elements.size(); }
    bool IsEmpty() const noexcept { return m_elements.empty(); }
    auto begin() const noexcept { return m_elements.begin(); }
    auto end() const noexcept { return m_elements.end(); }

    bool Lookup(const T& element) const { return m_elements.contains(element); }

    /// False, and no change, when the element is present.
    bool Add(T element)
    {
        const std::size_t before = GetCount();
        const T& stored = *m_elements.insert(m_elements.end(), std::move(element));
        if (GetCount() == before)
            return false;
        for (PXSetIndex<T>& index : m_indexes)
            index.Add(stored);
        return true;
    }

    /// Answers whether the element was present.
    bool Remove(const T& element)
    {
        const auto found = m_elements.find(element);
        if (found == m_elements.end())
            return false;
        for (PXSetIndex<T>& index : m_indexes)
            index.Remove(*found);
        m_elements.erase(found);
        return true;
    }

    /// Adds an index that the set owns and keeps up to date.
    const PXSetIndex<T>& AddIndex(typename PXSetIndex<T>::Comparison comparison)
    {
        PXSetIndex<T>& index = m_indexes.emplace_back(comparison);
        for (const T& element : m_elements)
            index.Add(element);
        return index;
    }

private:
    std::set<T> m_elements;
    std::list<PXSetIndex<T>> m_indexes;
};

/// A map key that orders texts by length first, then exactly.
struct SMapString {
    std::wstring text;

    explicit SMapString(std::wstring_view key) : text(key) {}
    bool operator<(const SMapString& other) const noexcept;
};

/// A map key that orders texts by length first, then without regard to case.
struct SWCharMapStringCI {
    std::wstring text;

    explicit SWCharMapStringCI(std::wstring_view key) : text(key) {}
    bool operator<(const SWCharMapStringCI& other) const noexcept;
};

} // namespace VKLib301
