// The platform's settings in the registry. An object only names a key, so threads may share one that they do not
// change.
#pragma once

#include "vklib/Strings.h"

inline namespace VKLib301 {

class Registry {
public:
    explicit Registry(std::wstring_view key) : m_key(key) {}
    virtual ~Registry() = default;

    /// Moves down to a sub-key; an empty one changes nothing.
    void appendKey(std::wstring_view subKey);

    /// Empty when the key or the value does not exist.
    SWCharString ReadValue(std::wstring_view name) const;
    /// Creates the key when it is missing.
    void WriteValue(std::wstring_view name, std::wstring_view value) const;

private:
    SWCharString m_key;
};

/// A product's key under the company's, among the settings of the machine or else of the user.
class CompanyRegistry : public Registry {
public:
    CompanyRegistry(std::wstring_view product, bool ofMachine);
};

/// The platform's own key, or one below it.
class VantorRegistry : public CompanyRegistry {
public:
    explicit VantorRegistry(bool ofMachine, std::wstring_view subKey = {});
};

} // namespace VKLib301
