#include "vklib/Resources.h"

#include "com/Boundary.h"
#include "vklib/Markers.h"

#include <filesystem>
#include <fstream>
#include <unordered_map>
#include <utility>

inline namespace VKLib301 {

namespace {

namespace fs = std::filesystem;

using Texts = std::unordered_map<ULONG, SWCharString>;

struct Catalogue {
    Texts messages;
    Texts templates;
};

constexpr ModuleInstance THIS_LIBRARY;

thread_local LCID threadLocale = 0;

SWCharString ReadFile(const fs::path& path)
{
    std::error_code error;
    const std::size_t size = fs::file_size(path, error);
    std::string bytes(error ? 0 : size, '\0');
    if (error || !std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(size)))
        throw ComError(E_FAIL, Concat({L"The resource file ", FromUtf8(path.native()), L" cannot be read."}));
    return FromUtf8(bytes);
}

Texts ReadMessages(const fs::path& path)
{
    Texts messages;
    const SWCharString file = ReadFile(path);
    for (SStrTok lines(file, L'\n'); !lines.AtEnd();) {
        const std::wstring_view line = Trim(lines.LeftStr());
        const std::wstring_view digits = SStrTok(line, L' ').LeftStr();
        std::wstring_view text = Trim(line.substr(digits.size()));
        if (text.size() >= 2 && text.starts_with(L'"') && text.ends_with(L'"'))
            text = text.substr(1, text.size() - 2);
        if (const auto number = SWCharStringConv::FromString<ULONG>(digits))
            messages.emplace(*number, text);
    }
    return messages;
}

Texts ReadTemplates(const fs::path& folder)
{
    Texts templates;
    std::error_code absent;
    for (const fs::directory_entry& file : fs::directory_iterator(folder, absent)) {
        const SWCharString name = FromUtf8(file.path().filename().native());
        const auto number = SWCharStringConv::FromString<ULONG>(SStrTok(name, L'-').LeftStr());
        if (!number || !name.ends_with(L".html"))
            continue;
        SWCharString text = ReadFile(file.path());
        if (text.ends_with(L'\n'))
            text.pop_back();
        templates.emplace(*number, std::move(text));
    }
    return templates;
}

/// Throws when the resources cannot be read; the next call then tries again.
const Catalogue& LoadedCatalogue()
{
    static const Catalogue catalogue = [] {
        const fs::path folder = SResManager::Folder();
        Texts messages = ReadMessages(folder / "messages.txt");
        return Catalogue{std::move(messages), ReadTemplates(folder / "templates")};
    }();
    return catalogue;
}

} // namespace

bool SResManager::Initialize() noexcept
{
    return SUCCEEDED(CatchAll([] { LoadedCatalogue(); }));
}

std::string SResManager::Folder()
{
    return fs::path(ToUtf8(GetModuleFileName(&THIS_LIBRARY))).replace_filename("resources");
}

bool SResManager::ThreadInitialize(LCID locale, ULONG& cookie) noexcept
{
    cookie = std::exchange(threadLocale, locale);
    return true;
}

void SResManager::ThreadUninitialize(ULONG cookie) noexcept
{
    threadLocale = cookie;
}

LCID SResManager::ThreadLocale() noexcept
{
    return threadLocale;
}

bool SResManager::HasString(ULONG number) noexcept
{
    return Initialize() && LoadedCatalogue().messages.contains(number);
}

SWCharString SResManager::LoadStringW(ULONG number, LCID /*locale*/)
{
    const Texts& messages = LoadedCatalogue().messages;
    const auto found = messages.find(number);
    return found != messages.end() ? found->second : Concat({L"There is no message ", std::to_wstring(number), L"."});
}

SWCharString SResManager::LoadHTML(ULONG number, LCID /*locale*/)
{
    return SWCharString(HTMLOf(number));
}

std::wstring_view SResManager::HTMLOf(ULONG number)
{
    const Texts& templates = LoadedCatalogue().templates;
    const auto found = templates.find(number);
    if (found == templates.end())
        throw ComError(E_FAIL, Concat({L"There is no page template ", std::to_wstring(number), L"."}));
    return found->second;
}

bool SResManager::LoadResource(WORD id, std::wstring_view type, std::vector<BYTE>& buffer, HINSTANCE module)
{
    const auto bytes = FindResource(module, id, type);
    if (FAILED(CallInterceptor::Admit(__func__)) || !bytes)
        return false;
    buffer.assign(bytes->begin(), bytes->end());
    return true;
}

SResString& SResString::operator<<(std::wstring_view insert)
{
    m_inserts.emplace_back(insert);
    return *this;
}

SResString& SResString::operator<<(LONG insert)
{
    return *this << SWCharStringConv::ToString(insert);
}

SResString& SResString::operator<<(Count insert)
{
    return *this << insert.Text();
}

SWCharString Count::Text() const
{
    // Unsigned, so that the most negative number has a magnitude too.
    const auto magnitude =
        value < 0 ? 0 - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    SWCharString digits = std::to_wstring(magnitude);
    for (std::size_t end = digits.size(); end > 3; end -= 3)
        digits.insert(end - 3, 1, L',');
    return value < 0 ? L"-" + digits : digits;
}

SWCharString SResString::Text() const
{
    return FillMarkers(m_pattern, [&](std::size_t number) {
        return number <= m_inserts.size() ? std::optional<std::wstring_view>(m_inserts[number - 1]) : std::nullopt;
    });
}

} // namespace VKLib301
