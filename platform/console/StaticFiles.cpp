/*
 * Turns a requested name into a file's bytes and content type, checking the whole name against a
 * short list before the disk is touched.
 */
#include "console/StaticFiles.h"

#include "vklib/Resources.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace console {
namespace {

struct FileType {
    std::string_view extension;
    const char* contentType;
};

constexpr FileType FILE_TYPES[] = {
    {".css", "text/css; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".svg", "image/svg+xml"},
};

constexpr std::string_view NAME_CHARACTERS = "abcdefghijklmnopqrstuvwxyz0123456789-";

} // namespace

std::optional<Response> ReadStaticFile(std::string_view name)
{
    // The extension starts at the first character outside the set, so "a.min.js" yields ".min.js"
    // and "../a.css" yields itself, and neither matches. Without min, npos would make substr
    // throw.
    const std::string_view extension = name.substr(std::min(name.find_first_not_of(NAME_CHARACTERS), name.size()));
    const auto* type = std::ranges::find(FILE_TYPES, extension, &FileType::extension);
    if (type == std::end(FILE_TYPES))
        return std::nullopt;

    std::ifstream file(SResManager::Folder() + "/static/" + std::string(name), std::ios::binary);
    if (!file)
        return std::nullopt;
    Response response{Status::Ok, std::string(std::istreambuf_iterator<char>(file), {})};
    // NoteServed takes a response without this header for HTML.
    response.headers.push_back({"Content-Type", type->contentType});
    return response;
}

} // namespace console
