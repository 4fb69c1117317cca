#include "BasicPage/IDLists.h"

#include "BasicPage/RequestText.h"
#include "vklib/Trace.h"

void SplitIDList(std::wstring_view list, PXSet<LONG>& ids)
{
    for (const LONG id : ReadIDs(list, L'+', "false"))
        ids.Add(id);
}

void SplitIDList(std::wstring_view list, PXArray<LONG>& ids)
{
    for (const LONG id : ReadIDs(list, L'+', "false"))
        ids.Add(id);
}

void SplitNameList(std::wstring_view list, PXSet<SWCharString>& names)
{
    SStrTok pieces(list, L'+');
    for (std::wstring_view name = pieces.LeftStr(); !name.empty(); name = pieces.LeftStr())
        names.Add(SWCharString(name));
}

HRESULT CopyIDsToSet(PXSet<LONG>& target, ISIdList* source)
{
    SVerify(SUCCEEDED(source->Reset()), "SUCCEEDED(source_var->Reset())");
    for (;;) {
        LONG id = 0;
        if (const HRESULT hr = source->Next(1, &id, nullptr); hr != S_OK)
            return hr;
        SVerify(target.Add(id), "dest_set.Insert(id)");
    }
}
