// The numbers and types of the resources that are built into the module. Their files are in res/.
#pragma once

#include "common/ModuleInstance.h"

inline constexpr std::wstring_view RT_GIF = L"GIF";
/// UTF-8, without a terminator.
inline constexpr std::wstring_view RT_STRING = L"STRING";

inline constexpr WORD IDS_PROJECT_NAME = 100;
inline constexpr WORD IDR_PUBLICATION_GIF = 201;
inline constexpr WORD IDI_PUBLICATION = 202;
