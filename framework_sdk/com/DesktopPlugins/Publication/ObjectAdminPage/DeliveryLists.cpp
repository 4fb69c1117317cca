#include "ObjectAdminPage/DeliveryLists.h"

#include "ObjectAdminPage/ListEdits.h"
#include "vklib/Paths.h"

Result<DestFile> GetDestFileDirAndName(ISStringList* files)
{
    const Result<SWCharString> entry = GetItemAt(files, 1);
    if (!entry)
        return {entry.hr};
    const bool hasSlash = entry.Value().find(L'/') != SWCharString::npos;
    const SWCharString path = UnifyAllSlashes(entry.Value(), hasSlash ? L'/' : L'\\');
    const std::size_t nameStart = SplitPath(path).directory.size();
    return Success(DestFile{path.substr(0, nameStart), path.substr(nameStart)});
}

HRESULT SetDestFile(ISStringList* files, const DestFile& file)
{
    const SWCharString directory =
        file.directory.empty() ? L"./" : AppendSlashToDir(UnifyAllSlashes(file.directory, L'/'), L'/');
    RETURN_IF_FAILED(DeleteAllItems(files));
    return files->Add(CComBSTR(directory + file.name));
}

Result<SWCharString> GetDestAddressList(ISStringList* addresses)
{
    const auto entries = GetItems(addresses);
    SWCharString text;
    for (const SWCharString& address : entries.Or({}))
        AppendSeparated(text, L"; ", address);
    return Result<SWCharString>::Of(entries.hr, std::move(text));
}

HRESULT SetDestAddressList(ISStringList* addresses, std::wstring_view text)
{
    RETURN_IF_FAILED(DeleteAllItems(addresses));
    for (SStrTok pieces(text, L';'); !pieces.AtEnd();) {
        const std::wstring_view address = Trim(pieces.LeftStr());
        if (!address.empty())
            RETURN_IF_FAILED(addresses->Add(CComBSTR(address)));
    }
    return S_OK;
}
