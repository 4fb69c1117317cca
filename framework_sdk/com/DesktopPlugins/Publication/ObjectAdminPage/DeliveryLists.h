// The file list and the address lists of a delivery plug-in's options, as the texts that the forms show.
#pragma once

#include "api/Access.h"
#include "vklib/Strings.h"

/// The one entry of a file list.
struct DestFile {
    /// Up to and including its last separator.
    SWCharString directory;
    /// Empty for the default name.
    SWCharString name;
};

/// E_ITEM_NOT_FOUND for an empty list.
Result<DestFile> GetDestFileDirAndName(ISStringList* files);
/// Makes the file the list's only entry. An empty directory is "./".
HRESULT SetDestFile(ISStringList* files, const DestFile& file);

/// The addresses joined by "; ".
Result<SWCharString> GetDestAddressList(ISStringList* addresses);
/// Replaces the addresses with those that ";" separates in the text.
HRESULT SetDestAddressList(ISStringList* addresses, std::wstring_view text);
