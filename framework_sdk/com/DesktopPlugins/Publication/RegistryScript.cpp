#include "RegistryScript.h"

#include "api/Publication.h"
#include "com/Registry.h"

namespace {

constexpr std::wstring_view PROGID = L"QuarlinVantor115.Publication.1";
constexpr std::wstring_view DESCRIPTION = L"Publication Class";

struct Entry {
    std::wstring key;
    /// A key may go without a value.
    std::optional<std::wstring_view> value;
    std::wstring_view valueName;
};

std::wstring ProgIdKey()
{
    return RegPath({HKEY_CLASSES_ROOT, PROGID});
}

std::wstring ClassKey()
{
    return RegPath({HKEY_CLASSES_ROOT, L"CLSID", GuidToString(CLSID_Publication)});
}

} // namespace

void RegisterPublicationClass(std::wstring_view modulePath)
{
    const std::wstring classId = GuidToString(CLSID_Publication);
    const std::wstring classKey = ClassKey();
    const Entry script[] = {
        {ProgIdKey(), DESCRIPTION},
        {RegPath({ProgIdKey(), L"CLSID"}), classId},
        {classKey, DESCRIPTION},
        {RegPath({classKey, L"ProgID"}), PROGID},
        {RegPath({classKey, L"VersionIndependentProgID"}), PROGID_PUBLICATION_T},
        {RegPath({classKey, L"Programmable"})},
        {RegPath({classKey, L"InprocServer32"}), modulePath},
        {RegPath({classKey, L"InprocServer32"}), L"Both", L"ThreadingModel"},
        {RegPath({classKey, L"TypeLib"}), L"{9B6B6130-A4C7-4dd9-AAA2-13A4114C4A26}"},
    };

    RegDeleteTree(classKey);
    for (const Entry& entry : script) {
        if (entry.value)
            RegSetValue(entry.key, entry.valueName, *entry.value);
        else
            RegCreateKey(entry.key);
    }
}

void UnregisterPublicationClass()
{
    RegDeleteTree(ProgIdKey());
    RegDeleteTree(ClassKey());
}
