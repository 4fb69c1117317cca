/*
 * Turns files on disk into text, registry values and a registered module. ProgramFolder finds the
 * module and the sample, while the caller names the folder of the settings. Both the settings and
 * the sample pass through ReadFile, whose failures end as ComError.
 */
#include "host/Installation.h"

#include "api/Constants.h"
#include "com/Activation.h"
#include "host/JsonShape.h"
#include "vklib/ErrorReporter.h"
#include "vklib/Registry.h"
#include "vklib/Strings.h"

#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>

namespace host {

std::filesystem::path ProgramFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::string text;
    // Read whole, a large file takes its own size once rather than up to twice that.
    std::error_code unknown;
    if (const std::uintmax_t size = std::filesystem::file_size(file, unknown); !unknown)
        text.reserve(size);
    std::array<char, 1 << 16> block{};
    // The last block is usually short: read then fails, but gcount still tells what arrived. A
    // file of 70000 bytes comes as 65536 and then 4464.
    while (stream.read(block.data(), block.size()) || stream.gcount() > 0)
        text.append(block.data(), static_cast<std::size_t>(stream.gcount()));
    // A file that did not open never reaches its end, so it fails here instead of passing as
    // empty.
    if (!stream.eof())
        throw ComError(E_FAIL, FromUtf8(file.native() + " cannot be read: " + std::strerror(errno) + '.'));
    return text;
}

void RegisterModule()
{
    // Held across both lookup and registration, so that two threads cannot both find the ProgID
    // unknown.
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    if (CLSID known; SUCCEEDED(CLSIDFromProgID(PROGID_PUBLICATION_T, &known)))
        return;
    if (const HRESULT hr = RegisterServer(ProgramFolder() / "Publication.so"); FAILED(hr))
        throw ComError(hr, L"The publication module cannot be registered: " + GetCOMError(hr));
}

void LoadRegistrySettings(const std::filesystem::path& dataFolder)
{
    const std::filesystem::path file = dataFolder / "registry.json";
    if (std::error_code unreadable; !std::filesystem::exists(file, unreadable))
        return;

    const auto subject = [&] { return FromUtf8(file.native()); };
    const Json settings = shape::Parse(ReadFile(file), subject());
    const shape::Shape count = shape::Number(1, std::numeric_limits<LONG>::max());
    // Checked whole before the first write, so a refused file leaves the registry untouched.
    // Either key may be absent; 0 and 2.5 are refused.
    shape::Check(shape::Record({{"ObjectsPerPage", count}, {"MaxPageIndexChars", count}}), settings, subject);

    VantorRegistry key(true, L"Admin Plugins");
    key.appendKey(L"QuarlinVantor.HVNAdmin");
    for (const auto& setting : settings.items())
        key.WriteValue(FromUtf8(setting.key()), FromUtf8(setting.value().dump()));
}

std::string SampleObjects()
{
    return ReadFile(ProgramFolder() / "sample.json");
}

} // namespace host
