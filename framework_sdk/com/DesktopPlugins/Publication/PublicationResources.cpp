#include "PublicationResources.h"

namespace {

constexpr BYTE PROJECT_NAME[] = "Publication";

constexpr BYTE GIF[] = {
#include "publication.gif.inc"
};

constexpr BYTE ICON[] = {
#include "publication.ico.inc"
};

constexpr ModuleResource RESOURCES[] = {
    {IDS_PROJECT_NAME, RT_STRING, std::span(PROJECT_NAME).first<sizeof(PROJECT_NAME) - 1>()},
    {IDR_PUBLICATION_GIF, RT_GIF, GIF},
    {IDI_PUBLICATION, RT_GROUP_ICON, ICON},
};

constexpr ModuleInstance INSTANCE{RESOURCES};

} // namespace

HINSTANCE GetModuleInstance() noexcept
{
    return &INSTANCE;
}
