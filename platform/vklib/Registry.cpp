#include "vklib/Registry.h"

#include "com/Registry.h"

inline namespace VKLib301 {

void Registry::appendKey(std::wstring_view subKey)
{
    if (!subKey.empty())
        m_key = RegPath({m_key, subKey});
}

SWCharString Registry::ReadValue(std::wstring_view name) const
{
    return RegQueryValue(m_key, name).value_or(SWCharString());
}

void Registry::WriteValue(std::wstring_view name, std::wstring_view value) const
{
    RegSetValue(m_key, name, value);
}

CompanyRegistry::CompanyRegistry(std::wstring_view product, bool ofMachine)
    : Registry(RegPath({ofMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, L"Software", L"Quarlin", product}))
{
}

VantorRegistry::VantorRegistry(bool ofMachine, std::wstring_view subKey) : CompanyRegistry(L"Vantor", ofMachine)
{
    appendKey(subKey);
}

} // namespace VKLib301
