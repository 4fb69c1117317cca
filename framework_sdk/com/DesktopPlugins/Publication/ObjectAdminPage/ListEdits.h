// Edits that the scheduling forms make to the platform's lists. Each stops at the first failure.
#pragma once

#include "api/Access.h"

template <class List>
HRESULT DeleteAllItems(const List& list)
{
    const Result<LONG> count = GetCount(list);
    RETURN_IF_FAILED(count.hr);
    for (LONG left = count.Value(); left > 0; --left)
        RETURN_IF_FAILED(list->Delete(CComVariant(1)));
    return S_OK;
}

/// An ID that the list holds already is no failure.
template <class List>
HRESULT AddIDs(const List& list, const std::vector<LONG>& ids)
{
    for (const LONG id : ids) {
        if (const HRESULT hr = list->Add(id); hr != E_ITEM_ALREADY_PRESENT)
            RETURN_IF_FAILED(hr);
    }
    return S_OK;
}
