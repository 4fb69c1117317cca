// The process's registry: a tree of keys, each with named texts. It lives in memory, and any thread may use it.
//
// A key is named by its path, with backslashes between the levels. Names match without regard to case, and the empty
// name stands for a key's default value. What allocates throws std::bad_alloc when memory is short.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::wstring_view HKEY_CLASSES_ROOT = L"HKEY_CLASSES_ROOT";
inline constexpr std::wstring_view HKEY_CURRENT_USER = L"HKEY_CURRENT_USER";
inline constexpr std::wstring_view HKEY_LOCAL_MACHINE = L"HKEY_LOCAL_MACHINE";

/// Joins the levels into a path.
std::wstring RegPath(std::initializer_list<std::wstring_view> levels);

/// Creates the key and its missing parents.
void RegCreateKey(std::wstring_view key);
/// Creates the key when it is missing.
void RegSetValue(std::wstring_view key, std::wstring_view name, std::wstring_view value);
/// Removes the key with everything below it; false when there was none.
bool RegDeleteTree(std::wstring_view key);

bool RegKeyExists(std::wstring_view key) noexcept;
std::optional<std::wstring> RegQueryValue(std::wstring_view key, std::wstring_view name = {});
/// The names of the keys directly below, in ascending order.
std::vector<std::wstring> RegSubKeys(std::wstring_view key);

/// A number that grows with every change, so that a reader can tell whether what it has read still holds.
std::uint64_t RegRevision() noexcept;
